#include "report/Progress.h"

#include "report/Report.h"

#include "db/Connection.h"

#include <QApplication>
#include <QProgressDialog>

namespace report {

namespace {

// The report's progress dialog, hidden; `maximum` 0 makes it a busy indicator. None when the
// report shows no dialog or there is no widget application (batch runs).
std::unique_ptr<QProgressDialog> MakeDialog(const Report& report, int maximum)
{
    if (!report.ShowCancelDialog() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    auto dialog = std::make_unique<QProgressDialog>(report.Texts().generating, report.Texts().cancel, 0, maximum);
    dialog->setWindowTitle(report.DocumentName());
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setMinimumDuration(24 * 3600 * 1000);  // shown by its owner, not by its own timer
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    return dialog;
}

} // namespace

GenerationProgress::GenerationProgress(Report& report, int records, int passes)
    : report_(report), clock_(report.ProgressClock)
{
    steady_.start();
    started_ = lastUpdate_ = Now();
    dialog_ = MakeDialog(report, records > 0 ? records * passes : 0);
}

GenerationProgress::~GenerationProgress() = default;

void GenerationProgress::RecordDone()
{
    ++done_;
    Update(false);
}

void GenerationProgress::PageStarted(int pageNo)
{
    // Only a run to the screen feeds the viewer; a print or PDF run from the preview must not
    // leave its status on "generating".
    if (report_.Device() == DeviceType::Screen)
        if (ScreenDevice* screen = report_.Screen())
            screen->PageGenerated(pageNo);
    Update(false);
}

void GenerationProgress::Update(bool force)
{
    if (!dialog_)
        return;
    if (dialog_->wasCanceled()) {
        report_.Cancel();
        return;
    }
    const qint64 now = Now();
    if (!force && now - lastUpdate_ < 50)
        return;
    lastUpdate_ = now;
    if (!dialog_->isVisible()) {
        if (now - started_ < kMinimumDurationMs)
            return;  // quick runs never show the dialog
        dialog_->show();
    }
    if (dialog_->maximum() > 0)
        dialog_->setValue(qMin(done_, dialog_->maximum()));
    // Lets the dialog paint and take the click of its button; the dialog is modal, so nothing
    // else can be started meanwhile.
    QCoreApplication::processEvents();
    if (dialog_->wasCanceled())
        report_.Cancel();
}

StatementProgress::StatementProgress(Report& report, db::Connection& connection)
    : connection_(connection), clock_(report.ProgressClock)
{
    steady_.start();
    started_ = Now();
    dialog_ = MakeDialog(report, 0);
    if (dialog_)
        connection_.SetProgressHandler([this] { return Tick(); });
}

StatementProgress::~StatementProgress()
{
    if (dialog_)
        connection_.SetProgressHandler({});
}

bool StatementProgress::Tick()
{
    if (!dialog_->isVisible()) {
        // Until the dialog shows, no event is taken: a click meant for the window waits.
        if (Now() - started_ < GenerationProgress::kMinimumDurationMs)
            return false;
        dialog_->show();
    }
    // The dialog is application-modal: the events taken here reach no other window's input.
    QCoreApplication::processEvents();
    if (dialog_->wasCanceled())
        cancelled_ = true;
    return cancelled_;
}

} // namespace report
