// The sample report to each output: the preview window on screen, the printer path (a PDF
// printer) and a PDF file. With VORTA_SHOT_DIR set, the files and a picture of the preview
// window are kept there for a person to look at.
#include "OutputTestSupport.h"

#include "common/TestSupport.h"
#include "output/C_Print_Form5.h"
#include "output/U_Preview.h"
#include "report/ReportTestSupport.h"

#include <QDir>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QString OutputFolder(const testsupport::TempDir& temp)
{
    const QString shots = qEnvironmentVariable("VORTA_SHOT_DIR");
    if (shots.isEmpty())
        return temp.Root();
    QDir().mkpath(shots);
    return shots;
}

QString PageSizeLine(const QString& file)
{
    for (const QString& line : testreport::RunTool("pdfinfo", {file}).split('\n'))
        if (line.startsWith("Page size:"))
            return line;
    return QString();
}

TEST(SampleOutput, PdfFileAndPrinterPathGiveTheSamePages)
{
    testsupport::TempDir temp;
    const QString folder = OutputFolder(temp);
    testoutput::SampleReport sample;
    report::Report& report = sample.Report();

    const QString pdf = QDir(folder).filePath("sample.pdf");
    report.SetDeviceType(report::DeviceType::PdfFile);
    report.SetTextFileName(pdf);
    report.Print();
    const int pages = report.Pages()->PageCount();
    ASSERT_GE(pages, 4);

    const QString printed = QDir(folder).filePath("sample-printer.pdf");
    report.SetDeviceType(report::DeviceType::Printer);
    report.Printer().setOutputFormat(QPrinter::PdfFormat);
    report.Printer().setOutputFileName(printed);
    report.Print();

    for (const QString& file : {pdf, printed}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(testreport::PdfPageCount(file), pages);
        // Full-size A4 pages on both paths, not a shrunken page in a corner.
        EXPECT_TRUE(PageSizeLine(file).contains(QRegularExpression("59[45](\\.\\d+)? x 84[12]"))) << PageSizeLine(file).toStdString();
        const QString text = testreport::PdfPageText(file, 2);
        EXPECT_TRUE(text.contains("CONTA")) << text.toStdString();
        EXPECT_TRUE(text.contains("RELATÓRIO DE CONTAS")) << text.toStdString();
    }
    if (!qEnvironmentVariableIsEmpty("VORTA_SHOT_DIR")) {
        testreport::RunTool("pdftoppm", {"-png", "-r", "70", "-f", "1", "-l", "1", pdf, QDir(folder).filePath("sample")});
        testreport::RunTool("pdftoppm", {"-png", "-r", "70", "-f", "1", "-l", "1", printed,
                                         QDir(folder).filePath("sample-printer")});
    }
}

// A machine without regional settings (a container, a service) prints Brazilian amounts.
TEST(SampleOutput, AmountsAreBrazilianUnderTheCLocale)
{
    testsupport::EnvironmentGuard environment;
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LC_MONETARY", "LANG"})
        environment.Set(name, nullptr);
    environment.Set("LC_ALL", "C");
    testsupport::FormatSettingsGuard settings(toolkit::FormatSettings::FromEnvironment());

    testsupport::TempDir temp;
    testoutput::SampleReport sample;
    report::Report& report = sample.Report();
    const QString pdf = temp.Path("c-locale.pdf");
    report.SetDeviceType(report::DeviceType::PdfFile);
    report.SetTextFileName(pdf);
    report.Print();

    // The first row's amount is -2469.12.
    const QString text = testreport::PdfPageText(pdf, 1);
    EXPECT_TRUE(text.contains("-2.469,12")) << text.toStdString();
    EXPECT_FALSE(text.contains("2,469.12")) << text.toStdString();
}

TEST(SampleOutput, PreviewWindowShowsThePageOnItsBackground)
{
    testsupport::TempDir temp;
    testoutput::SampleReport sample;
    TF_Preview preview;
    preview.ppViewer1->SetReport(&sample.Report());
    preview.resize(979, 692);
    ASSERT_TRUE(testoutput::ShowActive(preview));
    ASSERT_GE(preview.ppViewer1->PageCount(), 4);
    QTest::keyClick(preview.NumEdit1, Qt::Key_PageDown);  // a little way down the first page
    QApplication::processEvents();

    const QImage shot = preview.grab().toImage();
    const QString file = QDir(OutputFolder(temp)).filePath("preview.png");
    ASSERT_TRUE(shot.save(file));

    // The page (window colour) sits in the middle of the viewer on its darker background.
    const QRect viewer(preview.ppViewer1->viewport()->mapTo(&preview, QPoint(0, 0)),
                       preview.ppViewer1->viewport()->size());
    const QColor background = preview.ppViewer1->BackgroundColor();
    EXPECT_EQ(shot.pixel(viewer.left() + 5, viewer.center().y()), background.rgb());
    EXPECT_EQ(shot.pixel(viewer.left() + preview.ppViewer1->DeadSpace() + 2, viewer.top() + 5),
              preview.ppViewer1->PageColor().rgb());
    int dark = 0;  // printed text on the page
    for (int x = viewer.left() + 40; x < viewer.right() - 40; ++x)
        for (int y = viewer.top(); y < viewer.bottom(); y += 3)
            if (qGray(shot.pixel(x, y)) < 100)
                ++dark;
    EXPECT_GT(dark, 200);
}

} // namespace

namespace {

TEST(SampleOutput, ReportWindowHasItsWhiteToolBarAboveTheOptions)
{
    testsupport::TempDir temp;
    TF_Print_Form5 form;
    form.FormCreate(&form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QImage shot = form.grab().toImage();
    ASSERT_TRUE(shot.save(QDir(OutputFolder(temp)).filePath("report-window.png")));

    EXPECT_EQ(shot.size(), QSize(481, 199));
    EXPECT_EQ(shot.pixel(470, 10), qRgb(255, 255, 255));  // tool bar, right of the buttons
    EXPECT_EQ(shot.pixel(470, 100), form.palette().color(QPalette::Window).rgb());
    // The visible buttons, left to right, then the divider; the hidden ones take no room.
    EXPECT_EQ(form.B_Visualiza->x(), 1);
    EXPECT_EQ(form.B_Imprime->x(), 66);
    EXPECT_EQ(form.B_Sair->x(), 131);
    EXPECT_EQ(form.ToolButton1->x(), 196);
}

} // namespace
