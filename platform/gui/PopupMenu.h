// Context menus whose entries carry key shortcuts, and the key look-up that lets a control's menu
// (then its parents' menus, up to the window) take a key before the control sees it.
#pragma once

#include "gui/Event.h"

#include <QKeyCombination>
#include <QKeySequence>
#include <QMenu>
#include <QObject>
#include <QString>

class QAction;
class QWidget;

namespace toolkit {

class PopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit PopupMenu(QWidget* parent = nullptr);

    // Adds an entry: its component name, caption, shortcut (shown beside the caption) and the
    // handler that runs when the entry is chosen with the mouse or its key.
    QAction* AddItem(const char* name, const QString& caption, const QKeySequence& shortCut, Event onClick);
    QAction* AddSeparator(const char* name);

    // Runs the enabled entry whose shortcut is `key` and says whether there was one. A disabled
    // entry does not take its key.
    bool IsShortCut(QKeyCombination key);
};

// Gives a control its context menu: the right mouse button opens it and its shortcuts come first
// for the keys pressed in the control and in its children.
void SetPopupMenu(QWidget* control, PopupMenu* menu);
PopupMenu* GetPopupMenu(const QWidget* control);

// Looks the key up in the context menu of `control`, then in those of its parents up to its
// window; the first menu with an enabled entry for the key runs it. Returns whether one did.
bool IsMenuKey(QWidget* control, QKeyCombination key);

// The key as a menu shortcut names it: the keypad's Enter is Enter.
QKeyCombination MenuKeyOf(int key, Qt::KeyboardModifiers modifiers);

// Routes the keys of a window's controls through their menus first. Install it on the window
// once its controls exist; it watches the window and every control inside it.
class MenuKeyRouter : public QObject {
    Q_OBJECT
public:
    explicit MenuKeyRouter(QWidget* window);

    // Called for a key that no menu took, before the control gets it; return true to swallow it.
    std::function<bool(QWidget* control, QKeyCombination key)> OnUnhandledKey;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Watch(QWidget* widget);
};

} // namespace toolkit
