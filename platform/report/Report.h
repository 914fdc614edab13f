// A banded report: page set-up, data pipeline, bands with their elements, print events, the run
// settings (passes, page limit, device, output file) and the run that sends the pages to a device.
#pragma once

#include "report/Band.h"
#include "report/DisplayList.h"
#include "report/Units.h"
#include "toolkit/DateTime.h"
#include "toolkit/FileErrors.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <array>
#include <functional>
#include <memory>

class QPrinter;

namespace report {

class DataPipeline;

enum class DeviceType { Screen, Printer, PdfFile };

// "Screen", "Printer", "PDFFile"; names compare without regard to case.
QString DeviceTypeName(DeviceType type);
DeviceType DeviceTypeFromName(const QString& name);  // toolkit::Exception for an unknown name

// Where the screen device's pages go: the viewer widget attaches itself as one.
class ScreenDevice {
public:
    virtual ~ScreenDevice() = default;
    // Called when generation for the screen starts, per page started, and with the pages at the end
    // (null when generation failed).
    virtual void GenerationStarted() = 0;
    virtual void PageGenerated(int pageCount) = 0;
    virtual void ReceivePages(std::shared_ptr<const Document> pages, bool cancelled) = 0;
    // The report is being destroyed.
    virtual void ReportDestroyed() = 0;
};

// The texts the engine shows while it works: the progress dialog, the viewer's status, the
// page-of-count variable and the errors of a run and of its output. The program sets them in its
// own language.
struct ReportTexts {
    QString generating = QStringLiteral("Generating report...");
    QString generatingPage = QStringLiteral("Generating page %1...");  // %1: pages so far
    QString pageOfCount = QStringLiteral("Page %1 of %2");             // %1: page, %2: page count
    QString cancelled = QStringLiteral("Generation cancelled");
    QString cancel = QStringLiteral("Cancel");

    QString alreadyGenerating = QStringLiteral("The report is being generated already");
    QString noViewer = QStringLiteral("The report has no viewer");
    QString noOutputFile = QStringLiteral("No output file was given for the report");
    QString cannotWriteFile = QStringLiteral("Could not write the file \"%1\": %2");  // %1: file, %2: why
    QString pdfNotStarted = QStringLiteral("the PDF could not be started");
    QString pageNotStarted = QStringLiteral("Could not start a new page");
    QString printNotStarted = QStringLiteral("Could not start printing");
    QString printFailed = QStringLiteral("Printing failed");
    toolkit::FileErrorTexts fileErrors;  // why an output file could not be written
};

// The state of a run: owned by the generator that runs it, read through the report while it runs.
struct RunState {
    int pass = 0;            // 1 or 2
    int pageNo = 0;          // the page being generated, from 1
    int knownPageCount = 0;  // the page count of the first pass
    int pageLimit = 0;       // this pass's limit (0 = none)
    toolkit::TDateTime printDateTime = 0;
    bool cancelRequested = false;
    bool cancelled = false;
};

struct PdfSettings {
    QString Title;           // the document name when empty
    QString Creator;
    bool OpenAfterWrite = false;  // hand the written file to the desktop's PDF viewer
};

class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // ---- Page set-up (lengths in the report's units, inches unless changed) --------------------
    Unit Units() const { return units_; }
    void SetUnits(Unit units) { units_ = units; }
    const QPageSize& PaperSize() const { return paperSize_; }
    void SetPaperSize(const QPageSize& size) { paperSize_ = size; }
    QPageLayout::Orientation Orientation() const { return orientation_; }
    void SetOrientation(QPageLayout::Orientation orientation) { orientation_ = orientation; }
    void SetMargins(double top, double left, double bottom, double right);
    double MarginTop() const { return FromPoints(margins_.top(), units_); }
    double MarginLeft() const { return FromPoints(margins_.left(), units_); }
    double MarginBottom() const { return FromPoints(margins_.bottom(), units_); }
    double MarginRight() const { return FromPoints(margins_.right(), units_); }
    QMarginsF MarginsPoints() const { return margins_; }
    QSizeF PageSizePoints() const;     // oriented paper
    double PrintableWidth() const;     // between the side margins, report units
    const QString& DocumentName() const { return documentName_; }
    void SetDocumentName(const QString& name) { documentName_ = name; }

    // ---- Data and bands ------------------------------------------------------------------------
    DataPipeline* Pipeline() const { return pipeline_; }
    void SetPipeline(DataPipeline* pipeline) { pipeline_ = pipeline; }
    Band& Header() { return header_; }
    Band& Detail() { return detail_; }
    Band& Footer() { return footer_; }
    Band& Summary() { return summary_; }
    // Every band, in the order above.
    std::array<Band*, 4> Bands() { return {&header_, &detail_, &footer_, &summary_}; }
    std::array<const Band*, 4> Bands() const { return {&header_, &detail_, &footer_, &summary_}; }
    Element* FindElement(const QString& name) const;

    // ---- Run settings --------------------------------------------------------------------------
    // Two passes: the first counts the pages, so the page count is final in the second. Every
    // event fires in both passes. Heights, tops and visibility changed by events hold for the
    // pass: each pass, and the next run, start from the layout the run was started with.
    bool TwoPass() const { return twoPass_; }
    void SetTwoPass(bool on) { twoPass_ = on; }
    // No page beyond the limit is started for the data (0 = none). Set during a run (e.g. by a
    // pipeline's last-record event) it holds for that pass only; the next pass and the next run
    // start from the value set outside a run. The summary band, once every record has printed,
    // is not cut off by the limit.
    int PageLimit() const;
    void SetPageLimit(int pages);
    // Keep the pages of the last run for re-output (the viewer holds its own copy anyway).
    bool CachePages() const { return cachePages_; }
    void SetCachePages(bool on) { cachePages_ = on; }

    DeviceType Device() const { return device_; }
    void SetDeviceType(DeviceType device) { device_ = device; }
    void SetDeviceType(const QString& name) { device_ = DeviceTypeFromName(name); }
    QString DeviceTypeText() const { return DeviceTypeName(device_); }
    // Output file of the PDF device.
    const QString& TextFileName() const { return textFileName_; }
    void SetTextFileName(const QString& fileName) { textFileName_ = fileName; }
    bool ShowPrintDialog() const { return showPrintDialog_; }
    void SetShowPrintDialog(bool on) { showPrintDialog_ = on; }
    // Progress dialog with a cancel button, shown when generation takes longer than half a second.
    bool ShowCancelDialog() const { return showCancelDialog_; }
    void SetShowCancelDialog(bool on) { showCancelDialog_ = on; }
    ReportTexts& Texts() { return texts_; }
    const ReportTexts& Texts() const { return texts_; }
    PdfSettings& Pdf() { return pdf_; }
    const PdfSettings& Pdf() const { return pdf_; }
    // The printer of the printer device; created on first use.
    QPrinter& Printer();

    // The clock, in milliseconds, that the progress dialog measures a run by; a steady clock when
    // empty.
    std::function<qint64()> ProgressClock;

    // ---- Events ----------------------------------------------------------------------------------
    std::function<void()> BeforePrint;  // before each pass
    std::function<void()> AfterPrint;   // once the pages have gone to the device

    // ---- State while generating --------------------------------------------------------------
    bool Generating() const { return run_ != nullptr; }
    // The run's state while it runs; after it, the last run's (outside any pass).
    const RunState& Run() const { return run_ ? *run_ : lastRun_; }
    int PassNumber() const { return Run().pass; }  // 1 or 2; 0 outside a run
    bool SecondPass() const { return PassNumber() == 2; }
    int PageNo() const { return Run().pageNo; }  // the page being generated, from 1
    int AbsolutePageNo() const { return PageNo(); }
    // The final page count in the second pass; the pages so far in a first or only pass.
    int AbsolutePageCount() const;
    toolkit::TDateTime PrintDateTime() const { return Run().printDateTime; }
    // Stops the run at the next band (also the progress dialog's cancel button).
    void Cancel()
    {
        if (run_)
            run_->cancelRequested = true;
    }
    bool WasCancelled() const { return Run().cancelled; }

    // ---- Output --------------------------------------------------------------------------------
    // Generates the report and sends it to the device of DeviceType: the attached screen device,
    // the printer (with the print dialog when ShowPrintDialog), or the PDF file TextFileName.
    // Nothing is printed or written when the user cancels; failures throw toolkit::Exception.
    void Print();
    // Generates the pages without output.
    std::shared_ptr<const Document> Generate();
    // The pages of the last run (kept while CachePages or shown by a viewer).
    std::shared_ptr<const Document> Pages() const { return pages_; }
    // Prints the pages already generated (generating them when there are none, or again when the
    // print dialog changed the paper): the viewer's print.
    void PrintPages();

    ScreenDevice* Screen() const { return screen_; }
    // A screen replaced by another is told so, as if the report were gone for it.
    void SetScreenDevice(ScreenDevice* screen)
    {
        if (screen_ && screen_ != screen)
            screen_->ReportDestroyed();
        screen_ = screen;
    }

private:
    bool RunPrintDialog(int pageCount);
    bool AdoptPrinterPaper();

    Unit units_ = Unit::Inches;
    QPageSize paperSize_{QPageSize::A4};
    QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
    QMarginsF margins_{18, 18, 18, 18};  // points (left, top, right, bottom)
    QString documentName_ = QStringLiteral("Report");

    DataPipeline* pipeline_ = nullptr;
    Band header_;
    Band detail_;
    Band footer_;
    Band summary_;

    bool twoPass_ = false;
    int pageLimit_ = 0;
    bool cachePages_ = true;
    DeviceType device_ = DeviceType::Screen;
    QString textFileName_;
    bool showPrintDialog_ = true;
    bool showCancelDialog_ = true;
    ReportTexts texts_;
    PdfSettings pdf_;
    std::unique_ptr<QPrinter> printer_;
    ScreenDevice* screen_ = nullptr;

    RunState* run_ = nullptr;  // the running generator's, while it runs
    RunState lastRun_;
    std::shared_ptr<const Document> pages_;
};

} // namespace report
