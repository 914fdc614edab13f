// Dispatch and its exception policy, deferred release, beep and clipboard.
#include "toolkit/Exceptions.h"
#include "gui/Application.h"
#include "gui/Desktop.h"
#include "gui/Dialogs.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace toolkit;

namespace {

// The `Application` instance is shared by the whole process, so a handler set by one test would
// stay for the next. The fixture clears it before each test and puts the earlier one back
// afterwards.
class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = Application::Instance().OnException;
        Application::Instance().OnException = nullptr;
        // The default box takes its caption from here, which the test without a handler checks.
        Application::Instance().Title = QStringLiteral("Vorta");
    }
    void TearDown() override { Application::Instance().OnException = saved_; }

    // Collects the message boxes of one test, so that tests can check their text and number.
    DialogRecorder dialogs_;

private:
    ExceptionHandler saved_;
};

TEST_F(DispatchTest, AbortIsSilent)
{
    int handled = 0;
    Application::Instance().OnException = [&](QObject*, const std::exception&) { ++handled; };
    // Shows that the body was really entered; without it the test would also pass if `Dispatch`
    // did nothing.
    bool ran = false;
    Application::Dispatch([&](QObject*) { ran = true; Abort(); }, nullptr);
    EXPECT_TRUE(ran);
    EXPECT_EQ(handled, 0);
    EXPECT_TRUE(dialogs_.Shown().empty());
}

TEST_F(DispatchTest, OtherExceptionsGoToTheInstalledHandlerWithTheSender)
{
    QObject sender;
    QObject* seenSender = nullptr;
    QStringList messages;
    Application::Instance().OnException = [&](QObject* s, const std::exception& e) {
        seenSender = s;
        messages << ExceptionMessage(e);
    };
    // Both the toolkit's own exception and a standard one must reach the same handler, with their
    // text unchanged and no final point added.
    Application::Dispatch([](QObject*) { throw Exception(QStringLiteral("ORA-01722: número inválido")); }, &sender);
    Application::Dispatch([](QObject*) { throw std::runtime_error("disk full"); }, &sender);
    EXPECT_EQ(seenSender, &sender);
    EXPECT_EQ(messages, (QStringList{QStringLiteral("ORA-01722: número inválido"), QStringLiteral("disk full")}));
    EXPECT_TRUE(dialogs_.Shown().empty());
}

TEST_F(DispatchTest, WithoutHandlerTheDefaultBoxShowsTheMessage)
{
    // The three throws cover how the box text is formed: a missing final point is added, an
    // existing one is not doubled, and a thrown value that is no `std::exception`, such as 42,
    // gets a fixed text.
    Application::Dispatch([](QObject*) { throw Exception(QStringLiteral("Falha ao abrir")); }, nullptr);
    Application::Dispatch([](QObject*) { throw Exception(QStringLiteral("Já termina.")); }, nullptr);
    Application::Dispatch([](QObject*) { throw 42; }, nullptr);
    ASSERT_EQ(dialogs_.Shown().size(), 3u);
    const ShownDialog& box = dialogs_.Shown()[0];
    EXPECT_EQ(box.kind, DialogKind::MessageBox);
    EXPECT_EQ(box.icon, MessageBoxIcon::Error);
    EXPECT_EQ(box.title, QStringLiteral("Vorta"));
    EXPECT_EQ(box.text, QStringLiteral("Falha ao abrir."));
    EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(dialogs_.Shown()[1].text, QStringLiteral("Já termina."));
    EXPECT_EQ(dialogs_.Shown()[2].text, QStringLiteral("Unknown exception."));
}

TEST_F(DispatchTest, AFailingHandlerFallsBackToTheDefaultBox)
{
    // When the handler throws, the box shows the handler's own error, "translation failed.", and
    // not the exception it was called for.
    Application::Instance().OnException = [](QObject*, const std::exception&) {
        throw Exception(QStringLiteral("translation failed"));
    };
    Application::Dispatch([](QObject*) { throw Exception(QStringLiteral("original")); }, nullptr);
    ASSERT_EQ(dialogs_.Shown().size(), 1u);
    EXPECT_EQ(dialogs_.Shown()[0].text, QStringLiteral("translation failed."));
}

TEST_F(DispatchTest, ExceptionsOfAClickedButtonNeverReachQt)
{
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Go"), &window);
    Event onClick = [](QObject*) { throw std::logic_error("bad state"); };
    // The slot goes through `Fire`, which handles exceptions as `Dispatch` does. One that escaped
    // the slot would unwind through Qt's event code, which does not support that.
    QObject::connect(button, &QPushButton::clicked, button, [&] { Fire(onClick, button); });
    window.show();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(dialogs_.Shown().size(), 1u);
    EXPECT_EQ(dialogs_.Shown()[0].text, QStringLiteral("bad state."));

    Event unbound;
    Fire(unbound, button);  // nothing bound: nothing happens
    EXPECT_EQ(dialogs_.Shown().size(), 1u);
}

TEST(Release, FreesTheWindowOncePendingEventsAreProcessed)
{
    // `QPointer` turns null when the widget is destroyed, so the test can tell a hidden window
    // from a deleted one.
    QPointer<QWidget> window = new QWidget;
    auto* close = new QPushButton(window);
    bool usedAfterRelease = false;
    // The window releases itself from its own handler and is still usable until it returns.
    QObject::connect(close, &QPushButton::clicked, close, [&] {
        // `Release` hides the window at once but leaves the deletion to the event loop. Deleting
        // it here would destroy the button whose handler is still running.
        Application::Release(window);
        usedAfterRelease = window && window->isHidden() && close->parent() == window;
    });
    window->show();
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(usedAfterRelease);
    EXPECT_FALSE(window.isNull());
    // The pending deletion is carried out here, and not before.
    Application::ProcessMessages();
    EXPECT_TRUE(window.isNull());

    // A second release before the first has taken effect must not delete the window twice.
    QPointer<QWidget> twice = new QWidget;
    Application::Release(twice);
    Application::Release(twice);
    Application::ProcessMessages();
    EXPECT_TRUE(twice.isNull());
}

TEST(Application, UsesTheHostsQtApplication)
{
    // False means that no application object had to be created, because the host's one already
    // exists. The instance is a child of that object and so is destroyed along with it.
    EXPECT_FALSE(Application::EnsureQtApplication());
    EXPECT_EQ(Application::Instance().parent(), QCoreApplication::instance());
}

TEST(Desktop, BeepIsCountedAndClipboardHoldsText)
{
    // The count runs on through the whole process, so only the difference is checked.
    const int before = BeepCount();
    Beep();
    Beep();
    EXPECT_EQ(BeepCount(), before + 2);
    // The line break must come back as \r\n, not shortened to \n.
    SetClipboardText(QStringLiteral("Mensagem\r\nORA-00001"));
    EXPECT_EQ(ClipboardText(), QStringLiteral("Mensagem\r\nORA-00001"));
}

} // namespace
