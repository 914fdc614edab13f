// The paginator: runs the pipeline through the bands, decides page breaks and fires the print
// events, in one or two passes, building the display lists of the last pass.
#pragma once

#include "report/DisplayList.h"
#include "report/Report.h"

#include <QRectF>
#include <memory>
#include <vector>

namespace report {

class Band;
class GenerationProgress;

class Generator {
public:
    // Takes the report's page limit and the print time as the run's.
    Generator(Report& report, GenerationProgress* progress);
    // The pages of the last pass (as far as it got when cancelled or stopped by the page limit).
    std::shared_ptr<Document> Run();
    RunState& State() { return state_; }

private:
    void RunPass(Document* document);
    bool StartPage(bool ignoreLimit);
    void EndPage();
    void PrintFlowBand(Band& band, bool ignoreLimit);
    void PrintPageBand(Band& band, bool atBottom);
    void Emit(std::vector<PageItem>& items, double top);
    void CheckCancel();

    // Geometry and visibility of every band and element as the run found them: each pass starts
    // from it, so the second pass lays out exactly what the first one counted, and a run leaves
    // the report as it found it, so the next run gives the same pages.
    struct Snapshot {
        std::vector<std::pair<double, bool>> bands;
        std::vector<std::vector<std::pair<QRectF, bool>>> elements;  // per band, in band order
    };
    Snapshot Take() const;
    void Restore(const Snapshot& snapshot);

    Report& report_;
    GenerationProgress* progress_;
    const int pageLimit_;  // as set outside the run: each pass starts from it
    RunState state_;
    Document* document_ = nullptr;  // null in a counting pass
    bool pageOpen_ = false;
    bool stopped_ = false;
    double y_ = 0;           // next free position on the page, points
    double bodyTop_ = 0;     // below the header
    double bodyBottom_ = 0;  // above the footer
};

} // namespace report
