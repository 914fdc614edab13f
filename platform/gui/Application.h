// The application object of the toolkit: handler dispatch with its exception policy, message
// pumping, deferred release of windows, and the Qt application a non-Qt host lacks.
#pragma once

#include "gui/Event.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <vector>

namespace toolkit {

// Receives every exception that escapes a handler (except the silent abort).
using ExceptionHandler = std::function<void(QObject* sender, const std::exception& error)>;

class Application : public QObject {
    Q_OBJECT
public:
    // The one application object; creates the Qt application first when the process has none.
    static Application& Instance();

    // Runs a handler bound to a widget. EAbort is swallowed; any other exception goes to
    // OnException, or to the default error box when none is installed. Nothing escapes.
    static void Dispatch(const Event& handler, QObject* sender);
    // The same for handlers of any other shape (key presses, close queries).
    static void Run(QObject* sender, const std::function<void()>& body);

    // What Dispatch does with a caught exception.
    void HandleException(QObject* sender, const std::exception& error);
    // The default error box: the message (a final period added) under the application title.
    void ShowException(const std::exception& error);

    // Processes the pending events once, releases included.
    static void ProcessMessages();
    // Frees the object once the events pending now have been processed (a window may release
    // itself from one of its own handlers).
    static void Release(QObject* object);

    // Creates a QApplication when the process has none (a host that is not a Qt program),
    // named programName (its default title). Returns true when this call created it.
    static bool EnsureQtApplication(const char* programName = "application");
    // Frees the application object (and its children) and the Qt application when
    // EnsureQtApplication created it; for a module about to be unloaded. Instance() starts over.
    static void Shutdown();

    ExceptionHandler OnException;
    QString Title;  // title of the default error box; the Qt application name when empty

protected:
    void customEvent(QEvent* event) override;

private:
    Application();
    std::vector<QPointer<QObject>> released_;
};

} // namespace toolkit
