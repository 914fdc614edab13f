// Message dialogs and message boxes built on QMessageBox, with the test recorder.
#include "gui/Dialogs.h"

#include "gui/Application.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <map>
#include <memory>

namespace toolkit {

namespace {

// MessageDlg and MessageBox both turn their choice of buttons into a list of ButtonSpec and hand
// it to Show, which builds one QMessageBox and translates the pressed button back into a
// ModalResult. Just before running the box, Show asks for the active recorder; when there is one,
// it supplies the answer and nothing appears. MessageDlg takes its captions from the dialog
// language and MessageBox from a separate set of captions, so changing one leaves the other as it
// was. The language, the captions and the active recorder are process-wide state, read anew for
// each dialog.
int dialogLanguage = 1;
// The innermost living recorder, linked to the outer ones through previous_; null means that
// dialogs are really shown.
DialogRecorder* activeRecorder = nullptr;

// A button still to be created. Its position in the list is the index that the default button
// refers to.
struct ButtonSpec {
    QString caption;
    ModalResult result;
    QMessageBox::ButtonRole role;
};

// Only 2 selects the Spanish texts; SetDialogLanguage stores its number unchecked, and every other
// value gives English.
bool Spanish() { return dialogLanguage == 2; }

QMessageBox::Icon QtIcon(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::Error: return QMessageBox::Critical;
    case MessageBoxIcon::Question: return QMessageBox::Question;
    case MessageBoxIcon::Warning: return QMessageBox::Warning;
    case MessageBoxIcon::Information: return QMessageBox::Information;
    case MessageBoxIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Maps to the message box icons rather than to Qt's, so Show and the recorder deal with one icon
// type for both kinds of dialog.
MessageBoxIcon IconOf(MsgDlgType type)
{
    switch (type) {
    case MsgDlgType::Warning: return MessageBoxIcon::Warning;
    case MsgDlgType::Error: return MessageBoxIcon::Error;
    case MsgDlgType::Information: return MessageBoxIcon::Information;
    case MsgDlgType::Confirmation: return MessageBoxIcon::Question;
    case MsgDlgType::Custom: break;
    }
    return MessageBoxIcon::None;
}

ModalResult ResultOf(MsgDlgBtn button)
{
    switch (button) {
    case MsgDlgBtn::Yes: return ModalResult::Yes;
    case MsgDlgBtn::No: return ModalResult::No;
    case MsgDlgBtn::OK: return ModalResult::OK;
    case MsgDlgBtn::Cancel: return ModalResult::Cancel;
    case MsgDlgBtn::Abort: return ModalResult::Abort;
    case MsgDlgBtn::Retry: return ModalResult::Retry;
    case MsgDlgBtn::Ignore: return ModalResult::Ignore;
    case MsgDlgBtn::All: return ModalResult::All;
    case MsgDlgBtn::NoToAll: return ModalResult::NoToAll;
    case MsgDlgBtn::YesToAll: return ModalResult::YesToAll;
    case MsgDlgBtn::Help: return ModalResult::Help;
    }
    return ModalResult::None;
}

// The role tells Qt how to place and treat a button, not what it answers. No and Cancel can
// therefore share RejectRole: Show tells them apart by the button itself.
QMessageBox::ButtonRole RoleOf(ModalResult result)
{
    switch (result) {
    case ModalResult::Yes:
    case ModalResult::OK:
    case ModalResult::YesToAll:
    case ModalResult::All:
        return QMessageBox::AcceptRole;
    case ModalResult::No:
    case ModalResult::NoToAll:
        return QMessageBox::RejectRole;
    case ModalResult::Cancel:
    case ModalResult::Abort:
        return QMessageBox::RejectRole;
    case ModalResult::Help:
        return QMessageBox::HelpRole;
    default:
        return QMessageBox::ActionRole;
    }
}

// Escape closes with Cancel, else No, else OK, as the toolkit's dialogs do.
ModalResult EscapeResult(const std::vector<ButtonSpec>& buttons)
{
    // The wanted results form the outer loop, so preference beats button order: Yes, No, Cancel
    // gives Cancel, and Yes, No gives No.
    for (ModalResult wanted : {ModalResult::Cancel, ModalResult::No, ModalResult::OK})
        for (const ButtonSpec& b : buttons)
            if (b.result == wanted)
                return wanted;
    // Reached by a set such as Abort, Retry, Ignore. Show then finds no button to set for Escape
    // and leaves that choice to QMessageBox; this value counts only if no button was clicked.
    return ModalResult::Cancel;
}

ModalResult Show(DialogKind kind, const QString& title, const QString& text, MessageBoxIcon icon,
                 const std::vector<ButtonSpec>& buttons, int defaultIndex)
{
    // An empty list also ends up with 0 here, which is why the recorder branch checks for
    // emptiness before it indexes.
    if (defaultIndex < 0 || defaultIndex >= int(buttons.size()))
        defaultIndex = 0;
    Application::Instance();  // a Qt application must exist before any widget

    // An open modal window is preferred as parent, so that the box belongs to the window now
    // blocking the others. With no active window either, the parent is null and the box stands
    // alone.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(title);
    box->setText(text);
    // Without this Qt guesses the format, and a message that looks like HTML would lose its tags
    // instead of being shown as written.
    box->setTextFormat(Qt::PlainText);
    box->setIcon(QtIcon(icon));
    // For buttons added by caption, exec() returns no usable result, so the answer is looked up by
    // the pressed button's pointer.
    std::map<QAbstractButton*, ModalResult> results;
    QStringList captions;
    for (size_t i = 0; i < buttons.size(); ++i) {
        QPushButton* button = box->addButton(buttons[i].caption, buttons[i].role);
        results[button] = buttons[i].result;
        captions << buttons[i].caption;
        if (int(i) == defaultIndex)
            box->setDefaultButton(button);
    }
    const ModalResult escape = EscapeResult(buttons);
    for (auto& [button, result] : results)
        if (result == escape)
            box->setEscapeButton(button);

    // Asked only once the box is complete, so the record holds the title and text as the box
    // reports them. The box is then destroyed without having been shown.
    if (DialogRecorder* recorder = DialogRecorder::Active()) {
        return recorder->Record({kind, icon, box->windowTitle(), box->text(), captions, ModalResult::None},
                                buttons.empty() ? ModalResult::OK : buttons[size_t(defaultIndex)].result);
    }
    box->exec();
    // If the box was closed without a click on one of these buttons, the lookup fails and the
    // escape result stands in.
    auto found = results.find(box->clickedButton());
    return found == results.end() ? escape : found->second;
}

} // namespace

void SetDialogLanguage(int language)
{
    dialogLanguage = language;
}

int DialogLanguage()
{
    return dialogLanguage;
}

QString MsgDlgTitle(MsgDlgType type)
{
    switch (type) {
    case MsgDlgType::Warning: return Spanish() ? QStringLiteral("Advertencia") : QStringLiteral("Warning");
    case MsgDlgType::Error: return QStringLiteral("Error");
    case MsgDlgType::Information: return Spanish() ? QStringLiteral("Información") : QStringLiteral("Information");
    case MsgDlgType::Confirmation: return Spanish() ? QStringLiteral("Confirmar") : QStringLiteral("Confirm");
    case MsgDlgType::Custom: break;
    }
    // Custom has no title of its own: it takes the application object's Title, or Qt's application
    // name while that is empty.
    const QString title = Application::Instance().Title;
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

QString MsgDlgButtonCaption(MsgDlgBtn button)
{
    const bool es = Spanish();
    switch (button) {
    case MsgDlgBtn::Yes: return es ? QStringLiteral("&Sí") : QStringLiteral("&Yes");
    case MsgDlgBtn::No: return QStringLiteral("&No");
    case MsgDlgBtn::OK: return QStringLiteral("OK");
    case MsgDlgBtn::Cancel: return es ? QStringLiteral("Cancelar") : QStringLiteral("Cancel");
    case MsgDlgBtn::Abort: return es ? QStringLiteral("&Abortar") : QStringLiteral("&Abort");
    case MsgDlgBtn::Retry: return es ? QStringLiteral("&Reintente") : QStringLiteral("&Retry");
    case MsgDlgBtn::Ignore: return es ? QStringLiteral("&Pasar por alto") : QStringLiteral("&Ignore");
    case MsgDlgBtn::All: return es ? QStringLiteral("&Todo") : QStringLiteral("&All");
    case MsgDlgBtn::NoToAll: return es ? QStringLiteral("N&o a todo") : QStringLiteral("N&o to All");
    case MsgDlgBtn::YesToAll: return es ? QStringLiteral("Sí &a todo") : QStringLiteral("Yes to &All");
    case MsgDlgBtn::Help: return es ? QStringLiteral("&Ayudar") : QStringLiteral("&Help");
    }
    return {};
}

ModalResult MessageDlg(const QString& message, MsgDlgType type, MsgDlgButtons buttons)
{
    // Fixes the button order whatever way the flags were combined. The first one present gets
    // index 0 and so becomes the default when OK, Yes and Retry are all absent: No with Cancel
    // defaults to No.
    static const MsgDlgBtn order[] = {MsgDlgBtn::Yes, MsgDlgBtn::No, MsgDlgBtn::OK, MsgDlgBtn::Cancel,
                                      MsgDlgBtn::Abort, MsgDlgBtn::Retry, MsgDlgBtn::Ignore, MsgDlgBtn::All,
                                      MsgDlgBtn::NoToAll, MsgDlgBtn::YesToAll, MsgDlgBtn::Help};
    std::vector<ButtonSpec> specs;
    int defaultIndex = -1;
    for (MsgDlgBtn b : order) {
        if (!buttons.testFlag(b))
            continue;
        ModalResult result = ResultOf(b);
        specs.push_back({MsgDlgButtonCaption(b), result, RoleOf(result)});
    }
    // The default is OK, else Yes, else Retry, else the first button.
    for (ModalResult wanted : {ModalResult::OK, ModalResult::Yes, ModalResult::Retry}) {
        // The test on defaultIndex stops at the first hit and turns the remaining passes into
        // no-ops. Abort, Retry, Ignore has neither OK nor Yes, so the third pass finds Retry at
        // index 1.
        for (size_t i = 0; i < specs.size() && defaultIndex < 0; ++i)
            if (specs[i].result == wanted)
                defaultIndex = int(i);
    }
    // An empty set of flags still gets one button to close the dialog with; defaultIndex is -1
    // then, and qMax below makes it 0.
    if (specs.empty())
        specs.push_back({MsgDlgButtonCaption(MsgDlgBtn::OK), ModalResult::OK, QMessageBox::AcceptRole});
    return Show(DialogKind::MessageDlg, MsgDlgTitle(type), message, IconOf(type), specs, qMax(defaultIndex, 0));
}

namespace {
// A local static, built with its default captions on first use, so it is ready whichever of the
// functions below is called first.
MessageBoxCaptions& Captions()
{
    static MessageBoxCaptions captions;
    return captions;
}
} // namespace

void SetMessageBoxCaptions(const MessageBoxCaptions& captions)
{
    Captions() = captions;
}

// Refers to the live captions: a later SetMessageBoxCaptions shows through it. Copy the value to
// be able to restore it.
const MessageBoxCaptions& CurrentMessageBoxCaptions()
{
    return Captions();
}

// Each case of the switch lists its buttons in the order that defaultButton counts. With
// YesNoCancel, 1 is No and 2 is Cancel, while 3 is out of range and Show falls back to 0, Yes.
ModalResult MessageBox(const QString& text, const QString& title, MessageBoxButtons buttons, MessageBoxIcon icon,
                       int defaultButton)
{
    const MessageBoxCaptions& captions = Captions();
    const ButtonSpec ok{captions.ok, ModalResult::OK, QMessageBox::AcceptRole};
    const ButtonSpec cancel{captions.cancel, ModalResult::Cancel, QMessageBox::RejectRole};
    const ButtonSpec abort{captions.abort, ModalResult::Abort, QMessageBox::RejectRole};
    const ButtonSpec retry{captions.retry, ModalResult::Retry, QMessageBox::ActionRole};
    const ButtonSpec ignore{captions.ignore, ModalResult::Ignore, QMessageBox::ActionRole};
    const ButtonSpec yes{captions.yes, ModalResult::Yes, QMessageBox::AcceptRole};
    const ButtonSpec no{captions.no, ModalResult::No, QMessageBox::RejectRole};
    std::vector<ButtonSpec> specs;
    switch (buttons) {
    case MessageBoxButtons::OK: specs = {ok}; break;
    case MessageBoxButtons::OKCancel: specs = {ok, cancel}; break;
    case MessageBoxButtons::AbortRetryIgnore: specs = {abort, retry, ignore}; break;
    case MessageBoxButtons::YesNoCancel: specs = {yes, no, cancel}; break;
    case MessageBoxButtons::YesNo: specs = {yes, no}; break;
    case MessageBoxButtons::RetryCancel: specs = {retry, cancel}; break;
    }
    return Show(DialogKind::MessageBox, title, text, icon, specs, defaultButton);
}

// Recorders nest: the new one takes over and remembers its predecessor. They must be destroyed in
// the reverse order of their creation, as local variables are, or the chain would point to a dead
// one.
DialogRecorder::DialogRecorder() : previous_(activeRecorder)
{
    activeRecorder = this;
}

DialogRecorder::~DialogRecorder()
{
    activeRecorder = previous_;
}

DialogRecorder* DialogRecorder::Active()
{
    return activeRecorder;
}

// Queued answers are used up in the order they were given, and are returned as they are, whether
// or not the dialog offered such a button.
ModalResult DialogRecorder::Record(ShownDialog dialog, ModalResult defaultAnswer)
{
    dialog.answer = defaultAnswer;
    if (!answers_.empty()) {
        dialog.answer = answers_.front();
        answers_.pop_front();
    }
    // Stored after the answer is settled, so that the copy in the list carries it.
    shown_.push_back(dialog);
    return dialog.answer;
}

} // namespace toolkit
