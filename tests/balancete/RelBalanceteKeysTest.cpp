// The trial balance by keys alone, from opening the window to its results: the fields in tab
// order, the branch lookup on F3, the preview, the export dialog and the print dialog on their
// letters, each window left with its own key.
#include "BalanceteFixture.h"

#include "common/KeyboardSupport.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "output/OutputTestSupport.h"
#include "output/U_Preview.h"
#include "output/U_RelatorioExportar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>

namespace {

using balancetetest::BalanceteTest;
using testsupport::PressKey;
using testsupport::TypeText;
using testsupport::WaitFor;

QWidget* Focused() { return QApplication::focusWidget(); }

// Once a modal window closes, the window under it is the active one again: the window manager
// sees to that on a desktop, the tests' offscreen screen does not.
void BackTo(QWidget* window)
{
    if (!window->isActiveWindow())
        window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

TEST_F(BalanceteTest, TheWholeTrialBalanceByKeys)
{
    TF_PesquisaGlobal5 pesquisa;
    F_PesquisaGlobal5 = &pesquisa;
    TF_RelBalancete& w = Open();
    w.DefineSaida(TF_RelBalancete::Saida::PorBotao);
    EXPECT_EQ(testsupport::MnemonicClashes(&w), "");

    // Company, branches, month and year, in tab order.
    w.DBLookupComboBox1->setFocus(Qt::TabFocusReason);
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(Focused(), w.MemoFilial);
    EXPECT_EQ(w.MemoFilial->toPlainText(), "0\n2\n5");
    w.MemoFilial->selectAll();
    PressKey(Qt::Key_Delete);
    TypeText("2");
    // F3 looks the branch up: typing a word and Enter finds the one branch and takes it.
    testoutput::WhenActive([&] { return static_cast<QWidget*>(&pesquisa); }, [&](QWidget*) {
        EXPECT_EQ(Focused(), pesquisa.Word_Search);
        EXPECT_EQ(testsupport::MnemonicClashes(&pesquisa), "");
        pesquisa.Word_Search->selectAll();
        TypeText("norte");
        PressKey(Qt::Key_Return);
    });
    PressKey(Qt::Key_F3);
    BackTo(&w);
    EXPECT_EQ(w.MemoFilial->toPlainText(), "2\n5");
    EXPECT_EQ(Focused(), w.MemoFilial);
    PressKey(Qt::Key_Tab);
    ASSERT_EQ(Focused(), w.NumEdit3);
    w.NumEdit3->selectAll();
    TypeText("3");
    PressKey(Qt::Key_Tab);
    ASSERT_EQ(Focused(), w.NumEdit2);
    w.NumEdit2->selectAll();
    TypeText("2024");
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(Focused(), w.CheckBox8) << "the options follow";

    // Alt+V: the preview; Page Down turns nothing on a one-page report, Esc leaves it.
    bool previewed = false;
    testoutput::WhenActive([] { return static_cast<QWidget*>(F_Preview); }, [&](QWidget*) {
        EXPECT_EQ(Focused(), F_Preview->NumEdit1);
        EXPECT_EQ(testsupport::MnemonicClashes(F_Preview), "");
        previewed = F_Preview->ppViewer1->PageCount() == 1;
        PressKey(Qt::Key_Escape);
    });
    PressKey(Qt::Key_V, Qt::AltModifier);
    ASSERT_TRUE(WaitFor([&] { return previewed; }));
    BackTo(&w);
    EXPECT_EQ(w.LegendaFiliais(), "2 / 5") << "the branches typed and looked up";
    EXPECT_TRUE(WaitFor([&] { return Focused() == w.CheckBox8; })) << "the focus is back where it was";

    // Alt+X: the export dialog; the format by arrow, the path typed, Enter saves, Esc leaves.
    testsupport::TempDir dir;
    const QString pdf = dir.Path("balancete");
    const QString xlsx = dir.Path("balancete.xlsx");
    bool exported = false;
    testoutput::WhenActive([] { return static_cast<QWidget*>(F_RelatorioExportar); }, [&](QWidget*) {
        TF_RelatorioExportar& d = *F_RelatorioExportar;
        EXPECT_EQ(testsupport::MnemonicClashes(&d), "");
        EXPECT_EQ(Focused(), d.cxComboFormaExportar);
        PressKey(Qt::Key_Down);
        EXPECT_EQ(d.cxComboFormaExportar->currentText(), "PDF");
        PressKey(Qt::Key_Tab);
        EXPECT_EQ(Focused(), d.caminho);
        TypeText(pdf);
        PressKey(Qt::Key_Return);
        EXPECT_TRUE(QFileInfo::exists(pdf + ".pdf"));
        EXPECT_EQ(Focused(), d.caminho) << "ready for another export";
        // Alt+S saves too: the workbook, after the format is changed back.
        PressKey(Qt::Key_Backtab);
        PressKey(Qt::Key_Up);
        PressKey(Qt::Key_Tab);
        d.caminho->selectAll();
        TypeText(xlsx);
        dialogs.Answer(toolkit::ModalResult::No);  // the workbook is not opened
        PressKey(Qt::Key_S, Qt::AltModifier);
        exported = WaitFor([&] { return QFileInfo::exists(xlsx); });
        PressKey(Qt::Key_Escape);
    });
    PressKey(Qt::Key_X, Qt::AltModifier);
    ASSERT_TRUE(WaitFor([&] { return exported; }));
    ASSERT_TRUE(WaitFor([] { return !F_RelatorioExportar; }));
    BackTo(&w);

    // Alt+I: the print dialog, which Esc cancels.
    bool asked = false;
    testoutput::WhenActive([] { return qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()); },
                           [&](QWidget*) {
                               asked = true;
                               PressKey(Qt::Key_Escape);
                           });
    PressKey(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(WaitFor([&] { return asked; }));
    BackTo(&w);

    // Alt+S: the window closes.
    ASSERT_TRUE(WaitFor([] { return !QApplication::activeModalWidget(); }));
    PressKey(Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(WaitFor([&] { return !w.isVisible(); }));
    F_PesquisaGlobal5 = nullptr;
}

} // namespace
