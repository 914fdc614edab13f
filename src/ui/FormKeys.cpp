#include "ui/FormKeys.h"

#include "gui/Application.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QWidget>

KeyPreviewFilter::KeyPreviewFilter(QWidget* window, toolkit::KeyPressEvent& handler)
    : QObject(window), window_(window), handler_(handler)
{
    qApp->installEventFilter(this);
}

KeyPreviewFilter::~KeyPreviewFilter()
{
    qApp->removeEventFilter(this);
}

bool KeyPreviewFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !handler_ || replaying_)
        return false;
    // Only the first delivery, to the focused control of this window (a key ignored by the
    // control reaches its parents again through this filter).
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget != QApplication::focusWidget() || widget->window() != window_)
        return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    if (keyEvent->text().size() != 1 || keyEvent->modifiers().testFlag(Qt::AltModifier))
        return false;
    const QChar original = keyEvent->text().at(0);
    QChar key = original;
    bool handled = false;
    toolkit::Application::Run(window_, [&] {
        handler_(window_, key);
        handled = true;
    });
    if (!handled || key.isNull())
        return true;  // the window took the key
    if (key != original) {
        const int code = key.unicode() < 0x80 ? int(key.toUpper().unicode()) : int(Qt::Key_unknown);
        QKeyEvent replaced(QEvent::KeyPress, code, keyEvent->modifiers(), QString(key));
        replaying_ = true;
        QApplication::sendEvent(widget, &replaced);
        replaying_ = false;
        return true;
    }
    return false;
}

namespace {

// The next control in tab order that takes the focus by Tab, as the window's own Tab would pick.
void FocusNextControl(QWidget* window)
{
    if (!window)
        return;
    QWidget* start = QApplication::focusWidget();
    if (!start || start->window() != window)
        start = window;
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if (w->window() == window && w != window && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled()
            && w->isVisibleTo(window) && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

} // namespace

void EnterMovesOn(QWidget* window, QChar& Key, EnterKeepers keepers)
{
    if (Key != QChar(13))
        return;
    QWidget* active = QApplication::focusWidget();
    if (active && active->window() != window)
        active = nullptr;
    if (auto* grid = qobject_cast<QTableView*>(active)) {
        // A data grid moves on to its next column, wrapping to the first; the key stays.
        QAbstractItemModel* model = grid->model();
        if (model && model->columnCount() > 0) {
            const QModelIndex current = grid->currentIndex();
            const int row = current.isValid() ? current.row() : 0;
            const int column = current.isValid() ? current.column() : 0;
            const int next = column == model->columnCount() - 1 ? 0 : column + 1;
            grid->setCurrentIndex(model->index(row, next));
        }
        return;
    }
    if (qobject_cast<QTextEdit*>(active) || qobject_cast<QPlainTextEdit*>(active))
        return;  // a memo takes Enter as a line break
    if (keepers == EnterKeepers::DataGridsAndSites && qobject_cast<QAbstractItemView*>(active))
        return;
    Key = QChar();
    FocusNextControl(window);
}
