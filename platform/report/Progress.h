// Progress of a report run: the screen device's status, and a progress dialog with a cancel
// button that appears only when generation takes longer than half a second.
#pragma once

#include <QElapsedTimer>
#include <functional>
#include <memory>

class QProgressDialog;

namespace db {
class Connection;
}

namespace report {

class Report;

class GenerationProgress {
public:
    using Clock = std::function<qint64()>;  // milliseconds, steady

    // `records`: records per pass (-1 when unknown); `passes`: 1 or 2. The run is measured by
    // the report's ProgressClock, or a steady clock when it has none.
    GenerationProgress(Report& report, int records, int passes);
    ~GenerationProgress();
    GenerationProgress(const GenerationProgress&) = delete;
    GenerationProgress& operator=(const GenerationProgress&) = delete;

    void RecordDone();
    void PageStarted(int pageNo);

    static constexpr int kMinimumDurationMs = 500;

private:
    void Update(bool force);
    qint64 Now() const { return clock_ ? clock_() : steady_.elapsed(); }

    Report& report_;
    std::unique_ptr<QProgressDialog> dialog_;
    Clock clock_;
    QElapsedTimer steady_;
    qint64 started_ = 0;
    qint64 lastUpdate_ = 0;
    int done_ = 0;
};

// The same dialog while a statement of the report runs (the opening of its data, before any
// page): shown once the statement has taken half a second; its cancel button (or Esc) ends the
// statement, which then fails with the engine's cancel error. The dialog is modal, so meanwhile
// the user can reach nothing else. Batch runs and reports without the dialog are left alone.
class StatementProgress {
public:
    StatementProgress(Report& report, db::Connection& connection);
    ~StatementProgress();
    StatementProgress(const StatementProgress&) = delete;
    StatementProgress& operator=(const StatementProgress&) = delete;

    // The user cancelled a statement in this scope.
    bool WasCancelled() const { return cancelled_; }

private:
    bool Tick();
    qint64 Now() const { return clock_ ? clock_() : steady_.elapsed(); }

    db::Connection& connection_;
    std::unique_ptr<QProgressDialog> dialog_;
    GenerationProgress::Clock clock_;
    QElapsedTimer steady_;
    qint64 started_ = 0;
    bool cancelled_ = false;
};

} // namespace report
