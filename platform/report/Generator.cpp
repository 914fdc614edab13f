#include "report/Generator.h"

#include "report/Band.h"
#include "report/Pipeline.h"
#include "report/Progress.h"
#include "report/Report.h"

namespace report {

namespace {
constexpr double kTolerance = 0.01;  // points: rounding of lengths given in other units
}

Generator::Generator(Report& report, GenerationProgress* progress) : report_(report), progress_(progress) {}

std::shared_ptr<Document> Generator::Run()
{
    auto document = std::make_shared<Document>(report_.paperSize_, report_.orientation_, report_.documentName_);
    const Snapshot start = Take();
    struct RestoreAtEnd {
        Generator& g;
        const Snapshot& s;
        ~RestoreAtEnd() { g.Restore(s); }
    } restoreAtEnd{*this, start};
    const int passes = report_.twoPass_ ? 2 : 1;
    for (int pass = 1; pass <= passes && !report_.cancelled_; ++pass) {
        if (pass > 1)
            Restore(start);
        report_.pass_ = pass;
        report_.pageNo_ = 0;
        report_.runPageLimit_ = report_.pageLimit_;
        if (report_.BeforePrint)
            report_.BeforePrint();
        RunPass(pass == passes ? document.get() : nullptr);
        if (pass == 1)
            report_.knownPageCount_ = report_.pageNo_;
    }
    return document;
}

Generator::Snapshot Generator::Take() const
{
    Snapshot snapshot;
    for (const Band* band : {&report_.header_, &report_.detail_, &report_.footer_, &report_.summary_}) {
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
    for (Band* band : {&report_.header_, &report_.detail_, &report_.footer_, &report_.summary_}) {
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
    DataPipeline* pipeline = report_.pipeline_;
    if (pipeline)
        pipeline->First();
    if (!StartPage(false))
        return;
    if (pipeline) {
        while (!stopped_ && !pipeline->Eof()) {
            PrintFlowBand(report_.detail_, false);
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
    if (!stopped_)
        PrintFlowBand(report_.summary_, true);
    if (pageOpen_)
        EndPage();
}

void Generator::CheckCancel()
{
    if (report_.cancelRequested_) {
        report_.cancelled_ = true;
        stopped_ = true;
    }
}

bool Generator::StartPage(bool ignoreLimit)
{
    if (!ignoreLimit && report_.runPageLimit_ > 0 && report_.pageNo_ >= report_.runPageLimit_) {
        stopped_ = true;
        return false;
    }
    ++report_.pageNo_;
    if (document_)
        document_->AddPage();
    pageOpen_ = true;
    const QSizeF size = report_.PageSizePoints();
    const QMarginsF margins = report_.margins_;
    y_ = margins.top();
    bodyBottom_ = size.height() - margins.bottom();
    if (report_.footer_.Visible())
        bodyBottom_ -= report_.footer_.HeightPoints();
    if (progress_)
        progress_->PageStarted(report_.pageNo_);
    PrintPageBand(report_.header_, false);
    bodyTop_ = y_;
    CheckCancel();
    return true;
}

void Generator::EndPage()
{
    PrintPageBand(report_.footer_, true);
    pageOpen_ = false;
}

void Generator::PrintPageBand(Band& band, bool atBottom)
{
    if (band.BeforePrint)
        band.BeforePrint();
    if (band.Visible()) {
        std::vector<PageItem> items;
        const double height = band.Layout(document_, items);
        const double top = atBottom
                               ? report_.PageSizePoints().height() - report_.margins_.bottom() - height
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
    if (y_ + height > bodyBottom_ + kTolerance && y_ > bodyTop_ + kTolerance) {
        EndPage();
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
    const double left = report_.margins_.left();
    Page& page = document_->LastPage();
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
