// The screen device: generating into the viewer, page navigation with its notifications, zoom,
// the scrolling area the preview window's keys use, painting, and printing what is shown.
#include "ReportTestSupport.h"
#include "SampleReport.h"

#include "common/TestSupport.h"
#include "report/Viewer.h"
#include "toolkit/Exceptions.h"

#include <QImage>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace report;
using testreport::SampleReport;

namespace {

// Members are destroyed in reverse order of declaration, so in these tests the viewer goes first,
// while the report it points to still exists. The last test covers both orders with objects of its
// own.
struct ViewerFixture : ::testing::Test {
    SampleReport layout{150};
    std::unique_ptr<Viewer> viewer = std::make_unique<Viewer>();

    void SetUp() override
    {
        viewer->resize(800, 600);
        viewer->show();
        viewer->SetReport(&layout.report);
        // With the screen selected, a plain layout.report.Print() in a test fills the attached
        // viewer. One test switches the same report to a PDF file later.
        layout.report.SetDeviceType(DeviceType::Screen);
    }
};

TEST_F(ViewerFixture, ShowsGeneratedPagesFromTheFirst)
{
    // Both spies are attached before Print(), since the "Gerando" messages are sent only while the
    // pages are being made.
    QSignalSpy pages(viewer.get(), &Viewer::PageChanged);
    QSignalSpy statuses(viewer.get(), &Viewer::StatusChanged);
    layout.report.Print();

    const int count = viewer->PageCount();
    ASSERT_GE(count, 3);
    EXPECT_EQ(viewer->AbsolutePageNo(), 1);
    ASSERT_FALSE(pages.isEmpty());
    // Only the last notification is checked, so generation may send others before it.
    EXPECT_EQ(pages.last().at(0).toInt(), 1);
    EXPECT_EQ(viewer->Status(), QString("Página 1 de %1").arg(count));
    ASSERT_GE(statuses.size(), 2);  // progress while generating, then the page
    EXPECT_TRUE(statuses.first().at(0).toString().startsWith("Gerando"));
    EXPECT_EQ(statuses.last().at(0).toString(), viewer->Status());
}

TEST_F(ViewerFixture, NavigationStaysWithinThePagesAndAlwaysNotifies)
{
    layout.report.Print();
    const int last = viewer->PageCount();
    // Created after generating, so that its count starts at zero and matches the number of steps
    // taken.
    QSignalSpy pages(viewer.get(), &Viewer::PageChanged);
    struct Step {
        std::function<void()> action;
        int expected;
    };
    // The steps depend on their order, each starting from the page the one before it left. The
    // first expects 2 because generating ends on page 1, and NextPage() after page 3 expects 4, so
    // the sample needs at least four pages.
    const std::vector<Step> steps = {
        {[&] { viewer->NextPage(); }, 2},
        {[&] { viewer->GotoPage(3); }, 3},
        {[&] { viewer->NextPage(); }, 4},
        {[&] { viewer->LastPage(); }, last},
        {[&] { viewer->NextPage(); }, last},
        {[&] { viewer->GotoPage(999); }, last},  // beyond the report: the last page
        {[&] { viewer->GotoPage(0); }, 1},
        {[&] { viewer->PriorPage(); }, 1},
        {[&] { viewer->FirstPage(); }, 1},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i].action();
        EXPECT_EQ(viewer->AbsolutePageNo(), steps[i].expected) << "step " << i;
        // Exactly one notification per step, also where the page stays the same: after the fifth
        // step, NextPage() on the last page, the count must be 5. A wrong count stops the test, as
        // it would put all later ones off too.
        ASSERT_EQ(pages.size(), int(i) + 1) << "step " << i;
        EXPECT_EQ(pages.last().at(0).toInt(), steps[i].expected);
        EXPECT_EQ(viewer->Status(), QString("Página %1 de %2").arg(steps[i].expected).arg(last));
    }
}

TEST_F(ViewerFixture, ZoomSettingsAndScrollingArea)
{
    layout.report.Print();
    const QSizeF page = viewer->Pages()->SizePoints();
    const int dead = viewer->DeadSpace();

    viewer->SetZoomSetting(ZoomSetting::PageWidth);
    // The page size is in points and the dead space in pixels, so only the page is scaled. Page
    // and a gap on either side must fill the window, with a pixel allowed for rounding.
    EXPECT_NEAR(page.width() * viewer->PixelsPerPoint() + 2 * dead, viewer->ClientWidth(), 1.0);
    EXPECT_EQ(viewer->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(viewer->VertRange(), viewer->ClientHeight());  // a page is taller than the window

    viewer->SetZoomSetting(ZoomSetting::WholePage);
    // Only an upper limit, because the width may be what decides the scale, leaving height to
    // spare.
    EXPECT_LE(page.height() * viewer->PixelsPerPoint() + 2 * dead, viewer->ClientHeight() + 1.0);
    EXPECT_EQ(viewer->verticalScrollBar()->maximum(), 0);

    viewer->SetZoomPercentage(100);
    // A point is 1/72 inch, so at 96 dpi full size is 96 / 72 = 1.33 pixels per point and 150 % is
    // 2.
    const double real = viewer->logicalDpiX() / 72.0;
    EXPECT_DOUBLE_EQ(viewer->PixelsPerPoint(), real);
    EXPECT_EQ(viewer->Zoom(), ZoomSetting::Percentage);
    viewer->SetZoomPercentage(150);
    EXPECT_DOUBLE_EQ(viewer->PixelsPerPoint(), 1.5 * real);

    // the position runs from 0 to range - client height and is clamped there
    viewer->SetVertPosition(1000000);
    EXPECT_EQ(viewer->VertPosition(), viewer->VertRange() - viewer->ClientHeight());
    viewer->SetVertPosition(viewer->VertPosition() - viewer->LineIncrement());
    EXPECT_EQ(viewer->VertPosition(), viewer->VertRange() - viewer->ClientHeight() - viewer->LineIncrement());
    viewer->SetHorzPosition(-5);
    EXPECT_EQ(viewer->HorzPosition(), 0);
    // The enlarged page has to be wider than the 800 pixel window here.
    EXPECT_GT(viewer->HorzRange(), viewer->ClientWidth());
    // another page starts at its top
    viewer->NextPage();
    // The position was one line above the bottom before the page change, so 0 can only come from a
    // reset.
    EXPECT_EQ(viewer->VertPosition(), 0);
}

TEST_F(ViewerFixture, PaintsThePageOnItsBackground)
{
    layout.report.Print();
    viewer->SetZoomSetting(ZoomSetting::PageWidth);
    // Grabbing the viewport leaves out the frame and scroll bars, so image coordinates start where
    // the dead space does.
    const QImage shot = viewer->viewport()->grab().toImage();
    const double scale = viewer->PixelsPerPoint();
    const int dead = viewer->DeadSpace();
    // outside the page: the background; the page itself white with dark text in its header
    EXPECT_EQ(shot.pixelColor(5, 5).rgb(), viewer->BackgroundColor().rgb());
    EXPECT_EQ(shot.pixelColor(dead + 5, dead + 5).rgb(), QColor(Qt::white).rgb());
    // The variable holds the file name to save the picture under, for looking at it by eye.
    if (qEnvironmentVariableIsSet("VORTA_SAVE_SHOTS"))
        shot.save(qEnvironmentVariable("VORTA_SAVE_SHOTS"));
    // The title's bounds count from the margins, so the margins are added to get its place on the
    // page. Scaling and the dead space then give pixels: with scale 1.2 and dead space 10, 72
    // points lands at 10 + 86 = 96.
    const QRectF box = layout.title->BoundsPoints().translated(layout.report.MarginsPoints().left(),
                                                                layout.report.MarginsPoints().top());
    const QRect title(dead + int(box.left() * scale), dead + int(box.top() * scale), int(box.width() * scale),
                      int(box.height() * scale));
    int dark = 0;
    for (int y = title.top(); y <= title.bottom(); ++y)
        for (int x = title.left(); x <= title.right(); ++x)
            dark += shot.pixelColor(x, y).lightness() < 100;
    // A low limit, as the number of dark pixels varies with font and smoothing.
    EXPECT_GT(dark, 20) << "no title drawn";
}

TEST_F(ViewerFixture, PrintsThePagesItShowsWithoutRunningTheEventsAgain)
{
    testsupport::TempDir dir;
    layout.report.Print();
    int events = 0;
    // Set only after the pages were generated, so the counter sees nothing but what
    // viewer->Print() causes. Generating again would raise it for the detail rows.
    layout.report.Detail().BeforePrint = [&] { ++events; };
    QPrinter& printer = layout.report.Printer();
    // PDF output lets the pages be counted and read back without a real printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.Path("preview.pdf"));
    viewer->Print();
    EXPECT_EQ(testreport::PdfPageCount(dir.Path("preview.pdf")), viewer->PageCount());
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(testreport::PdfPageText(dir.Path("preview.pdf"), 1).contains("RELATÓRIO DE CONTAS"));
}

TEST_F(ViewerFixture, APdfRunWithTheViewerAttachedLeavesItsStatusAlone)
{
    testsupport::TempDir dir;
    layout.report.Print();
    const QString shown = viewer->Status();
    // Attached after the screen run, so any signal it holds would come from the PDF run.
    QSignalSpy statuses(viewer.get(), &Viewer::StatusChanged);
    layout.report.SetDeviceType(DeviceType::PdfFile);
    layout.report.SetTextFileName(dir.Path("outro.pdf"));
    layout.report.Print();
    EXPECT_EQ(viewer->Status(), shown);
    EXPECT_TRUE(statuses.isEmpty());
}

TEST(Viewer, EitherSideMayGoFirst)
{
    auto viewer = std::make_unique<Viewer>();
    {
        // Ten rows fit on one page, which gives the count of 1 below.
        SampleReport layout(10);
        viewer->SetReport(&layout.report);
        layout.report.Print();
        EXPECT_EQ(viewer->PageCount(), 1);
    }
    // The report was destroyed at the end of the block and must have detached itself, or the
    // viewer would keep a dangling pointer.
    EXPECT_EQ(viewer->GetReport(), nullptr);
    EXPECT_EQ(viewer->PageCount(), 1);  // the pages stay on show
    viewer->Print();                   // no report: nothing happens

    SampleReport layout(10);
    viewer->SetReport(&layout.report);
    // Now the other order: the viewer goes while the report lives on, and the report's pointer to
    // it must be cleared.
    viewer.reset();
    EXPECT_EQ(layout.report.Screen(), nullptr);
    EXPECT_THROW(layout.report.Print(), toolkit::Exception);  // the screen device is gone
}

} // namespace
