// Message dialogs: texts per language, the recorder, and the real dialog answered by a click.
#include "gui/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace toolkit;

namespace {

// Exercises the message dialogs in two ways: under a DialogRecorder, which keeps each dialog's
// title, icon, buttons and answer instead of showing it, and on a real QMessageBox that a timer
// answers by click or Escape. The dialog language is global state, so the parameterised cases set
// it before each run and put back 1 afterwards. The later tests rely on that when they expect
// English captions such as "Yes to &All".
class DialogLanguageTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { SetDialogLanguage(GetParam()); }
    void TearDown() override { SetDialogLanguage(1); }
};

TEST_P(DialogLanguageTest, TitlesAndButtonsFollowTheLanguage)
{
    // Only parameter 2 selects Spanish; 1 and 3 both expect the English texts, so language 3 must
    // still give "Warning".
    const bool es = GetParam() == 2;
    struct { MsgDlgType type; const char* english; const char* spanish; MessageBoxIcon icon; } titles[] = {
        {MsgDlgType::Warning, "Warning", "Advertencia", MessageBoxIcon::Warning},
        {MsgDlgType::Error, "Error", "Error", MessageBoxIcon::Error},
        {MsgDlgType::Information, "Information", "Información", MessageBoxIcon::Information},
        {MsgDlgType::Confirmation, "Confirm", "Confirmar", MessageBoxIcon::Question},
    };
    DialogRecorder recorder;
    for (const auto& t : titles)
        MessageDlg(QStringLiteral("Texto"), t.type, MsgDlgBtn::OK);
    // This has to stop the test on failure, because the loop below indexes the recorded dialogs
    // from 0 to 3.
    ASSERT_EQ(recorder.Shown().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recorder.Shown()[i].title, QString::fromUtf8(es ? titles[i].spanish : titles[i].english));
        EXPECT_EQ(recorder.Shown()[i].icon, titles[i].icon);
        EXPECT_EQ(recorder.Shown()[i].kind, DialogKind::MessageDlg);
        EXPECT_EQ(recorder.Shown()[i].text, QStringLiteral("Texto"));
    }

    // Dropping the four earlier entries makes the next dialog entry 0 of a list of one.
    recorder.Clear();
    // 0x7FF has its eleven lowest bits set, one for each of the eleven captions listed below.
    MessageDlg(QStringLiteral("Todos"), MsgDlgType::Confirmation, MsgDlgButtons(0x7FF));
    ASSERT_EQ(recorder.Shown().size(), 1u);
    const QStringList english = {"&Yes", "&No", "OK", "Cancel", "&Abort", "&Retry", "&Ignore",
                                 "&All", "N&o to All", "Yes to &All", "&Help"};
    const QStringList spanish = {QString::fromUtf8("&Sí"), "&No", "OK", "Cancelar", "&Abortar", "&Reintente",
                                 "&Pasar por alto", "&Todo", "N&o a todo", QString::fromUtf8("Sí &a todo"), "&Ayudar"};
    // Whole lists are compared, so the order of the buttons matters as well as their captions.
    EXPECT_EQ(recorder.Shown()[0].buttons, es ? spanish : english);
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogLanguageTest, ::testing::Values(1, 2, 3));

TEST(DialogRecorder, AnswersInTurnThenWithTheDefaultButton)
{
    // A message box's captions are the program's (here a Portuguese desktop's).
    struct CaptionsGuard {
        // The initialiser copies the captions when the guard is created, before they are replaced
        // below; the destructor restores them however the test ends.
        MessageBoxCaptions saved = CurrentMessageBoxCaptions();
        ~CaptionsGuard() { SetMessageBoxCaptions(saved); }
    } guard;
    MessageBoxCaptions portuguese;
    portuguese.cancel = QStringLiteral("Cancelar");
    portuguese.yes = QStringLiteral("&Sim");
    portuguese.no = QStringLiteral("&Não");
    SetMessageBoxCaptions(portuguese);
    DialogRecorder recorder;
    // Answers are used first in, first out: dialog "1" takes No, dialog "2" takes Cancel, and from
    // "3" on the queue is empty.
    recorder.Answer(ModalResult::No);
    recorder.Answer(ModalResult::Cancel);
    EXPECT_EQ(MessageDlg(QStringLiteral("1"), MsgDlgType::Confirmation, MsgDlgYesNo), ModalResult::No);
    EXPECT_EQ(MessageBox(QStringLiteral("2"), QStringLiteral(".:: Advertência ::."), MessageBoxButtons::OKCancel,
                         MessageBoxIcon::Warning),
              ModalResult::Cancel);
    // Queue empty: the default button answers.
    EXPECT_EQ(MessageDlg(QStringLiteral("3"), MsgDlgType::Confirmation, MsgDlgYesNoCancel), ModalResult::Yes);
    // The default is not simply the first button: Yes/No/Cancel answered Yes above, but
    // Abort/Retry/Ignore answers Retry.
    EXPECT_EQ(MessageDlg(QStringLiteral("4"), MsgDlgType::Warning, MsgDlgAbortRetryIgnore), ModalResult::Retry);
    // The last argument is the zero-based index of the default button, so 1 in a Yes/No box means
    // No.
    EXPECT_EQ(MessageBox(QStringLiteral("5"), QStringLiteral("T"), MessageBoxButtons::YesNo,
                         MessageBoxIcon::Question, 1),
              ModalResult::No);

    ASSERT_EQ(recorder.Shown().size(), 5u);
    const ShownDialog& box = recorder.Shown()[1];
    EXPECT_EQ(box.kind, DialogKind::MessageBox);
    EXPECT_EQ(box.title, QStringLiteral(".:: Advertência ::."));
    EXPECT_EQ(box.icon, MessageBoxIcon::Warning);
    EXPECT_EQ(box.buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancelar")}));
    EXPECT_EQ(box.answer, ModalResult::Cancel);
    // MessageBox takes its captions from SetMessageBoxCaptions, not from the dialog language,
    // which is 1 here.
    EXPECT_EQ(recorder.Shown()[4].buttons, (QStringList{QStringLiteral("&Sim"), QStringLiteral("&Não")}));

    {
        DialogRecorder inner;  // a nested recorder takes over and gives back
        MessageDlg(QStringLiteral("inner"), MsgDlgType::Information, MsgDlgBtn::OK);
        EXPECT_EQ(inner.Shown().size(), 1u);
    }
    MessageDlg(QStringLiteral("outer"), MsgDlgType::Information, MsgDlgBtn::OK);
    // Five dialogs from before plus "outer" make six; "inner" went to the nested recorder alone.
    EXPECT_EQ(recorder.Shown().size(), 6u);
}

// The shown dialog, answered by clicking the button with the given caption (or by Escape).
ModalResult AnswerRealDialog(const QString& caption, MsgDlgButtons buttons)
{
    // The answer must be scheduled before MessageDlg is called, since that call blocks until the
    // box closes. The zero timer fires inside the box's own event loop, when the box is the active
    // modal widget.
    QTimer::singleShot(0, [caption] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // An empty caption stands for Escape; otherwise the button text must match exactly,
        // ampersand included.
        if (caption.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        for (QAbstractButton* b : box->buttons())
            if (b->text() == caption)
                b->click();
    });
    return MessageDlg(QStringLiteral("Confirma?"), MsgDlgType::Confirmation, buttons);
}

TEST(MessageDlg, RealDialogReturnsTheClickedButton)
{
    // No recorder is alive in this test, so MessageDlg opens a real box.
    EXPECT_EQ(AnswerRealDialog(QStringLiteral("&No"), MsgDlgYesNoCancel), ModalResult::No);
    EXPECT_EQ(AnswerRealDialog(QStringLiteral("Yes to &All"), MsgDlgBtn::Yes | MsgDlgBtn::YesToAll),
              ModalResult::YesToAll);
    // Escape answers Cancel when that button is present, and No when the box has only Yes and No.
    EXPECT_EQ(AnswerRealDialog(QString(), MsgDlgYesNoCancel), ModalResult::Cancel);
    EXPECT_EQ(AnswerRealDialog(QString(), MsgDlgYesNo), ModalResult::No);
}

} // namespace
