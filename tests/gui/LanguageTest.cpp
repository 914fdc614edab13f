// Language dispatcher and window translators.
#include "gui/Dialogs.h"
#include "gui/Language.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace toolkit;

namespace {

// Checks that a LanguageDispatcher, looked up by name, drives the LanguageTranslator of each
// window that names it. A translator holds a table of texts keyed by control or class name, and
// writes the entry for the active language into window titles, captions and tooltips. Switching
// the dispatcher rewrites open windows, while a new window starts in the language already active.
// A translator can also carry the global dialog language along, which is why the fixture resets it
// after each test.
const QString DispatcherName = QStringLiteral("DataModule_Library.siLangDispatcher_Main");

// A report window with a translated toolbar button and its own caption.
struct ReportWindow {
    // Object names are set before the table is filled, because AddCaption and AddHint find their
    // control by name and write the text at once. Each list runs in language order 1, 2, 3:
    // Portuguese, Spanish, English.
    explicit ReportWindow(const QString& dispatcherName = DispatcherName)
    {
        window.setObjectName(QStringLiteral("F_Report"));
        // The button and the label are children of window, which deletes them; the raw pointers
        // are only for reading.
        button = new QPushButton(QStringLiteral("&Visualiza"), &window);
        button->setObjectName(QStringLiteral("B_Visualiza"));
        label = new QLabel(&window);
        label->setObjectName(QStringLiteral("Label1"));
        translator = new LanguageTranslator(&window, dispatcherName);
        translator->AddCaption(QStringLiteral("F_Report"), {"Relatorio", "Reporte", "Report"});
        translator->AddCaption(QStringLiteral("B_Visualiza"), {"&Visualiza", "&Ver", "&View"});
        translator->AddHint(QStringLiteral("B_Visualiza"), {QString::fromUtf8("Exibir o relatório em vídeo"),
                                                           "Vea el informe en video", "View the report on video"});
        translator->AddCaption(QStringLiteral("Label1"), {"Exportar"});  // no translation
    }
    QWidget window;
    QPushButton* button;
    QLabel* label;
    LanguageTranslator* translator;
};

class LanguageTest : public ::testing::Test {
protected:
    // The dialog language outlives the dispatcher, so a test that changed it would otherwise
    // affect the ones after it.
    void TearDown() override { SetDialogLanguage(1); }
    LanguageDispatcher dispatcher{DispatcherName};
};

TEST_F(LanguageTest, DispatcherIsFoundByNameRegardlessOfCase)
{
    EXPECT_EQ(LanguageDispatcher::Find(QStringLiteral("datamodule_library.silangdispatcher_main")), &dispatcher);
    EXPECT_EQ(dispatcher.ActiveLanguage(), 1);
    EXPECT_EQ(dispatcher.Language(), QStringLiteral("Portuguese"));
    EXPECT_EQ(dispatcher.NumOfLanguages(), 3);
    dispatcher.SetActiveLanguage(3);
    EXPECT_EQ(dispatcher.Language(), QStringLiteral("English"));
    // An out-of-range number does not leave the language at 3: it falls back to 1.
    dispatcher.SetActiveLanguage(7);  // not a language of the dispatcher
    EXPECT_EQ(dispatcher.ActiveLanguage(), 1);
}

TEST_F(LanguageTest, SwitchingRewritesCaptionsAndHintsOfAnOpenWindow)
{
    ReportWindow w;
    EXPECT_EQ(w.window.windowTitle(), QStringLiteral("Relatorio"));
    EXPECT_EQ(w.button->text(), QStringLiteral("&Visualiza"));
    EXPECT_EQ(w.button->toolTip(), QStringLiteral("Exibir o relatório em vídeo"));

    dispatcher.SetActiveLanguage(2);
    EXPECT_EQ(w.window.windowTitle(), QStringLiteral("Reporte"));
    EXPECT_EQ(w.button->text(), QStringLiteral("&Ver"));
    EXPECT_EQ(w.button->toolTip(), QStringLiteral("Vea el informe en video"));
    // The label's list has a single entry, so language 2 finds no text of its own and the first
    // one stays.
    EXPECT_EQ(w.label->text(), QStringLiteral("Exportar"));

    dispatcher.SetActiveLanguage(3);
    EXPECT_EQ(w.button->text(), QStringLiteral("&View"));
    EXPECT_EQ(w.button->toolTip(), QStringLiteral("View the report on video"));

    dispatcher.SetActiveLanguage(1);
    EXPECT_EQ(w.window.windowTitle(), QStringLiteral("Relatorio"));
    EXPECT_EQ(w.button->text(), QStringLiteral("&Visualiza"));
}

TEST_F(LanguageTest, WindowCreatedAfterASwitchStartsInTheActiveLanguage)
{
    // The switch comes before the window exists, so no later change can reach its translator; it
    // has to read the language from the dispatcher when it is created.
    dispatcher.SetActiveLanguage(3);
    ReportWindow w;
    EXPECT_EQ(w.translator->ActiveLanguage(), 3);
    EXPECT_EQ(w.window.windowTitle(), QStringLiteral("Report"));
    EXPECT_EQ(w.button->text(), QStringLiteral("&View"));
    EXPECT_EQ(w.button->toolTip(), QStringLiteral("View the report on video"));

    // Controls created after the table was filled get their texts from Apply.
    auto* late = new QPushButton(QStringLiteral("&Sair"), &w.window);
    // The name must be set before AddCaption, which looks the button up by it. Language 3 is
    // active, so the third entry, "E&xit", replaces "&Sair" immediately.
    late->setObjectName(QStringLiteral("B_Sair"));
    w.translator->AddCaption(QStringLiteral("B_Sair"), {"&Sair", "&Salir", "E&xit"});
    EXPECT_EQ(late->text(), QStringLiteral("E&xit"));
}

TEST_F(LanguageTest, WithoutItsDispatcherATranslatorStaysOnLanguageOne)
{
    dispatcher.SetActiveLanguage(2);
    // No dispatcher is registered under this name, so the translator ignores the active language 2
    // and shows the first entry of each list.
    ReportWindow orphan(QStringLiteral("DataModule_Other.siLangDispatcher_Main"));
    EXPECT_EQ(orphan.translator->Dispatcher(), nullptr);
    EXPECT_EQ(orphan.button->text(), QStringLiteral("&Visualiza"));
    dispatcher.SetActiveLanguage(3);
    EXPECT_EQ(orphan.button->text(), QStringLiteral("&Visualiza"));
}

TEST_F(LanguageTest, DerivedWindowKeepsItsOwnCaption)
{
    // The table names the base class; a window of another class keeps its caption.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Balancete"));
    LanguageTranslator translator(&window, DispatcherName);
    // This key matches neither the window's object name nor its class name, so the entry has no
    // effect, even after the switch to 2.
    translator.AddCaption(QStringLiteral("TF_Print_Form5"), {"Relatorio", "Reporte", "Report"});
    dispatcher.SetActiveLanguage(2);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Balancete"));
    // QWidget is this window's class name, so the entry applies. The dispatcher is already at 2,
    // so the title becomes the second text without another switch.
    translator.AddCaption(QStringLiteral("QWidget"), {"Janela", "Ventana", "Window"});
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Ventana"));
}

TEST_F(LanguageTest, TranslatorCarryingDialogTextsSetsTheDialogLanguage)
{
    dispatcher.SetActiveLanguage(2);
    ReportWindow plain;
    EXPECT_EQ(DialogLanguage(), 1);  // only a translator that carries the dialog texts changes them
    // Turning this on applies the translator's current language to the dialogs at once, taking
    // them from 1 to 2; later switches then carry over too.
    plain.translator->SetTranslatesDialogs(true);
    EXPECT_EQ(MsgDlgTitle(MsgDlgType::Warning), QStringLiteral("Advertencia"));
    dispatcher.SetActiveLanguage(3);
    EXPECT_EQ(MsgDlgTitle(MsgDlgType::Warning), QStringLiteral("Warning"));
    EXPECT_EQ(MsgDlgButtonCaption(MsgDlgBtn::Yes), QStringLiteral("&Yes"));
}

TEST(LanguageDispatcher, TranslatorsOutliveTheirDispatcherSafely)
{
    // Held by pointer so that it can be destroyed while the window still lives. The fixture is not
    // used because its dispatcher would be registered under the same name.
    auto dispatcher = std::make_unique<LanguageDispatcher>(DispatcherName);
    ReportWindow w;
    dispatcher->SetActiveLanguage(2);
    dispatcher.reset();
    EXPECT_EQ(LanguageDispatcher::Find(DispatcherName), nullptr);
    EXPECT_EQ(w.translator->Dispatcher(), nullptr);
    // With its dispatcher gone, the translator keeps the last language it was given, 2, so
    // applying again still writes "&Ver" rather than returning to language 1.
    w.translator->Apply();
    EXPECT_EQ(w.button->text(), QStringLiteral("&Ver"));
}

} // namespace
