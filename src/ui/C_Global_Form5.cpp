/*
 * Builds a dialog around a tool-bar strip that is laid out again at each resize. The public panel
 * pointers are copies of the strip's own, and the buttons and dividers of derived windows are
 * added through strip_. The first show centres the window.
 */
#include "ui/C_Global_Form5.h"

#include <QLayout>
#include <QScreen>
#include <QShowEvent>

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : QDialog(parent), strip_(this)
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setFont(FormFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    SetBorder(false, {});

    Panel_ToolBar = strip_.Panel_ToolBar;
    Bevel_Panel = strip_.Bevel_Panel;
    Panel_TopToolBar = strip_.Panel_TopToolBar;
    ToolBar1 = strip_.ToolBar1;
    // The bar starts with the 1-pixel separator at its left edge; the buttons follow it.
    ToolBar1->layout()->setContentsMargins(0, 0, 0, 2);
    Panel_Separator_1 = WhitePanel(ToolBar1, "Panel_Separator_1");
    Panel_Separator_1->setFixedSize(1, 26);
    strip_.Add(Panel_Separator_1);
    // Lays the strip out at once for the current width; the null event makes the handler skip the
    // base call.
    resizeEvent(nullptr);
}

void TF_Global_Form5::SetBorder(bool sizeable, Qt::WindowFlags boxes)
{
    // A window not yet sized gets 398 by 210; a later call, as from a derived constructor, keeps
    // the size already set.
    const QSize size = isWindow() && testAttribute(Qt::WA_Resized) ? this->size() : QSize(398, 210);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | boxes);
    if (sizeable) {
        // An earlier fixed border left minimum and maximum equal, so both limits must be lifted or
        // the window could not be resized.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(size);
    } else {
        setFixedSize(size);
    }
}

TSpeedButton* TF_Global_Form5::AddToolButton(const char* name, const QString& caption, const QString& hint,
                                             GlyphKind glyph)
{
    return strip_.AddButton(name, caption, hint, glyph);
}

QFrame* TF_Global_Form5::AddToolDivider(const char* name)
{
    return strip_.AddDivider(name);
}

void TF_Global_Form5::resizeEvent(QResizeEvent* event)
{
    if (event)
        QDialog::resizeEvent(event);
    strip_.Layout(width());
}

void TF_Global_Form5::showEvent(QShowEvent* event)
{
    // Centred on the screen the first time it shows.
    if (!centred_ && !event->spontaneous()) {
        centred_ = true;
        if (QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            // On an available area of 1920 by 1040 at the origin, a 600 by 400 frame lands at
            // (660, 320).
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
}
