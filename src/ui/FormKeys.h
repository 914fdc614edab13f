// The keyboard of the module's windows: key preview (the window sees each typed character before
// the focused control and may replace or swallow it) and Enter moving on to the next field.
#pragma once

#include "gui/Event.h"

#include <QChar>
#include <QObject>

class QWidget;

// Installed on the application for one window; hands every character typed into a control of
// that window to the window's key-press event first. A swallowed character (set to QChar()) never
// reaches the control; a replaced one reaches it once, with the key code a keyboard would give.
class KeyPreviewFilter : public QObject {
public:
    KeyPreviewFilter(QWidget* window, toolkit::KeyPressEvent& handler);
    ~KeyPreviewFilter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    toolkit::KeyPressEvent& handler_;
    bool replaying_ = false;
};

// Which controls keep Enter besides multi-line text boxes.
enum class EnterKeepers {
    DataGrids,           // a data grid (QTableView) moves to its next column instead
    DataGridsAndSites,   // besides, any other item view (a grid's own site) gets Enter unchanged
};

// Enter (character 13) typed in `window`: in a data grid the current column moves one to the right,
// from the last column back to the first, and the key stays; in a multi-line text box (and, with
// DataGridsAndSites, in other item views) nothing happens; anywhere else the key is swallowed
// and the focus moves to the next control in tab order. Other keys are left alone.
void EnterMovesOn(QWidget* window, QChar& Key, EnterKeepers keepers);
