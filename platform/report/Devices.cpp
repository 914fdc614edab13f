/*
 * Sends a finished document to a PDF file or a printer. Both ways set a page layout without
 * margins, choose the page indexes, and share PaintPages, which scales from points to the device
 * and paints page after page. Failures are thrown as toolkit exceptions with wording from the
 * caller's texts.
 */
#include "report/Devices.h"

#include "report/PagePainter.h"
#include "report/Report.h"
#include "toolkit/Exceptions.h"
#include "toolkit/PendingFile.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QUrl>

namespace report {

namespace {

[[noreturn]] void FailWrite(const ReportTexts& texts, const QString& fileName, const QString& reason)
{
    throw toolkit::Exception(texts.cannotWriteFile.arg(QDir::toNativeSeparators(fileName), reason));
}

QPageLayout LayoutFor(const Document& document)
{
    return QPageLayout(document.PaperSize(), document.Orientation(), QMarginsF(0, 0, 0, 0));
}

// Paints `pages` (indexes) one after the other; `newPage` starts every page after the first.
template <class NewPage>
void PaintPages(QPainter& painter, QPaintDevice& device, const Document& document,
                const std::vector<int>& pages, const ReportTexts& texts, NewPage newPage)
{
    const double scale = PagePainter::PointScale(device);
    const PagePainter pagePainter(document, device.logicalDpiY());
    bool first = true;
    for (int index : pages) {
        // Starting the painter has already opened the first page, so three pages need only two
        // calls of `newPage`.
        if (!first && !newPage())
            throw toolkit::Exception(texts.pageNotStarted);
        first = false;
        // Saving and restoring around each page keeps the scale from multiplying with that of the
        // page before.
        painter.save();
        painter.scale(scale, scale);
        pagePainter.Paint(painter, index);
        painter.restore();
    }
}

} // namespace

void WritePdf(const Document& document, const QString& fileName, const PdfSettings& settings, const ReportTexts& texts)
{
    if (fileName.isEmpty())
        throw toolkit::Exception(texts.noOutputFile);
    toolkit::PendingFile file(fileName);
    if (!file.Create())
        FailWrite(texts, fileName, toolkit::FileErrorReason(file.ErrorNumber(), texts.fileErrors));
    {
        // The block destroys the painter and the writer before Commit, so neither can still write
        // to the file when it is put in place.
        QPdfWriter writer(&file);
        writer.setPageLayout(LayoutFor(document));
        // Must come before painting, because PaintPages reads the device's scale and resolution
        // once at its start.
        writer.setResolution(1200);
        writer.setTitle(settings.Title.isEmpty() ? document.Name() : settings.Title);
        writer.setCreator(settings.Creator);
        QPainter painter;
        if (!painter.begin(&writer))
            FailWrite(texts, fileName, texts.pdfNotStarted);
        std::vector<int> pages(document.PageCount());
        for (int i = 0; i < document.PageCount(); ++i)
            pages[i] = i;
        PaintPages(painter, writer, document, pages, texts, [&] { return writer.newPage(); });
        painter.end();
    }
    // The PDF writer goes on after a failed write: the first failure is the one to tell.
    if (!file.Commit())
        FailWrite(texts, fileName, toolkit::FileErrorReason(file.ErrorNumber(), texts.fileErrors));
    // Reached only after a successful commit. The path is made absolute because a relative one
    // would not give a complete file URL.
    if (settings.OpenAfterWrite)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
}

void ApplyPageLayout(const Document& document, QPrinter& printer)
{
    printer.setFullPage(true);
    printer.setPageLayout(LayoutFor(document));
    printer.setDocName(document.Name());
}

void PrintDocument(const Document& document, QPrinter& printer, const ReportTexts& texts)
{
    // The layout has to be set before the painter begins, since that opens the first page.
    ApplyPageLayout(document, printer);
    const QPageRanges ranges = printer.pageRanges();
    std::vector<int> pages;
    for (int i = 0; i < document.PageCount(); ++i)
        if (ranges.isEmpty() || ranges.contains(i + 1))
            pages.push_back(i);
    // A range outside the document selects nothing; returning here avoids starting a print job.
    if (pages.empty())
        return;
    QPainter painter;
    if (!painter.begin(&printer))
        throw toolkit::Exception(texts.printNotStarted);
    PaintPages(painter, printer, document, pages, texts, [&] { return printer.newPage(); });
    // A print error may show only when the job is closed, so both the painter's result and the
    // printer's state are checked.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw toolkit::Exception(texts.printFailed);
}

} // namespace report
