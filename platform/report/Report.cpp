/*
 * Runs a banded report and sends its pages to the screen device, a printer or a PDF file. Print
 * and PrintPages take their pages from Generate, which points run_ at the generator's state while
 * it works, so questions about page number, limit or cancelling are answered from the live run and
 * afterwards from lastRun_. Print generates afresh, while PrintPages reuses pages_ unless there
 * are none or the paper changed. For a printer, the dialog comes before any layout, because its
 * paper choice decides the page size.
 */
#include "report/Report.h"

#include "report/Devices.h"
#include "report/Generator.h"
#include "report/Pipeline.h"
#include "report/Progress.h"
#include "toolkit/Exceptions.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

namespace report {

QString DeviceTypeName(DeviceType type)
{
    switch (type) {
    case DeviceType::Screen: return QStringLiteral("Screen");
    case DeviceType::Printer: return QStringLiteral("Printer");
    case DeviceType::PdfFile: return QStringLiteral("PDFFile");
    }
    return QString();
}

// Compares against the texts of DeviceTypeName, so a new device type must be added both there and
// to this list; "pdffile" gives PdfFile.
DeviceType DeviceTypeFromName(const QString& name)
{
    for (DeviceType type : {DeviceType::Screen, DeviceType::Printer, DeviceType::PdfFile})
        if (name.compare(DeviceTypeName(type), Qt::CaseInsensitive) == 0)
            return type;
    throw toolkit::Exception(QStringLiteral("Unknown report device type '%1'").arg(name));
}

Report::Report()
    : header_(*this, BandKind::Header),
      detail_(*this, BandKind::Detail),
      footer_(*this, BandKind::Footer),
      summary_(*this, BandKind::Summary)
{
}

Report::~Report()
{
    // The screen holds a pointer back to this report and has to drop it now.
    if (screen_)
        screen_->ReportDestroyed();
}

void Report::SetMargins(double top, double left, double bottom, double right)
{
    // QMarginsF takes left, top, right, bottom, unlike this method's parameters. The values are
    // stored in points, so a later SetUnits changes how they read and not their size: 0.5 inch is
    // kept as 36.
    margins_ = QMarginsF(ToPoints(left, units_), ToPoints(top, units_), ToPoints(right, units_),
                         ToPoints(bottom, units_));
}

QSizeF Report::PageSizePoints() const
{
    return PaperSizePoints(paperSize_, orientation_);
}

double Report::PrintableWidth() const
{
    return FromPoints(PageSizePoints().width() - margins_.left() - margins_.right(), units_);
}

Element* Report::FindElement(const QString& name) const
{
    // Bands are searched in the order header, detail, footer, summary, and the first match wins
    // when a name occurs twice.
    for (const Band* band : Bands())
        if (Element* element = band->FindElement(name))
            return element;
    return nullptr;
}

int Report::PageLimit() const { return run_ ? run_->pageLimit : pageLimit_; }

void Report::SetPageLimit(int pages)
{
    (run_ ? run_->pageLimit : pageLimit_) = qMax(0, pages);
}

// In the second pass the first pass's count is used, but never less than the current page: with 5
// counted, page 6 reports 6 pages.
int Report::AbsolutePageCount() const
{
    const RunState& run = Run();
    return run.pass == 2 ? qMax(run.knownPageCount, run.pageNo) : run.pageNo;
}

QPrinter& Report::Printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

std::shared_ptr<const Document> Report::Generate()
{
    // There is a single run_ pointer, so a call from within a run, such as from an event, is
    // refused.
    if (run_)
        throw toolkit::Exception(texts_.alreadyGenerating);
    GenerationProgress progress(*this, pipeline_ ? pipeline_->RecordCount() : -1, twoPass_ ? 2 : 1);
    Generator generator(*this, &progress);
    // The report answers its run-time questions from the generator's state while it runs.
    struct Attach {
        // Declared after the generator and so destroyed before it, also on an exception: the state
        // is still alive when it is copied, and run_ never points to a dead generator.
        Report& r;
        const RunState& state;
        Attach(Report& report, RunState& s) : r(report), state(s) { r.run_ = &s; }
        ~Attach()
        {
            // The copy keeps the page number and the cancelled flag readable after the run; pass 0
            // marks that no run is active.
            r.lastRun_ = state;
            r.lastRun_.pass = 0;
            r.run_ = nullptr;
        }
    } attach(*this, generator.State());

    if (screen_ && device_ == DeviceType::Screen)
        screen_->GenerationStarted();
    std::shared_ptr<const Document> document = generator.Run();
    // Reached only when the run did not throw, so a failed run leaves the earlier pages in place.
    pages_ = document;
    return document;
}

void Report::Print()
{
    switch (device_) {
    case DeviceType::Screen: {
        if (!screen_)
            throw toolkit::Exception(texts_.noViewer);
        std::shared_ptr<const Document> document;
        try {
            document = Generate();
        } catch (...) {
            // The screen was told that generation started, so it gets null pages to end that state
            // before the error goes on.
            screen_->ReceivePages(nullptr, false);
            throw;
        }
        screen_->ReceivePages(document, WasCancelled());
        break;
    }
    case DeviceType::Printer: {
        if (showPrintDialog_) {
            // The page count is not known before generating, hence 0.
            if (!RunPrintDialog(0))
                return;
            AdoptPrinterPaper();
        }
        auto document = Generate();
        if (!WasCancelled())
            PrintDocument(*document, Printer(), texts_);
        if (showPrintDialog_)
            Printer().setPageRanges(QPageRanges());  // the range chosen in the dialog was for this print
        break;
    }
    case DeviceType::PdfFile: {
        if (textFileName_.isEmpty())
            throw toolkit::Exception(texts_.noOutputFile);
        auto document = Generate();
        if (!WasCancelled())
            WritePdf(*document, textFileName_, pdf_, texts_);
        break;
    }
    }
    // Only the report's own reference is dropped; for the screen device the pages stay whatever
    // cachePages_ says.
    if (!cachePages_ && !(device_ == DeviceType::Screen))
        pages_.reset();
    if (AfterPrint)
        AfterPrint();
}

void Report::PrintPages()
{
    std::shared_ptr<const Document> document = pages_;
    if (showPrintDialog_) {
        if (!RunPrintDialog(document ? document->PageCount() : 0))
            return;
        if (AdoptPrinterPaper())
            document.reset();  // other paper: lay the report out again
    }
    if (!document) {
        const DeviceType device = device_;
        // Generate notifies the screen only when the device is Screen, so the switch keeps the
        // viewer out of it. Both the failure and the normal path put the old device back.
        device_ = DeviceType::Printer;  // no screen updates for this run
        try {
            document = Generate();
        } catch (...) {
            device_ = device;
            throw;
        }
        device_ = device;
        if (WasCancelled())
            return;
    }
    PrintDocument(*document, Printer(), texts_);
    if (showPrintDialog_)
        Printer().setPageRanges(QPageRanges());
}

bool Report::RunPrintDialog(int pageCount)
{
    QPrinter& printer = Printer();
    // An empty document carries the report's paper and orientation to the printer, so the dialog
    // opens with them.
    ApplyPageLayout(Document(paperSize_, orientation_, documentName_), printer);
    printer.setPageRanges(QPageRanges());
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // With no known page count, 9999 serves as the upper bound for the page range.
    dialog.setMinMax(1, pageCount > 0 ? pageCount : 9999);
    return dialog.exec() == QDialog::Accepted;
}

// The user may have picked other paper in the print dialog; the report then takes it.
bool Report::AdoptPrinterPaper()
{
    const QPageLayout layout = Printer().pageLayout();
    // Equivalent sizes count as the same paper even under another name, which spares PrintPages a
    // needless new layout.
    if (layout.pageSize().isEquivalentTo(paperSize_) && layout.orientation() == orientation_)
        return false;
    paperSize_ = layout.pageSize();
    orientation_ = layout.orientation();
    return true;
}

} // namespace report
