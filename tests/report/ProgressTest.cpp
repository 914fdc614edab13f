// The progress dialog of long runs: absent from quick runs, shown after half a second, and its
// cancel button stops generation.
#include "TrialBalanceLayout.h"

#include "report/Viewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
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

TEST(Progress, QuickRunShowsNoDialog)
{
    testreport::TrialBalanceLayout layout(testreport::ChartLevels(300));
    layout.report.SetShowCancelDialog(true);
    bool seen = false;
    layout.report.Detail().AfterPrint = [&] { seen |= VisibleProgressDialog() != nullptr; };
    layout.report.Generate();
    EXPECT_FALSE(seen);
    EXPECT_FALSE(layout.report.WasCancelled());
}

TEST(Progress, SlowRunShowsTheDialogAndItsCancelButtonStopsIt)
{
    testreport::TrialBalanceLayout layout(testreport::ChartLevels(400));
    layout.report.SetShowCancelDialog(true);
    Viewer viewer;
    viewer.SetReport(&layout.report);
    int rows = 0;
    int shownAtRow = 0;
    qint64 shownAfterMs = 0;
    QElapsedTimer clock;
    layout.report.BeforePrint = [&] {
        if (!clock.isValid())
            clock.start();
    };
    layout.report.Detail().AfterPrint = [&] {
        ++rows;
        QThread::msleep(3);
        if (QProgressDialog* dialog = VisibleProgressDialog(); dialog && !shownAtRow) {
            shownAtRow = rows;
            shownAfterMs = clock.elapsed();
            auto* cancel = dialog->findChild<QPushButton*>();
            ASSERT_NE(cancel, nullptr);
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
    };
    layout.report.Print();

    ASSERT_GT(shownAtRow, 0) << "the dialog never appeared";
    EXPECT_GE(shownAfterMs, 450);  // not before half a second
    EXPECT_TRUE(layout.report.WasCancelled());
    EXPECT_LT(rows, shownAtRow + 5);  // stopped at once, first pass never finished
    EXPECT_EQ(VisibleProgressDialog(), nullptr);
    EXPECT_TRUE(viewer.Status().startsWith("Geração cancelada")) << viewer.Status().toStdString();
}

} // namespace
