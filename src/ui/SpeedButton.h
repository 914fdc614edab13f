// TSpeedButton: a flat tool-bar button with a glyph above its caption that takes no focus and
// fires its OnClick through the application object.
#pragma once

#include "toolkit/gui/Event.h"

#include <QToolButton>

class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    // Runs the click handler as a click of the button does, but directly: an exception goes to
    // whoever performs the click (a menu item's handler, say) instead of being handled here.
    void Click();

    toolkit::Event OnClick;

protected:
    // Glyph and caption packed tightly: a 26-pixel button shows both, where the style's own
    // margins would cut the caption off.
    void paintEvent(QPaintEvent* event) override;
};
