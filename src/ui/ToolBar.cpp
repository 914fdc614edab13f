/*
 * Builds a strip of white panels with fixed heights and fills its tool bar from left to right. The
 * constructor creates the panels as children of the window, which thereby owns them; Layout then
 * places them by hand and has to be called again when the width changes. Only the controls inside
 * ToolBar1 are placed by a Qt layout, in the order they were added.
 */
#include "ui/ToolBar.h"

#include <QHBoxLayout>

QFrame* WhitePanel(QWidget* parent, const char* name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameStyle(QFrame::NoFrame);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}

ToolBarStrip::ToolBarStrip(QWidget* window)
{
    Panel_ToolBar = WhitePanel(window, "Panel_ToolBar");
    Panel_TopToolBar = WhitePanel(Panel_ToolBar, "Panel_TopToolBar");
    ToolBar1 = WhitePanel(Panel_ToolBar, "ToolBar1");
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    bar_ = new QHBoxLayout(ToolBar1);
    // The bottom margin leaves 28 of the 30 pixels, which keeps the controls clear of the row the
    // bevel covers.
    bar_->setContentsMargins(1, 0, 0, 2);
    bar_->setSpacing(0);
    bar_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void ToolBarStrip::Layout(int width) const
{
    Panel_ToolBar->setGeometry(0, 0, width, Height);
    Panel_TopToolBar->setGeometry(0, 0, width, 5);
    ToolBar1->setGeometry(0, 5, width, 30);
    // Starts at 34, one row above the end of ToolBar1 at 35; the bevel was created last, so it
    // lies on top there.
    Bevel_Panel->setGeometry(0, Height - 3, width, 3);
}

TSpeedButton* ToolBarStrip::AddButton(const char* name, const QString& caption, const QString& hint,
                                      GlyphKind glyph) const
{
    auto* button = TSpeedButton::ToolBarButton(ToolBar1, name, caption, hint, Glyph(glyph, 12), 12, QSize(65, 26));
    // Starting from the button's own palette keeps its navy caption; the white Button colour is
    // what its paintEvent fills with when idle.
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, Qt::white);
    button->setPalette(palette);
    bar_->addWidget(button);
    return button;
}

QFrame* ToolBarStrip::AddDivider(const char* name) const
{
    auto* divider = new QFrame(ToolBar1);
    divider->setObjectName(QLatin1String(name));
    divider->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    divider->setFixedSize(8, 24);
    bar_->addWidget(divider);
    return divider;
}

void ToolBarStrip::Add(QWidget* control) const
{
    control->setParent(ToolBar1);
    bar_->addWidget(control);
}
