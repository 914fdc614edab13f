// Message dialogs of the toolkit kind (title and buttons follow the dialog language) and message
// boxes with an explicit title; a recorder answers them in tests without a person.
#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

namespace toolkit {

// Values of the first seven are those of the system message box answers.
enum class ModalResult { None = 0, OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7,
                         All = 8, NoToAll = 9, YesToAll = 10, Help = 11 };

enum class MsgDlgType { Warning, Error, Information, Confirmation, Custom };

enum class MsgDlgBtn : unsigned {
    Yes = 0x1, No = 0x2, OK = 0x4, Cancel = 0x8, Abort = 0x10, Retry = 0x20, Ignore = 0x40,
    All = 0x80, NoToAll = 0x100, YesToAll = 0x200, Help = 0x400,
};
Q_DECLARE_FLAGS(MsgDlgButtons, MsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(MsgDlgButtons)

inline constexpr MsgDlgButtons MsgDlgYesNo{MsgDlgBtn::Yes | MsgDlgBtn::No};
inline constexpr MsgDlgButtons MsgDlgYesNoCancel{MsgDlgBtn::Yes | MsgDlgBtn::No | MsgDlgBtn::Cancel};
inline constexpr MsgDlgButtons MsgDlgOKCancel{MsgDlgBtn::OK | MsgDlgBtn::Cancel};
inline constexpr MsgDlgButtons MsgDlgAbortRetryIgnore{MsgDlgBtn::Abort | MsgDlgBtn::Retry | MsgDlgBtn::Ignore};

// Shows a dialog of the given kind; the buttons appear in the order of MsgDlgBtn. Returns the
// pressed button (Cancel, No or OK when the dialog is closed otherwise).
ModalResult MessageDlg(const QString& message, MsgDlgType type, MsgDlgButtons buttons);

enum class MessageBoxButtons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MessageBoxIcon { None, Error, Question, Warning, Information };

// A message box with its own title (".:: Advertência ::."); defaultButton counts from 0.
ModalResult MessageBox(const QString& text, const QString& title, MessageBoxButtons buttons,
                       MessageBoxIcon icon, int defaultButton = 0);

// The captions of a message box's buttons are the desktop's own: the program gives them in its
// desktop's language (English until it does).
struct MessageBoxCaptions {
    QString ok = QStringLiteral("OK");
    QString cancel = QStringLiteral("Cancel");
    QString abort = QStringLiteral("&Abort");
    QString retry = QStringLiteral("&Retry");
    QString ignore = QStringLiteral("&Ignore");
    QString yes = QStringLiteral("&Yes");
    QString no = QStringLiteral("&No");
};
void SetMessageBoxCaptions(const MessageBoxCaptions& captions);
const MessageBoxCaptions& CurrentMessageBoxCaptions();

// Language of the toolkit dialogs' titles and buttons (1 Portuguese and 3 English keep the
// toolkit's English texts, 2 is Spanish). Set by the window translators that carry them.
void SetDialogLanguage(int language);
int DialogLanguage();
QString MsgDlgTitle(MsgDlgType type);          // under the dialog language
QString MsgDlgButtonCaption(MsgDlgBtn button); // under the dialog language

enum class DialogKind { MessageDlg, MessageBox };

struct ShownDialog {
    DialogKind kind;
    MessageBoxIcon icon;
    QString title;
    QString text;
    QStringList buttons;  // captions, left to right
    ModalResult answer;
};

// While one exists, dialogs are not shown: each is recorded and answered with the next queued
// answer, or with its default button once the queue is empty.
class DialogRecorder {
public:
    DialogRecorder();
    ~DialogRecorder();
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    void Answer(ModalResult result) { answers_.push_back(result); }
    const std::vector<ShownDialog>& Shown() const { return shown_; }
    void Clear() { shown_.clear(); }

    // Used by the dialogs.
    static DialogRecorder* Active();
    ModalResult Record(ShownDialog dialog, ModalResult defaultAnswer);

private:
    DialogRecorder* previous_;
    std::deque<ModalResult> answers_;
    std::vector<ShownDialog> shown_;
};

} // namespace toolkit
