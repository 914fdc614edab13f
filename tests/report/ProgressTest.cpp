// The progress dialog of long runs: absent from quick runs, shown once half a second has passed,
// and its cancel button stops generation. The run's clock is the test's: each row takes the time
// the test says.
#include "TrialBalanceLayout.h"

#include "report/Progress.h"
#include "report/Viewer.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace report;

namespace {

QProgressDialog* VisibleProgressDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QProgressDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// A trial balance layout whose rows each take `msPerRow` on the run's clock.
struct TimedRun {
    testreport::TrialBalanceLayout layout;
    qint64 now = 0;
    int rows = 0;

    TimedRun(int rowCount, qint64 msPerRow) : layout(testreport::ChartLevels(rowCount))
    {
        layout.report.SetShowCancelDialog(true);
        layout.report.ProgressClock = [this] { return now; };
        layout.report.Detail().AfterPrint = [this, msPerRow] {
            ++rows;
            now += msPerRow;
            if (OnRow)
                OnRow();
        };
    }
    std::function<void()> OnRow;
};

TEST(Progress, QuickRunShowsNoDialog)
{
    TimedRun run(200, 1);  // 400 ms in all, both passes
    bool seen = false;
    run.OnRow = [&] { seen |= VisibleProgressDialog() != nullptr; };
    run.layout.report.Generate();
    EXPECT_EQ(run.rows, 400);
    EXPECT_FALSE(seen);
    EXPECT_FALSE(run.layout.report.WasCancelled());
}

TEST(Progress, SlowRunShowsTheDialogAfterHalfASecondAndItsCancelButtonStopsIt)
{
    TimedRun run(400, 10);
    Viewer viewer;
    viewer.SetReport(&run.layout.report);
    int shownAtRow = 0;
    qint64 shownAtMs = 0;
    run.OnRow = [&] {
        QProgressDialog* dialog = VisibleProgressDialog();
        if (!dialog || shownAtRow)
            return;
        shownAtRow = run.rows;
        shownAtMs = run.now;
        auto* cancel = dialog->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
    };
    run.layout.report.Print();

    ASSERT_GT(shownAtRow, 0) << "the dialog never appeared";
    EXPECT_GE(shownAtMs, GenerationProgress::kMinimumDurationMs);  // not before half a second
    EXPECT_LE(shownAtMs, GenerationProgress::kMinimumDurationMs + 60);  // nor much later
    EXPECT_TRUE(run.layout.report.WasCancelled());
    EXPECT_LT(run.rows, shownAtRow + 3);  // stopped at once, first pass never finished
    EXPECT_EQ(VisibleProgressDialog(), nullptr);
    EXPECT_TRUE(viewer.Status().startsWith("Geração cancelada")) << viewer.Status().toStdString();
}

} // namespace
