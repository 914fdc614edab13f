#include "report/Progress.h"

#include "report/Report.h"

#include <QApplication>
#include <QProgressDialog>

namespace report {

GenerationProgress::GenerationProgress(Report& report, int records, int passes)
    : report_(report), clock_(report.ProgressClock)
{
    steady_.start();
    started_ = lastUpdate_ = Now();
    // A dialog needs a widget application; batch runs have none.
    if (report.ShowCancelDialog() && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        const int maximum = records > 0 ? records * passes : 0;
        dialog_ = std::make_unique<QProgressDialog>(report.Texts().generating, report.Texts().cancel, 0, maximum);
        dialog_->setWindowTitle(report.DocumentName());
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setMinimumDuration(24 * 3600 * 1000);  // shown by Update, not by its own timer
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
    }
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

} // namespace report
