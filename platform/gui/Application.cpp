// The application object: dispatch, exception policy, deferred release, own Qt application.
#include "gui/Application.h"

#include "toolkit/Exceptions.h"
#include "gui/Dialogs.h"

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QWidget>

namespace toolkit {

namespace {

// Registered with Qt during static initialisation, so the number cannot clash with another event
// type registered in the process.
const QEvent::Type ReleaseEvent = QEvent::Type(QEvent::registerEventType());

} // namespace

void Fire(const Event& event, QObject* sender)
{
    if (event)
        Application::Dispatch(event, sender);
}

Application::Application() = default;

namespace {
// A QPointer, because the Qt application may delete the object as its child. The pointer then
// reads null and Instance builds a new one instead of returning a dangling reference.
QPointer<Application> instance;
bool ownQtApplication = false;
} // namespace

Application& Application::Instance()
{
    // Has to come first, as the new object is parented to the Qt application. This call uses the
    // default name, so a host with a name of its own calls EnsureQtApplication earlier.
    EnsureQtApplication();
    if (!instance) {
        instance = new Application;
        // Lives as long as the Qt application unless Shutdown frees it first.
        instance->setParent(QCoreApplication::instance());
    }
    return *instance;
}

bool Application::EnsureQtApplication(const char* programName)
{
    if (QCoreApplication::instance()) {
        // Qt allows one application object per process, so a host that runs a plain
        // QCoreApplication cannot be given a second one with widgets.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            throw Exception(QStringLiteral("The host's Qt application has no widget support"));
        return false;
    }
    // Qt keeps references to argc and argv for the lifetime of the application.
    static int argc = 1;
    static QByteArray name;
    name = QByteArray(programName ? programName : "application");
    static char* argv[] = {nullptr, nullptr};
    argv[0] = name.data();
    new QApplication(argc, argv);
    ownQtApplication = true;
    return true;
}

void Application::Shutdown()
{
    // Goes before the Qt application, which would otherwise delete it as a child. With no object
    // the pointer is null and the delete does nothing.
    delete instance.data();
    if (ownQtApplication) {
        ownQtApplication = false;
        delete QCoreApplication::instance();
    }
}

void Application::Dispatch(const Event& handler, QObject* sender)
{
    if (handler)
        Run(sender, [&] { handler(sender); });
}

void Application::Run(QObject* sender, const std::function<void()>& body)
{
    try {
        body();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        Instance().HandleException(sender, e);
    } catch (...) {
        Instance().HandleException(sender, Exception(QStringLiteral("Unknown exception")));
    }
}

void Application::HandleException(QObject* sender, const std::exception& error)
{
    // Run has filtered this out already; the test serves callers that come here directly.
    if (dynamic_cast<const EAbort*>(&error))
        return;
    if (!OnException) {
        ShowException(error);
        return;
    }
    // A handler that fails itself falls back to the default box rather than reaching Qt.
    try {
        OnException(sender, error);
    } catch (const EAbort&) {
    } catch (const std::exception& inner) {
        ShowException(inner);
    } catch (...) {
        ShowException(Exception(QStringLiteral("Unknown exception")));
    }
}

void Application::ShowException(const std::exception& error)
{
    QString message = ExceptionMessage(error);
    // Letters and digits sort above '.', so "File not found" gets a period, while a text ending in
    // '.', '!' or ')' stays as it is.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        message += QLatin1Char('.');
    const QString title = Title.isEmpty() ? QCoreApplication::applicationName() : Title;
    try {
        MessageBox(message, title, MessageBoxButtons::OK, MessageBoxIcon::Error);
    } catch (...) {
        qWarning("%s", qPrintable(message));
    }
}

void Application::ProcessMessages()
{
    // Called for its side effect: it makes sure there is a Qt application to pump.
    Instance();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Application::Release(QObject* object)
{
    if (!object)
        return;
    Application& app = Instance();
    if (auto* widget = qobject_cast<QWidget*>(object))
        widget->hide();
    app.released_.emplace_back(object);
    QCoreApplication::postEvent(&app, new QEvent(ReleaseEvent));
}

void Application::customEvent(QEvent* event)
{
    if (event->type() != ReleaseEvent) {
        QObject::customEvent(event);
        return;
    }
    std::vector<QPointer<QObject>> pending;
    // Emptied before the loop, because a destructor may call Release and grow released_; that
    // object then waits for its own event. One event frees all that is queued, and later ones may
    // find the list empty. An object released twice, or deleted elsewhere, leaves a null pointer
    // here.
    pending.swap(released_);
    for (const QPointer<QObject>& object : pending)
        delete object.data();
}

} // namespace toolkit
