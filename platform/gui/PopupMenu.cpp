/*
 * Opens context menus on request and lets their shortcuts act while the menus are closed.
 * SetPopupMenu stores a menu as a property of its control, and IsMenuKey reads it back while
 * climbing from the control to its window. MenuKeyRouter feeds this look-up: it filters the key
 * presses of a window and its controls, and swallows a key that a menu or OnUnhandledKey took.
 */
#include "gui/PopupMenu.h"

#include "gui/Application.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace toolkit {

namespace {
const char* const kMenuProperty = "vortaPopupMenu";
}

PopupMenu::PopupMenu(QWidget* parent) : QMenu(parent) {}

QAction* PopupMenu::AddItem(const char* name, const QString& caption, const QKeySequence& shortCut, Event onClick)
{
    auto* action = addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortCut);
    // The key reaches the entry through IsMenuKey; Qt's own shortcut only acts while the menu is open.
    action->setShortcutContext(Qt::WidgetShortcut);
    // The action is also the connection's context, so the handler is released together with the
    // entry.
    connect(action, &QAction::triggered, action, [action, onClick = std::move(onClick)] { Fire(onClick, action); });
    return action;
}

QAction* PopupMenu::AddSeparator(const char* name)
{
    QAction* separator = addSeparator();
    separator->setObjectName(QLatin1String(name));
    return separator;
}

bool PopupMenu::IsShortCut(QKeyCombination key)
{
    for (QAction* action : actions()) {
        // Only the first key combination of a shortcut is compared, and entries without one are
        // passed over before element 0 is read.
        if (action->isSeparator() || action->shortcut().isEmpty() || action->shortcut()[0] != key)
            continue;
        // The first match decides: if it is disabled the search of this menu ends, and IsMenuKey
        // goes on to the parent's menu.
        if (!action->isEnabled())
            return false;
        action->trigger();
        return true;
    }
    return false;
}

void SetPopupMenu(QWidget* control, PopupMenu* menu)
{
    control->setProperty(kMenuProperty, QVariant::fromValue<QObject*>(menu));
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    // Without this, a second call would leave the earlier menu's handler connected too. It removes
    // every receiver of this signal of the control, not just the one set here.
    QObject::disconnect(control, &QWidget::customContextMenuRequested, nullptr, nullptr);
    // Becomes null when the menu is destroyed, so a later request does nothing.
    QPointer<PopupMenu> target(menu);
    QObject::connect(control, &QWidget::customContextMenuRequested, control, [control, target](const QPoint& pos) {
        if (!target)
            return;
        // A scroll area reports the position in its viewport.
        QWidget* origin = control;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
            origin = area->viewport();
        target->popup(origin->mapToGlobal(pos));
    });
}

PopupMenu* GetPopupMenu(const QWidget* control)
{
    return qobject_cast<PopupMenu*>(control->property(kMenuProperty).value<QObject*>());
}

bool IsMenuKey(QWidget* control, QKeyCombination key)
{
    // The window's own menu is still tried, then the climb stops, so a dialog's keys do not reach
    // the menus of the window that owns it.
    for (QWidget* w = control; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (PopupMenu* menu = GetPopupMenu(w); menu && menu->IsShortCut(key))
            return true;
    }
    return false;
}

QKeyCombination MenuKeyOf(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    // The keypad's Enter arrives as Key_Enter with KeypadModifier and leaves as plain Key_Return,
    // which a shortcut on Return equals.
    return QKeyCombination(modifiers & ~Qt::KeypadModifier, Qt::Key(key));
}

MenuKeyRouter::MenuKeyRouter(QWidget* window) : QObject(window) { Watch(window); }

void MenuKeyRouter::Watch(QWidget* widget)
{
    // Qt keeps a filter once per object, so watching a widget again, for instance after it changed
    // parents, does not double its calls.
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        Watch(child);
}

bool MenuKeyRouter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded) {
        // Controls added later are picked up here; the filter then reports their own children in
        // the same way.
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            Watch(child);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* control = qobject_cast<QWidget*>(watched);
    auto* window = qobject_cast<QWidget*>(parent());
    if (!control || !window)
        return false;
    // Only the first receiver looks the key up: the control with the focus, or the window when
    // none of its controls has it. A key a control passes on to its parent is not looked up again.
    QWidget* focus = QApplication::focusWidget();
    const bool focusInside = focus && (focus == window || window->isAncestorOf(focus));
    if (focusInside ? control != focus : control != window)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QKeyCombination combination = MenuKeyOf(key->key(), key->modifiers());
    bool taken = false;
    Application::Run(control, [&] {
        taken = IsMenuKey(control, combination) || (OnUnhandledKey && OnUnhandledKey(control, combination));
    });
    return taken;
}

} // namespace toolkit
