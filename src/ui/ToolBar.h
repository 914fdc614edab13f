// The white tool-bar strip at the top of the module's windows: the panels, the bevel that closes
// it off, and the buttons and dividers of its tool bar.
#pragma once

#include "ui/Glyphs.h"
#include "ui/SpeedButton.h"

#include <QFrame>

class QHBoxLayout;

// A borderless panel painted white.
QFrame* WhitePanel(QWidget* parent, const char* name);

struct ToolBarStrip {
    // The strip's height; the client area of a window starts below it.
    static constexpr int Height = 37;

    explicit ToolBarStrip(QWidget* window);

    QFrame* Panel_ToolBar;     // aligned to the top, white
    QFrame* Panel_TopToolBar;  // a white margin of 5 above the tool bar
    QFrame* ToolBar1;          // the buttons, left to right, at the top 5, 30 high
    QFrame* Bevel_Panel;       // the line at the bottom of the strip

    // Places the strip across a window `width` wide.
    void Layout(int width) const;

    // Appends to the tool bar, after what is there: a navy bold button 65 x 26 with its glyph
    // above the caption, a divider 8 wide, or any other control.
    TSpeedButton* AddButton(const char* name, const QString& caption, const QString& hint, GlyphKind glyph) const;
    QFrame* AddDivider(const char* name) const;
    void Add(QWidget* control) const;

private:
    QHBoxLayout* bar_;
};
