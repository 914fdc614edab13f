// TSpeedButton: a flat tool-bar button with a glyph above its caption that takes no focus and
// fires its OnClick through the application object.
#pragma once

#include "gui/Event.h"

#include <QFont>
#include <QIcon>
#include <QToolButton>

// The windows' font: "MS Sans Serif" where it exists, else its metric stand-in.
QFont FormFont(int pixelHeight = 11, bool bold = false);

class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    // A tool-bar button as the windows show them: navy bold caption under its glyph.
    static TSpeedButton* ToolBarButton(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                                       const QIcon& glyph, int glyphSize, QSize size);

    // Runs the click handler as a click of the button does, but directly: an exception goes to
    // whoever performs the click (a menu item's handler, say) instead of being handled here.
    void Click();

    toolkit::Event OnClick;

protected:
    // Glyph and caption packed tightly: a 26-pixel button shows both, where the style's own
    // margins would cut the caption off.
    void paintEvent(QPaintEvent* event) override;
};
