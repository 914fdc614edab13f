// The PDF file and printer devices: texts on the right pages, embedded font subsets, positions in
// real units on the printer path, page ranges, and failed writes that leave existing files alone.
#include "ReportTestSupport.h"
#include "SampleReport.h"

#include "common/TestSupport.h"
#include "report/Devices.h"
#include "report/Units.h"
#include "toolkit/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace report;
using testreport::PageTexts;
using testreport::PdfPageCount;
using testreport::PdfPageText;
using testreport::RunTool;
using testreport::WordPosition;
using testreport::SampleReport;

namespace {

QByteArray ReadAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Descriptions ("CONTA n") printed on a page of the display list.
QStringList Descriptions(const Document& document, int page)
{
    QStringList found;
    for (const QString& text : PageTexts(document, page))
        if (text.startsWith("CONTA "))
            found << text;
    return found;
}

void WriteAll(const QString& file, const QByteArray& data)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

TEST(PdfOutput, PagesHoldTheirTextsAndFontsAreEmbeddedSubsets)
{
    testsupport::TempDir dir;
    SampleReport layout(150);
    layout.report.SetDeviceType("PDFFile");
    layout.report.SetTextFileName(dir.Path("contas.pdf"));
    layout.report.Print();
    auto document = layout.report.Pages();
    ASSERT_TRUE(document);
    const QString file = dir.Path("contas.pdf");
    ASSERT_EQ(PdfPageCount(file), document->PageCount());
    ASSERT_GE(document->PageCount(), 3);

    for (int p = 0; p < document->PageCount(); ++p) {
        const QString text = PdfPageText(file, p + 1);
        EXPECT_TRUE(text.contains("Descrição")) << "page " << p + 1;
        EXPECT_TRUE(text.contains("12.345.678/0001-90"));
        EXPECT_TRUE(QRegularExpression(QString("Página:\\s+%1\\b").arg(p + 1)).match(text).hasMatch()) << text.toStdString();
        const QStringList rows = Descriptions(*document, p);
        if (rows.isEmpty())
            continue;
        EXPECT_TRUE(text.contains(rows.first() + " ") || text.contains(rows.first() + "\n")) << rows.first().toStdString();
        EXPECT_TRUE(text.contains(rows.last())) << rows.last().toStdString();
        // a row of the next page is not here
        if (p + 1 < document->PageCount() && !Descriptions(*document, p + 1).isEmpty()) {
            EXPECT_FALSE(text.contains(Descriptions(*document, p + 1).first() + " "));
        }
    }
    EXPECT_TRUE(PdfPageText(file, document->PageCount()).contains("FIM DO RELATÓRIO"));

    // Arial resolves to Liberation Sans, every face embedded
    const QStringList fonts = RunTool("pdffonts", {file}).split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    QStringList names;
    for (const QString& line : fonts) {
        const QStringList columns = line.simplified().split(' ');
        ASSERT_GE(columns.size(), 7) << line.toStdString();
        names << columns[0];
        EXPECT_EQ(columns[columns.size() - 5], "yes") << "not embedded: " << line.toStdString();
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{"LiberationSans", "LiberationSans-Bold", "LiberationSans-Italic"}));
    // Qt names its subsets without the usual tag, so pdffonts cannot tell; the size of the
    // embedded font programs (/Length1) shows only the glyphs used are there.
    const qint64 fullFont = QFileInfo(RunTool("fc-match", {"-f", "%{file}", "Arial"})).size();
    ASSERT_GT(fullFont, 50000);
    const QByteArray pdf = ReadAll(file);
    int programs = 0;
    for (auto it = QRegularExpression("/Length1 (\\d+)").globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        EXPECT_LT(it.next().captured(1).toLongLong(), fullFont / 4);
        ++programs;
    }
    EXPECT_EQ(programs, 3);
}
// The printer path must draw the page at its real size (Qt 6.4 printers have been seen to print
// it tiny while the PDF device was right): the same word lands where the PDF device puts it.
TEST(PrinterOutput, PrintsAtRealSizeAndHonoursThePageRange)
{
    testsupport::TempDir dir;
    SampleReport layout(150);
    layout.report.SetTextFileName(dir.Path("pdf-device.pdf"));
    layout.report.SetDeviceType(DeviceType::PdfFile);
    layout.report.Print();

    QPrinter& printer = layout.report.Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.Path("printed.pdf"));
    layout.report.SetDeviceType("Printer");
    layout.report.Print();
    auto document = layout.report.Pages();
    const QString printed = dir.Path("printed.pdf");
    ASSERT_EQ(PdfPageCount(printed), document->PageCount());
    EXPECT_TRUE(RunTool("pdfinfo", {printed}).contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts")));

    const QPointF expected(MmToPoints(SampleReport::kMargin + 22), MmToPoints(SampleReport::kMargin + 22));
    for (const QString& file : {dir.Path("pdf-device.pdf"), printed}) {
        const auto at = WordPosition(file, 1, "Descrição");
        ASSERT_TRUE(at.has_value()) << file.toStdString();
        EXPECT_NEAR(at->x(), expected.x(), 1.0) << file.toStdString();
        EXPECT_NEAR(at->y(), expected.y(), 2.0) << file.toStdString();
    }
    const auto viaPdf = WordPosition(dir.Path("pdf-device.pdf"), 2, "Saldo");
    const auto viaPrinter = WordPosition(printed, 2, "Saldo");
    ASSERT_TRUE(viaPdf && viaPrinter);
    EXPECT_NEAR(viaPdf->x(), viaPrinter->x(), 0.5);
    EXPECT_NEAR(viaPdf->y(), viaPrinter->y(), 0.5);

    // pages 2 and 3 only
    printer.setOutputFileName(dir.Path("range.pdf"));
    QPageRanges ranges;
    ranges.addRange(2, 3);
    printer.setPageRanges(ranges);
    layout.report.Print();
    ASSERT_EQ(PdfPageCount(dir.Path("range.pdf")), 2);
    EXPECT_TRUE(PdfPageText(dir.Path("range.pdf"), 1).contains(Descriptions(*document, 1).first() + " "));
    EXPECT_TRUE(PdfPageText(dir.Path("range.pdf"), 2).contains(Descriptions(*document, 2).first() + " "));
}

TEST(PdfOutput, FailedOrCancelledRunLeavesTheExistingFileUntouched)
{
    testsupport::TempDir dir;
    const QString target = dir.Path("relatorio.pdf");
    const QByteArray old = "%PDF-1.4 the previous export\n";
    WriteAll(target, old);
    SampleReport layout(150);
    layout.report.SetDeviceType(DeviceType::PdfFile);
    layout.report.SetTextFileName(target);

    // an error while generating (in the second pass, after pages were made)
    layout.report.Detail().AfterPrint = [&] {
        if (layout.report.SecondPass() && layout.rows.FieldText("CODIGO") == "1120")
            throw toolkit::Exception("ORA-01403: no data found");
    };
    EXPECT_THROW(layout.report.Print(), toolkit::Exception);
    EXPECT_EQ(ReadAll(target), old);

    // a cancelled run
    layout.report.Detail().AfterPrint = [&] {
        if (layout.rows.FieldText("CODIGO") == "1100")
            layout.report.Cancel();
    };
    layout.report.Print();
    EXPECT_TRUE(layout.report.WasCancelled());
    EXPECT_EQ(ReadAll(target), old);
    EXPECT_EQ(QDir(dir.Root()).entryList(QDir::Files | QDir::Hidden), QStringList{"relatorio.pdf"});

    // a folder that does not exist: the error names the file, nothing is created
    layout.report.Detail().AfterPrint = nullptr;
    layout.report.SetTextFileName(dir.Path("missing/relatorio.pdf"));
    try {
        layout.report.Print();
        ADD_FAILURE() << "no error";
    } catch (const toolkit::Exception& e) {
        EXPECT_TRUE(e.Message().contains("relatorio.pdf")) << e.Message().toStdString();
    }
    EXPECT_FALSE(QDir(dir.Path("missing")).exists());

    // a write refused by the file-size limit (`ulimit -f`): said with the limit, nothing left
    {
        layout.report.SetTextFileName(target);
        QString message;
        try {
            const testsupport::FileSizeLimit limit(8 * 1024);
            layout.report.Print();
        } catch (const toolkit::Exception& e) {
            message = e.Message();
        }
        EXPECT_TRUE(message.contains("relatorio.pdf") && message.endsWith("(limit of 8192 bytes, ulimit -f)"))
            << message.toStdString();
        EXPECT_EQ(ReadAll(target), old);
        EXPECT_EQ(QDir(dir.Root()).entryList(QDir::Files | QDir::Hidden), QStringList{"relatorio.pdf"});
    }

    // a successful run replaces the file, and leaves nothing else behind
    layout.report.SetTextFileName(target);
    layout.report.Print();
    const QByteArray written = ReadAll(target);
    EXPECT_TRUE(written.startsWith("%PDF-"));
    EXPECT_NE(written, old);
    EXPECT_EQ(QDir(dir.Root()).entryList(QDir::Files | QDir::Hidden), QStringList{"relatorio.pdf"});
}

} // namespace
