/*
 * Paints a flat button with its glyph above its caption and passes clicks to OnClick by two
 * routes. A user's click comes through Qt's clicked signal and goes to toolkit::Fire, while Click
 * calls the handler in place. ToolBarButton sets the fixed size, font and palette that paintEvent
 * later works from.
 */
#include "ui/SpeedButton.h"

#include "gui/Application.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    connect(this, &QToolButton::clicked, this, [this] { toolkit::Fire(OnClick, this); });
}

// Does not emit clicked or look at the enabled state; with no handler set it does nothing.
void TSpeedButton::Click()
{
    if (OnClick)
        OnClick(this);
}

void TSpeedButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const bool enabled = isEnabled();
    const bool down = isDown() || isChecked();
    // Flat: the button's frame shows only under the mouse or while pressed.
    if (enabled && (down || underMouse()))
        painter.drawPrimitive(QStyle::PE_PanelButtonTool, option);
    else
        painter.fillRect(rect(), palette().brush(backgroundRole()));

    // A pressed or checked button shifts glyph and caption together by one pixel, right and down.
    const QRect area = rect().adjusted(1, 1, -1, -1).translated(down ? 1 : 0, down ? 1 : 0);
    const QPixmap glyph = icon().pixmap(iconSize(), devicePixelRatio(), enabled ? QIcon::Normal : QIcon::Disabled);
    const bool withText = !text().isEmpty() && toolButtonStyle() != Qt::ToolButtonIconOnly;
    const bool withGlyph = !glyph.isNull() && toolButtonStyle() != Qt::ToolButtonTextOnly;
    const int textHeight = withText ? fontMetrics().height() : 0;
    const int glyphHeight = withGlyph ? iconSize().height() : 0;
    // In a 26-pixel button the area is 24 high, so a 12-pixel glyph over a 10-pixel caption starts
    // 1 below its top. When both need more than the area, qMax keeps the glyph at the top edge and
    // the caption runs over below.
    const int top = area.top() + qMax(0, (area.height() - glyphHeight - textHeight) / 2);
    if (withGlyph) {
        // On a high-density screen the pixmap has more pixels than the space it covers, so
        // centring needs the logical size.
        const QSize size = glyph.deviceIndependentSize().toSize();
        painter.drawPixmap(area.left() + (area.width() - size.width()) / 2, top, glyph);
    }
    if (withText) {
        int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic;
        if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
            flags |= Qt::TextHideMnemonic;
        const QRect textRect(area.left(), top + glyphHeight, area.width(), textHeight);
        style()->drawItemText(&painter, textRect, flags, palette(), enabled, text(), QPalette::ButtonText);
    }
}

QFont FormFont(int pixelHeight, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

TSpeedButton* TSpeedButton::ToolBarButton(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                                          const QIcon& glyph, int glyphSize, QSize size)
{
    auto* button = new TSpeedButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(glyph);
    button->setIconSize(QSize(glyphSize, glyphSize));
    button->setFixedSize(size);
    button->setFont(FormFont(11, true));
    // palette() gives a copy, so the navy takes effect only through setPalette; paintEvent draws
    // the caption in this ButtonText colour.
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    button->setPalette(palette);
    return button;
}
