#include "ui/SpeedButton.h"

#include "toolkit/gui/Application.h"

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    connect(this, &QToolButton::clicked, this, [this] { toolkit::Fire(OnClick, this); });
}

void TSpeedButton::Click()
{
    if (OnClick)
        OnClick(this);
}
