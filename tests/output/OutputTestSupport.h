// Shared pieces of the report output tests: a multi-page sample report whose runs are counted,
// a folder that refuses files, the errors that reach the handler, and waiting for a window.
#pragma once

#include "report/SampleReport.h"
#include "gui/Application.h"
#include "toolkit/Exceptions.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace testoutput {

struct SampleReport {
    testreport::SampleReport layout{150};
    int runs = 0;  // completed runs to any device

    SampleReport()
    {
        layout.report.AfterPrint = [this] { ++runs; };
        layout.report.SetDeviceType(report::DeviceType::Screen);
    }
    report::Report& Report() { return layout.report; }
};

// A folder in which this process cannot create a file: `folder` made read-only, or, where the
// process writes through permissions (root), a folder of the system that refuses new files.
inline QString ReadOnlyFolder(const QString& folder)
{
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    QFile probe(QDir(folder).filePath(QStringLiteral("probe")));
    if (!probe.open(QIODevice::WriteOnly))
        return folder;
    probe.remove();
    return QStringLiteral("/sys");
}

// The messages of the errors that reach the application's handler while the object exists.
class HandledErrors {
public:
    HandledErrors() : previous_(toolkit::Application::Instance().OnException)
    {
        toolkit::Application::Instance().OnException = [this](QObject*, const std::exception& e) {
            messages << toolkit::ExceptionMessage(e);
        };
    }
    ~HandledErrors() { toolkit::Application::Instance().OnException = previous_; }
    HandledErrors(const HandledErrors&) = delete;
    HandledErrors& operator=(const HandledErrors&) = delete;

    QStringList messages;

private:
    toolkit::ExceptionHandler previous_;
};

// Shows a window the way a modal run shows it, without the modal loop, and lets its first
// events run.
inline bool ShowActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    const bool active = QTest::qWaitForWindowActive(&window);
    QApplication::processEvents();
    return active;
}

// Runs `check` once the widget that `find` returns is shown and active (from inside a modal loop).
inline void WhenActive(std::function<QWidget*()> find, std::function<void(QWidget*)> check)
{
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [find = std::move(find), check = std::move(check), poll](int tries) {
        QWidget* widget = find();
        if (widget && widget->isVisible() && widget->isActiveWindow()) {
            check(widget);
            return;
        }
        if (tries > 0)
            QTimer::singleShot(20, [poll, tries] { (*poll)(tries - 1); });
        else if (widget)
            widget->close();  // never became active: do not hang the modal loop
    };
    QTimer::singleShot(0, [poll] { (*poll)(250); });
}

} // namespace testoutput
