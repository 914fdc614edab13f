// TNumEdit: typing rules, range check on exit and the formatted display.
#include "NumEdit.h"

#include "toolkit/FormatSettings.h"
#include "gui/Application.h"
#include "gui/Desktop.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <limits>

namespace {

constexpr char16_t CtrlC = 3;
constexpr char16_t BackspaceChar = 8;
constexpr char16_t CarriageReturn = 13;
constexpr char16_t CtrlV = 22;
constexpr char16_t CtrlX = 24;
constexpr char16_t EscapeChar = 27;

// QLineEdit keeps this much room between the frame and the text on either side.
constexpr int HorizontalMargin = 2;

QChar DecimalSeparator()
{
    return toolkit::DefaultFormatSettings().DecimalSeparator;
}

// The character a key press types, as the toolkit's key-press step sees it (Ctrl+letter gives
// the control codes 1..26); a null character for keys that type nothing.
QChar CharOf(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Backspace: return QChar(BackspaceChar);
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(CarriageReturn);
    case Qt::Key_Escape: return QChar(EscapeChar);
    default: break;
    }
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods.testFlag(Qt::ControlModifier)) {
        if (event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
            return QChar(char16_t(event->key() - Qt::Key_A + 1));
        return {};
    }
    const QString text = event->text();
    if (text.size() != 1 || !text[0].isPrint())
        return {};
    return text[0];
}

} // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent)
{
    QLineEdit::setAlignment(alignment_);
    connect(this, &QLineEdit::textChanged, this, [this] { toolkit::Fire(OnChange, this); });
}

// --- value and formats ---------------------------------------------------------------------------

double TNumEdit::StrToValue(const QString& text) const
{
    if (!objectName().isEmpty() && text == objectName())
        return 0;  // the designer's display of a zero value
    const QChar separator = DecimalSeparator();
    QString accumulator = QStringLiteral("0");
    bool hasSeparator = false;
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            accumulator += c;
        } else if (c == separator && !hasSeparator) {
            accumulator += c;
            hasSeparator = true;
        }
    }
    double value = 0;
    if (!toolkit::TryStrToFloat(accumulator, value))
        value = std::numeric_limits<double>::max();  // only a text of hundreds of digits gets here
    if (accumulator != QLatin1String("0") && text.indexOf(QLatin1Char('-')) == 0)
        value = -value;
    return value;
}

double TNumEdit::Value() const
{
    return StrToValue(text());
}

QString TNumEdit::FixedText() const
{
    return toolkit::FloatToStrF(Value(), toolkit::FloatFormat::Fixed, 20, decimals_);
}

QString TNumEdit::DisplayText() const
{
    return toolkit::FloatToStrF(Value(), showSeparator_ ? toolkit::FloatFormat::Number : toolkit::FloatFormat::Fixed,
                                20, decimals_);
}

void TNumEdit::SetTextKeepingLimits(const QString& text)
{
    // The typing limits (MaxLength, visible width) do not apply to text set by the program.
    setText(text);
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::SetValue(double value)
{
    SetTextKeepingLimits(toolkit::FloatToStrF(value, toolkit::FloatFormat::Fixed, 20, decimals_));
}

void TNumEdit::SetDecimals(int decimals)
{
    const double value = Value();
    decimals_ = qBound(0, decimals, 255);
    SetTextKeepingLimits(toolkit::FloatToStrF(value, toolkit::FloatFormat::Fixed, 20, decimals_));
}

void TNumEdit::SetAlignment(Qt::Alignment alignment)
{
    alignment &= Qt::AlignHorizontal_Mask;
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    QLineEdit::setAlignment(alignment_);
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::SetShowSeparator(bool show)
{
    if (show == showSeparator_)
        return;
    showSeparator_ = show;
    update();
}

int TNumEdit::SelStart() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

int TNumEdit::SelLength() const
{
    return hasSelectedText() ? int(selectedText().size()) : 0;
}

// --- focus and mouse -------------------------------------------------------------------------------

void TNumEdit::focusInEvent(QFocusEvent* event)
{
    if (entered_) {
        // Back from another application or a popup menu: the control never left.
        QLineEdit::focusInEvent(event);
        return;
    }
    entered_ = true;
    focusedByMouse_ = event->reason() == Qt::MouseFocusReason;
    // Editing shows the plain fixed format, without thousands separators.
    setText(FixedText());
    QLineEdit::focusInEvent(event);
    toolkit::Fire(OnEnter, this);
    selectAll();
}

void TNumEdit::focusOutEvent(QFocusEvent* event)
{
    const bool toOutsideTheWindow =
        event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    if (!entered_ || toOutsideTheWindow || !isVisible()) {
        // Focus going to another application or a popup is no exit; neither is a focus change
        // that never entered this control (Qt's re-entrant focus handling) nor a hidden window.
        if (!isVisible())
            entered_ = false;
        QLineEdit::focusOutEvent(event);
        return;
    }
    if (CheckRange()) {
        entered_ = false;
        focusedByMouse_ = false;
        update();
        QLineEdit::focusOutEvent(event);
        toolkit::Fire(OnExit, this);
        return;
    }
    QLineEdit::focusOutEvent(event);
    if (OnOutOfRange)
        toolkit::Fire(OnOutOfRange, this);
    else
        toolkit::Beep();
    selectAll();
    setFocus(Qt::OtherFocusReason);
}

void TNumEdit::hideEvent(QHideEvent* event)
{
    // A window shown again enters its field again.
    entered_ = false;
    focusedByMouse_ = false;
    QLineEdit::hideEvent(event);
}

bool TNumEdit::CheckRange()
{
    if (minValue_ == 0 && maxValue_ == 0)
        return true;
    // Both bounds apply as soon as either is set.
    const double value = Value();
    return value >= minValue_ && value <= maxValue_;
}

void TNumEdit::mousePressEvent(QMouseEvent* event)
{
    const bool selectAfter = focusedByMouse_ && event->button() == Qt::LeftButton;
    focusedByMouse_ = false;
    QLineEdit::mousePressEvent(event);
    if (selectAfter)
        selectAll();
}

void TNumEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        toolkit::Fire(OnClick, this);
}

// --- keys ------------------------------------------------------------------------------------------

void TNumEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers().testFlag(Qt::AltModifier) || isReadOnly()) {
        // Alt combinations are menu and button mnemonics; a read-only field only copies.
        QLineEdit::keyPressEvent(event);
        return;
    }
    auto* preview = dynamic_cast<toolkit::KeyPreview*>(window());

    int keyCode = event->key();
    bool handled = false;
    toolkit::Application::Run(this, [&] {
        if (preview)
            preview->PreviewKeyDown(this, keyCode, event->modifiers());
        if (keyCode != 0 && OnKeyDown)
            OnKeyDown(this, keyCode, event->modifiers());
        handled = true;
    });
    if (!handled || keyCode == 0) {
        event->accept();
        return;
    }

    QChar key = CharOf(event);
    if (key.isNull()) {
        QLineEdit::keyPressEvent(event);  // cursor keys, Delete, Home, End, Shift+Insert ...
        return;
    }

    // 1. The window and the control's own handler see the character first.
    handled = false;
    toolkit::Application::Run(this, [&] {
        if (preview)
            preview->PreviewKeyPress(this, key);
        if (!key.isNull() && OnKeyPress)
            OnKeyPress(this, key);
        handled = true;
    });
    if (!handled || key.isNull()) {
        event->accept();
        return;
    }
    if (key == QChar(CarriageReturn) || key == QChar(EscapeChar)) {
        // Enter and Esc belong to the dialog (default and cancel buttons), not to the number.
        QLineEdit::keyPressEvent(event);
        return;
    }

    FilterKey(key);
    if (key == QLatin1Char('-'))
        ToggleSign(key);
    if (key == DecimalSeparator())
        TypeDecimalSeparator(key);
    if (!key.isNull())
        LimitDecimals(key);
    if (!key.isNull())
        Insert(key);
    event->accept();
}

void TNumEdit::Reject(QChar& key)
{
    toolkit::Beep();
    key = QChar();
}

void TNumEdit::FilterKey(QChar& key)
{
    if (key == QLatin1Char(',') || key == QLatin1Char('.'))
        key = DecimalSeparator();
    const char16_t c = key.unicode();
    const bool allowed = c == CtrlC || c == BackspaceChar || c == CtrlV || c == CtrlX || key == QLatin1Char(',')
        || key == QLatin1Char('-') || key == QLatin1Char('.') || key == DecimalSeparator()
        || (key >= QLatin1Char('0') && key <= QLatin1Char('9'));
    if (!allowed) {
        Reject(key);
        return;
    }
    // Nothing can be typed in front of the minus sign.
    if (Value() < 0 && SelStart() == 0 && SelLength() == 0 && key != QLatin1Char('-')) {
        Reject(key);
        return;
    }
    if (key == DecimalSeparator() && decimals_ == 0)
        Reject(key);
}

void TNumEdit::ToggleSign(QChar& key)
{
    const QString current = text();
    if (SelLength() == current.size())
        return;  // the minus replaces the whole text as a typed character
    const int caret = SelStart();
    const int oldLength = int(current.size());
    const double value = Value();
    QString changed = current;
    if (value > 0)
        changed.prepend(QLatin1Char('-'));
    else if (value < 0)
        changed.remove(0, 1);
    if (changed != current)
        setText(changed);
    setCursorPosition(qBound(0, caret + int(changed.size()) - oldLength, int(changed.size())));
    key = QChar();
}

void TNumEdit::TypeDecimalSeparator(QChar& key)
{
    const QString current = text();
    const int p = int(current.indexOf(DecimalSeparator())) + 1;  // 1-based, 0 = none
    const int n = int(current.size());
    const bool wholeSelected = SelLength() == n;
    if (p > 0 && !wholeSelected) {
        setCursorPosition(p);  // just behind the separator that is already there
        key = QChar();
        return;
    }
    const int caret = SelStart();
    if (!wholeSelected && caret + decimals_ < n) {
        // At most Decimals digits may follow the separator about to be typed.
        setText(current.left(caret + decimals_));
        setCursorPosition(caret);
    }
}

void TNumEdit::LimitDecimals(QChar& key)
{
    const QString current = text();
    const int p = int(current.indexOf(DecimalSeparator())) + 1;
    const int n = int(current.size());
    const int caret = SelStart();
    if (p == 0 || caret < p || n - p < decimals_ || SelLength() != 0)
        return;
    if (key == QChar(BackspaceChar))
        return;
    if (caret < n) {
        // Typing inside a full decimal part pushes the digits right and drops the last one.
        setText(current.left(n - 1));
        setCursorPosition(caret);
        return;
    }
    Reject(key);
}

void TNumEdit::Insert(QChar key)
{
    switch (key.unicode()) {
    case BackspaceChar:
        backspace();
        return;
    case CtrlC:
        copy();
        return;
    case CtrlX:
        cut();
        return;
    case CtrlV:
        Paste();
        return;
    default:
        break;
    }
    QString result = text();
    result.replace(SelStart(), SelLength(), key);
    if (maxLength_ > 0 && result.size() > maxLength_)
        return;
    if (!Fits(result))
        return;
    insert(QString(key));
}

void TNumEdit::Paste()
{
    // Pasted text is not filtered; it is only cut to the room the field has.
    QString clip = toolkit::ClipboardText();
    const QString current = text();
    const int start = SelStart();
    const int selected = SelLength();
    if (maxLength_ > 0)
        clip.truncate(qMax(0, maxLength_ - (int(current.size()) - selected)));
    while (!clip.isEmpty()) {
        QString result = current;
        result.replace(start, selected, clip);
        if (Fits(result))
            break;
        clip.chop(1);
    }
    if (!clip.isEmpty() || selected > 0)
        insert(clip);
}

// --- painting --------------------------------------------------------------------------------------

QRect TNumEdit::TextArea() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    return r.marginsRemoved(textMargins());
}

bool TNumEdit::Fits(const QString& text) const
{
    // The field does not scroll: what does not fit into the visible width cannot be typed.
    const int room = TextArea().width() - 2 * HorizontalMargin;
    return fontMetrics().horizontalAdvance(text) <= room;
}

void TNumEdit::paintEvent(QPaintEvent* event)
{
    if (hasFocus()) {
        lastPainted_.clear();
        QLineEdit::paintEvent(event);
        return;
    }
    const QString shown = DisplayText();
    lastPainted_ = shown;

    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);

    const QRect area = TextArea();
    const QFontMetrics metrics = fontMetrics();
    const int width = metrics.horizontalAdvance(shown);
    int x = area.left() + HorizontalMargin;
    if (alignment_ & Qt::AlignRight)
        x = area.right() - width - HorizontalMargin;
    else if (alignment_ & Qt::AlignHCenter)
        x = (area.left() + area.right() - width) / 2;
    const int y = area.top() + (area.height() - metrics.height() + 1) / 2;

    painter.setClipRect(area);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(QRect(x, y, width + 1, metrics.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     shown);
}
