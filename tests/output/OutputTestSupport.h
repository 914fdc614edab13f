// Shared pieces of the report output tests: a multi-page sample report whose runs are counted,
// and waiting for a window to come up.
#pragma once

#include "report/SampleReport.h"

#include <QApplication>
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
