// Progress of a report run: the screen device's status, and a progress dialog with a cancel
// button that appears only when generation takes longer than half a second.
#pragma once

#include <QElapsedTimer>
#include <memory>

class QProgressDialog;

namespace report {

class Report;

class GenerationProgress {
public:
    // `records`: records per pass (-1 when unknown); `passes`: 1 or 2.
    GenerationProgress(Report& report, int records, int passes);
    ~GenerationProgress();
    GenerationProgress(const GenerationProgress&) = delete;
    GenerationProgress& operator=(const GenerationProgress&) = delete;

    void RecordDone();
    void PageStarted(int pageNo);

    static constexpr int kMinimumDurationMs = 500;

private:
    void Update(bool force);

    Report& report_;
    std::unique_ptr<QProgressDialog> dialog_;
    QElapsedTimer started_;
    QElapsedTimer sinceUpdate_;
    int done_ = 0;
};

} // namespace report
