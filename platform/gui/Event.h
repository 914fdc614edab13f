// Events of windows and controls: callables taking the sender, fired through the application object.
#pragma once

#include <QChar>
#include <Qt>
#include <functional>

class QObject;

namespace toolkit {

using Event = std::function<void(QObject* sender)>;
// A typed character; the handler may replace it or cancel it (set it to QChar()).
using KeyPressEvent = std::function<void(QObject* sender, QChar& key)>;
// A key going down (a Qt::Key); setting it to 0 stops its processing.
using KeyEvent = std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)>;

// Runs the event through Application::Dispatch when it is bound; does nothing otherwise.
void Fire(const Event& event, QObject* sender);

// A window that sees the keys of its controls before they do (key preview). Controls that run
// their own key steps ask their window through this interface first.
class KeyPreview {
public:
    virtual ~KeyPreview() = default;
    virtual void PreviewKeyDown(QObject* /*sender*/, int& /*key*/, Qt::KeyboardModifiers /*shift*/) {}
    virtual void PreviewKeyPress(QObject* /*sender*/, QChar& /*key*/) {}
};

} // namespace toolkit
