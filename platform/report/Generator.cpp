/*
 * Paginates a report: each pass walks the pipeline, lays out bands from top to bottom and closes a
 * page when the next band does not fit. Run drives the passes, RunPass the records, and
 * PrintFlowBand calls EndPage and StartPage at a break. The passes share y_, the body limits and
 * the stop flags, and StartPage must set up the page before a flow band prints. With a null
 * document_ events and layout still run, so pages are counted, but Emit stores nothing.
 */
#include "report/Generator.h"

#include "report/Band.h"
#include "report/Pipeline.h"
#include "report/Progress.h"

#include <utility>

namespace report {

namespace {
constexpr double kTolerance = 0.01;  // points: rounding of lengths given in other units
}

Generator::Generator(Report& report, GenerationProgress* progress)
    : report_(report), progress_(progress), pageLimit_(report.PageLimit())
{
    state_.printDateTime = toolkit::Now();
}

std::shared_ptr<Document> Generator::Run()
{
    auto document = std::make_shared<Document>(report_.PaperSize(), report_.Orientation(), report_.DocumentName());
    const Snapshot start = Take();
    // Puts the report's geometry back on every way out of Run, including an exception thrown by an
    // event. It refers to `start`, which is declared first and so outlives it.
    struct RestoreAtEnd {
        Generator& g;
        const Snapshot& s;
        ~RestoreAtEnd() { g.Restore(s); }
    } restoreAtEnd{*this, start};
    const int passes = report_.TwoPass() ? 2 : 1;
    for (int pass = 1; pass <= passes && !state_.cancelled; ++pass) {
        if (pass > 1)
            Restore(start);
        state_.pass = pass;
        state_.pageNo = 0;
        // Set afresh for each pass, so a limit changed during the first pass does not carry over
        // into the second.
        state_.pageLimit = pageLimit_;
        if (report_.BeforePrint)
            report_.BeforePrint();
        // Only the last planned pass gets the document; a two-pass run cancelled in its first pass
        // therefore returns no pages.
        RunPass(pass == passes ? document.get() : nullptr);
        // Stored after the first pass, so the second can already use the total on its first page.
        if (pass == 1)
            state_.knownPageCount = state_.pageNo;
    }
    return document;
}

Generator::Snapshot Generator::Take() const
{
    Snapshot snapshot;
    for (const Band* band : std::as_const(report_).Bands()) {
        snapshot.bands.push_back({band->HeightPoints(), band->Visible()});
        auto& elements = snapshot.elements.emplace_back();
        for (const auto& element : band->Elements())
            elements.push_back({element->BoundsPoints(), element->Visible()});
    }
    return snapshot;
}

void Generator::Restore(const Snapshot& snapshot)
{
    size_t b = 0;
    // Saved values are matched by position, so the order of bands and of their original elements
    // must not change during a run.
    for (Band* band : report_.Bands()) {
        band->SetHeightPoints(snapshot.bands[b].first);
        band->SetVisible(snapshot.bands[b].second);
        // Elements an event added to a band come after the ones it had and keep what they have.
        const auto& saved = snapshot.elements[b];
        size_t e = 0;
        for (const auto& element : band->Elements()) {
            if (e >= saved.size())
                break;
            element->SetBoundsPoints(saved[e].first);
            element->SetVisible(saved[e].second);
            ++e;
        }
        ++b;
    }
}

void Generator::RunPass(Document* document)
{
    document_ = document;
    pageOpen_ = false;
    stopped_ = false;
    DataPipeline* pipeline = report_.Pipeline();
    // Comes before StartPage so that the first header already sees the first record.
    if (pipeline)
        pipeline->First();
    if (!StartPage(false))
        return;
    if (pipeline) {
        while (!stopped_ && !pipeline->Eof()) {
            PrintFlowBand(report_.Detail(), false);
            if (stopped_)
                break;
            pipeline->Next();
            if (pipeline->Eof() && pipeline->OnLast)
                pipeline->OnLast();
            if (progress_)
                progress_->RecordDone();
            CheckCancel();
        }
    }
    // The summary may exceed the page limit: with a limit of 3 and a full third page it goes on
    // page 4. If the rows themselves hit the limit, stopped_ is set and the summary is left out.
    if (!stopped_)
        PrintFlowBand(report_.Summary(), true);
    // After a refused page the previous one is already closed, and this check keeps its footer
    // from printing twice. A cancelled run still has its page open and gets the footer.
    if (pageOpen_)
        EndPage();
}

void Generator::CheckCancel()
{
    // stopped_ ends the current pass and is reset by the next; cancelled also keeps Run from
    // starting another pass.
    if (state_.cancelRequested) {
        state_.cancelled = true;
        stopped_ = true;
    }
}

bool Generator::StartPage(bool ignoreLimit)
{
    // A limit of 0 or less means no limit. The test precedes the increment, so a limit of 3 lets
    // pages 1 to 3 start and refuses the fourth.
    if (!ignoreLimit && state_.pageLimit > 0 && state_.pageNo >= state_.pageLimit) {
        stopped_ = true;
        return false;
    }
    ++state_.pageNo;
    if (document_)
        document_->AddPage();
    pageOpen_ = true;
    const QSizeF size = report_.PageSizePoints();
    const QMarginsF margins = report_.MarginsPoints();
    y_ = margins.top();
    bodyBottom_ = size.height() - margins.bottom();
    // Room for the footer is reserved before any row prints: a page 842 high with a bottom margin
    // of 36 and a footer of 20 leaves a body ending at 786.
    if (report_.Footer().Visible())
        bodyBottom_ -= report_.Footer().HeightPoints();
    if (progress_)
        progress_->PageStarted(state_.pageNo);
    PrintPageBand(report_.Header(), false);
    // Taken after the header has moved y_, so y_ equal to bodyTop_ means that no flow band has
    // used space on this page yet.
    bodyTop_ = y_;
    CheckCancel();
    return true;
}

void Generator::EndPage()
{
    PrintPageBand(report_.Footer(), true);
    pageOpen_ = false;
}

void Generator::PrintPageBand(Band& band, bool atBottom)
{
    if (band.BeforePrint)
        band.BeforePrint();
    if (band.Visible()) {
        std::vector<PageItem> items;
        // Laid out in a counting pass too, because the height moves y_ and so decides the page
        // breaks.
        const double height = band.Layout(document_, items);
        const double top = atBottom
                               ? report_.PageSizePoints().height() - report_.MarginsPoints().bottom() - height
                               : y_;
        Emit(items, top);
        if (!atBottom)
            y_ += height;
    }
    if (band.AfterPrint)
        band.AfterPrint();
}

// The band's before-print runs once, where the band would start; its after-print once the band
// has its final page, so totals kept in after-print always belong to the page the row is on.
void Generator::PrintFlowBand(Band& band, bool ignoreLimit)
{
    if (band.BeforePrint)
        band.BeforePrint();
    if (!band.Visible())
        return;
    std::vector<PageItem> items;
    double height = band.Layout(document_, items);
    // With the body ending at 786 and y_ at 770, a height of 16.005 still fits within the
    // tolerance, while 17 breaks. The second test lets a band taller than the body print on a
    // fresh page instead of leaving that page blank.
    if (y_ + height > bodyBottom_ + kTolerance && y_ > bodyTop_ + kTolerance) {
        EndPage();
        // When the limit refuses the page, the band is dropped without its after-print, so totals
        // kept there do not include the unprinted row.
        if (!StartPage(ignoreLimit))
            return;
        if (document_)  // page variables in the band now name the new page
            height = band.Layout(document_, items);
    }
    Emit(items, y_);
    y_ += height;
    if (band.AfterPrint)
        band.AfterPrint();
    CheckCancel();
}

void Generator::Emit(std::vector<PageItem>& items, double top)
{
    if (!document_ || items.empty())
        return;
    const double left = report_.MarginsPoints().left();
    Page& page = document_->LastPage();
    // Item positions are relative to the band; the shift makes them page positions. The items are
    // moved out, so the caller must not use their contents afterwards.
    for (PageItem& item : items) {
        std::visit(
            [&](auto& it) {
                using T = std::decay_t<decltype(it)>;
                if constexpr (std::is_same_v<T, TextItem>)
                    it.rect.translate(left, top);
                else if constexpr (std::is_same_v<T, LineItem>)
                    it.line.translate(left, top);
                else
                    it.target.translate(left, top);
            },
            item);
        page.items.push_back(std::move(item));
    }
}

} // namespace report
