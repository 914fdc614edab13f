// The progress dialog of long runs: absent from quick runs, shown once half a second has passed,
// and its cancel button stops generation. The run's clock is the test's: each row takes the time
// the test says.
#include "SampleReport.h"

#include "db/sqlite/SqliteDriver.h"
#include "report/Progress.h"
#include "report/Viewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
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

// A report whose rows each take `msPerRow` on the run's clock.
struct TimedRun {
    testreport::SampleReport layout;
    qint64 now = 0;
    int rows = 0;

    TimedRun(int rowCount, qint64 msPerRow) : layout(rowCount)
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

// While a statement of the report runs, the report's dialog comes up after half a second, modal;
// its cancel button ends the statement with the engine's cancel error and the connection goes on.
TEST(Progress, CancelButtonEndsTheReportsRunningStatement)
{
    auto connection = db::sqlite::Open(QStringLiteral(":memory:"));
    Report report;
    report.SetShowCancelDialog(true);
    QElapsedTimer clock;
    clock.start();
    qint64 shownAtMs = -1;
    bool modal = false;
    QTimer poll;  // fires only while the statement lets the dialog take its events
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QProgressDialog* dialog = VisibleProgressDialog();
        if (!dialog || shownAtMs >= 0)
            return;
        shownAtMs = clock.elapsed();
        modal = QApplication::activeModalWidget() == dialog;
        QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    });
    poll.start(10);
    QString error;
    bool cancelled = false;
    {
        StatementProgress progress(report, *connection);
        try {
            connection->Execute(QStringLiteral("WITH C (X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + 1 FROM C "
                                               "WHERE X < 1000000000000) SELECT COUNT(*) FROM C"), {});
        } catch (const db::EDatabaseError& e) {
            error = e.Message();
        }
        cancelled = progress.WasCancelled();
    }
    EXPECT_EQ(error, "ORA-01013: user requested cancel of current operation");
    EXPECT_TRUE(cancelled);
    EXPECT_GE(shownAtMs, GenerationProgress::kMinimumDurationMs);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(modal);
    EXPECT_EQ(VisibleProgressDialog(), nullptr);
    // afterwards no dialog is asked and nothing is cancelled
    const db::ResultSet rows = connection->Execute(QStringLiteral("SELECT COUNT(*) FROM DUAL"), {});
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(db::ValueNumber(rows.rows[0][0]), 1.0);
}

} // namespace
