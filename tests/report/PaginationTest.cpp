// Page breaking, page numbers and counts in one and two passes, the page limit, and the print
// events that change band heights and element tops while the report runs.
#include "ReportTestSupport.h"

#include "report/Pipeline.h"
#include "report/Report.h"
#include "toolkit/Exceptions.h"

#include <gtest/gtest.h>

using namespace report;
using testreport::FindText;
using testreport::PageTexts;

namespace {

// A 200 x 300 pt page with 10 pt margins, a 40 pt header and a 40 pt footer: exactly ten 20 pt
// rows fit on a page.
struct SmallReport {
    Report report;
    MemoryPipeline rows{{"N", "TEXT"}};
    SystemVariable* pageOfCount = nullptr;
    Label* summaryText = nullptr;

    explicit SmallReport(int count)
    {
        for (int i = 1; i <= count; ++i)
            rows.AddRecord({toolkit::Variant::Integer(i), toolkit::Variant::UString(QString("row %1").arg(i))});
        report.SetUnits(Unit::Points);
        report.SetPaperSize(QPageSize(QSizeF(200, 300), QPageSize::Point, "small", QPageSize::ExactMatch));
        report.SetMargins(10, 10, 10, 10);
        report.SetShowCancelDialog(false);
        report.Texts().pageOfCount = "Página %1 de %2";
        report.SetPipeline(&rows);
        report.Header().SetHeight(40);
        report.Header().AddLabel("title")->SetCaption("TITLE");
        auto* text = report.Detail().AddDBText("text");
        text->SetDataField("TEXT");
        text->SetBounds(0, 0, 100, 20);
        report.Detail().SetHeight(20);
        report.Footer().SetHeight(40);
        pageOfCount = report.Footer().AddSystemVariable("page");
        pageOfCount->SetKind(SystemVariableKind::PageNumberOfCount);
        pageOfCount->SetBounds(0, 0, 100, 20);
        summaryText = report.Summary().AddLabel("end");
        summaryText->SetCaption("END");
        summaryText->SetBounds(0, 0, 100, 30);
        report.Summary().SetHeight(30);
    }

    // Rows printed on each page, as "row i" texts.
    std::vector<int> RowsPerPage(const Document& document) const
    {
        std::vector<int> counts;
        for (int p = 0; p < document.PageCount(); ++p) {
            int n = 0;
            for (const QString& t : PageTexts(document, p))
                n += t.startsWith("row ");
            counts.push_back(n);
        }
        return counts;
    }
};

struct BreakCase {
    int rows;
    bool twoPass;
    std::vector<int> rowsPerPage;
    int summaryPage;             // 1-based
    QString firstFooter;         // footer of page 1
};

class PageBreaking : public ::testing::TestWithParam<BreakCase> {};

TEST_P(PageBreaking, FillsPagesAndNumbersThem)
{
    const BreakCase& c = GetParam();
    SmallReport r(c.rows);
    r.report.SetTwoPass(c.twoPass);
    auto document = r.report.Generate();

    EXPECT_EQ(r.RowsPerPage(*document), c.rowsPerPage);
    const int pages = document->PageCount();
    EXPECT_TRUE(FindText(*document, c.summaryPage - 1, "END").has_value());
    EXPECT_TRUE(FindText(*document, 0, c.firstFooter).has_value()) << PageTexts(*document, 0).join('|').toStdString();
    EXPECT_TRUE(FindText(*document, pages - 1, QString("Página %1 de %1").arg(pages)).has_value());
    // every row starts below the header and ends above the footer
    for (int p = 0; p < pages; ++p)
        for (const PageItem& item : document->PageAt(p).items)
            if (const auto* t = std::get_if<TextItem>(&item); t && t->text.startsWith("row ")) {
                EXPECT_GE(t->rect.top(), 50 - 0.01);
                EXPECT_LE(t->rect.bottom(), 250 + 0.01);
            }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageBreaking,
    ::testing::Values(
        // an empty pipeline still prints one page with its summary
        BreakCase{0, true, {0}, 1, "Página 1 de 1"},
        BreakCase{8, true, {8}, 1, "Página 1 de 1"},
        // a full page leaves no room for the summary, which moves to a page of its own
        BreakCase{10, true, {10, 0}, 2, "Página 1 de 2"},
        BreakCase{25, true, {10, 10, 5}, 3, "Página 1 de 3"},
        // in one pass the count is only what has been generated so far
        BreakCase{25, false, {10, 10, 5}, 3, "Página 1 de 1"}));

TEST(Pagination, EventsFireInBothPassesAndTheSecondKnowsTheCount)
{
    SmallReport r(25);
    r.report.SetTwoPass(true);
    int reportEvents = 0, detailBefore = 0, detailAfter = 0, lastRecord = 0;
    std::vector<std::pair<int, int>> footerSeen;  // (pass, count seen by the footer of page 1)
    r.report.BeforePrint = [&] { ++reportEvents; };
    r.report.Detail().BeforePrint = [&] { ++detailBefore; };
    r.report.Detail().AfterPrint = [&] { ++detailAfter; };
    r.rows.OnLast = [&] { ++lastRecord; };
    r.report.Footer().BeforePrint = [&] {
        if (r.report.PageNo() == 1)
            footerSeen.push_back({r.report.PassNumber(), r.report.AbsolutePageCount()});
    };
    auto document = r.report.Generate();

    EXPECT_EQ(reportEvents, 2);
    EXPECT_EQ(detailBefore, 50);
    EXPECT_EQ(detailAfter, 50);
    EXPECT_EQ(lastRecord, 2);
    EXPECT_EQ(footerSeen, (std::vector<std::pair<int, int>>{{1, 1}, {2, 3}}));
    EXPECT_EQ(document->PageCount(), 3);
    EXPECT_FALSE(r.report.Generating());
    EXPECT_EQ(r.report.PassNumber(), 0);
}

TEST(Pagination, PageLimitEndsGeneration)
{
    SmallReport r(50);
    r.report.SetTwoPass(true);
    r.report.SetPageLimit(2);
    bool lastFired = false;
    r.rows.OnLast = [&] { lastFired = true; };
    auto document = r.report.Generate();

    EXPECT_EQ(r.SmallReport::RowsPerPage(*document), (std::vector<int>{10, 10}));
    EXPECT_FALSE(FindText(*document, 1, "END").has_value());  // the data never ended
    EXPECT_FALSE(lastFired);
    EXPECT_TRUE(FindText(*document, 1, "Página 2 de 2").has_value());
    EXPECT_EQ(r.report.PageLimit(), 2);
}

// The trial balance sets the page limit to the page count read at the last record. The limit
// must neither drop the summary that needs one more page, nor stay behind for the next run.
TEST(Pagination, LimitSetAtLastRecordKeepsSummaryAndLastsOneRun)
{
    SmallReport r(20);  // two full pages: the summary needs a third
    r.report.SetTwoPass(true);
    r.rows.OnLast = [&] { r.report.SetPageLimit(r.pageOfCount->Text().section(' ', 3).toInt()); };
    auto first = r.report.Generate();
    EXPECT_EQ(r.RowsPerPage(*first), (std::vector<int>{10, 10, 0}));
    EXPECT_TRUE(FindText(*first, 2, "END").has_value());
    EXPECT_TRUE(FindText(*first, 0, "Página 1 de 3").has_value());
    EXPECT_EQ(r.report.PageLimit(), 0);

    for (int i = 21; i <= 35; ++i)
        r.rows.AddRecord({toolkit::Variant::Integer(i), toolkit::Variant::UString(QString("row %1").arg(i))});
    auto second = r.report.Generate();
    EXPECT_EQ(r.RowsPerPage(*second), (std::vector<int>{10, 10, 10, 5}));
    EXPECT_TRUE(FindText(*second, 3, "END").has_value());
}

// An element an event hides holds so for the page being made, and the layout is the design's
// again after the run.
TEST(Pagination, VisibilitySetByAHeaderEventHoldsForItsPage)
{
    SmallReport r(25);
    r.report.SetTwoPass(true);
    Element* title = r.report.Header().FindElement("title");
    r.report.Header().BeforePrint = [&] { title->SetVisible(r.report.PageNo() == 1); };
    auto document = r.report.Generate();
    ASSERT_EQ(document->PageCount(), 3);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(FindText(*document, p, "TITLE").has_value(), p == 0) << "page " << p + 1;
    EXPECT_TRUE(title->Visible());
}

TEST(Pagination, RowMovedToNextPageIsCountedOnThatPage)
{
    // rows of varying heights; a count kept in after-print must match the rows each footer sees
    SmallReport r(40);
    r.report.SetTwoPass(true);
    int onPage = 0;
    auto* count = r.report.Footer().AddVariable("count");
    count->SetBounds(120, 0, 40, 20);
    r.report.Header().AfterPrint = [&] { onPage = 0; };
    r.report.Detail().BeforePrint = [&] { r.report.Detail().SetHeight(15 + int(r.rows.FieldFloat("N")) % 7 * 3); };
    r.report.Detail().AfterPrint = [&] { ++onPage; };
    r.report.Footer().BeforePrint = [&] { count->SetValue(toolkit::Variant::Integer(onPage)); };
    auto document = r.report.Generate();

    const std::vector<int> rows = r.RowsPerPage(*document);
    ASSERT_GT(rows.size(), 2u);
    for (int p = 0; p < document->PageCount(); ++p) {
        const auto shown = FindText(*document, p, QString::number(rows[p]));
        ASSERT_TRUE(shown.has_value()) << "page " << p + 1;
        EXPECT_GE(shown->rect.left(), 130 - 0.01);
    }
}

// A row that does not fit moves to the next page; a page number in the row itself must then
// name the page it is printed on, in both passes' output.
TEST(Pagination, PageVariableInAFlowBandNamesThePageTheRowMovedTo)
{
    for (const bool twoPass : {false, true}) {
        SmallReport r(25);
        r.report.SetTwoPass(twoPass);
        auto* page = r.report.Detail().AddSystemVariable("rowPage");
        page->SetKind(SystemVariableKind::PageNumber);
        page->SetBounds(120, 0, 40, 20);
        auto document = r.report.Generate();

        ASSERT_EQ(document->PageCount(), 3);
        const std::vector<int> rows = r.RowsPerPage(*document);
        for (int p = 0; p < document->PageCount(); ++p) {
            QStringList numbers;
            for (const QString& text : PageTexts(*document, p))
                if (!text.startsWith("row ") && !text.startsWith("Página") && text != "TITLE" && text != "END")
                    numbers << text;
            EXPECT_EQ(numbers, QStringList(rows[p], QString::number(p + 1)))
                << "page " << p + 1 << (twoPass ? ", two passes" : ", one pass");
        }
    }
}

TEST(Pagination, CancelStopsTheRun)
{
    SmallReport r(100);
    r.report.SetTwoPass(true);
    r.report.Detail().AfterPrint = [&] {
        if (r.report.PassNumber() == 1 && r.rows.FieldFloat("N") == 30)
            r.report.Cancel();
    };
    auto document = r.report.Generate();
    EXPECT_TRUE(r.report.WasCancelled());
    EXPECT_EQ(r.report.PassNumber(), 0);
    // the next run starts afresh
    r.report.Detail().AfterPrint = nullptr;
    document = r.report.Generate();
    EXPECT_FALSE(r.report.WasCancelled());
    EXPECT_EQ(document->PageCount(), 11);
}

TEST(Pagination, EventErrorPropagatesAndLeavesReportUsable)
{
    SmallReport r(25);
    r.report.Detail().BeforePrint = [&] {
        if (r.rows.FieldFloat("N") == 15)
            throw toolkit::Exception("ORA-01722: invalid number");
    };
    EXPECT_THROW(r.report.Generate(), toolkit::Exception);
    EXPECT_FALSE(r.report.Generating());
    r.report.Detail().BeforePrint = nullptr;
    EXPECT_EQ(r.report.Generate()->PageCount(), 3);
}

TEST(Pagination, WordWrapStretchesTheDetailBand)
{
    SmallReport r(0);
    const QString longText =
        "Lançamento sem contrapartida na conta 1.1.01.001 do dia 05/03/2024 documento 12345 "
        "espécie NF valor divergente do total das parcelas informadas no documento fiscal";
    for (int i = 1; i <= 12; ++i)
        r.rows.AddRecord({toolkit::Variant::Integer(i), toolkit::Variant::UString(i % 4 == 0 ? longText : "short")});
    auto* text = static_cast<DBText*>(r.report.Detail().FindElement("text"));
    text->SetWordWrap(true);
    text->SetStretch(true);
    text->SetBounds(0, 2, 120, 10);
    r.report.Detail().SetHeight(14);
    auto* n = r.report.Detail().AddDBText("n");
    n->SetDataField("N");
    n->SetBounds(150, 2, 20, 10);
    auto document = r.report.Generate();

    const double lineHeight = LineHeight(text->Font());
    const QStringList lines = WrapText(text->Font(), longText, 120);
    ASSERT_GE(lines.size(), 4);
    for (const QString& line : lines)
        EXPECT_LE(TextWidth(text->Font(), line), 120.01) << line.toStdString();
    EXPECT_EQ(lines.join(' ').simplified(), longText.simplified());

    // every row starts where the previous one ended: 14 pt, or its wrapped lines plus the top
    std::vector<std::pair<int, double>> tops;  // (page, top of the row number)
    for (int p = 0; p < document->PageCount(); ++p)
        for (int i = 1; i <= 12; ++i)
            if (auto t = FindText(*document, p, QString::number(i)))
                tops.push_back({p, t->rect.top()});
    ASSERT_EQ(tops.size(), 12u);
    const double stretched = 2 + lines.size() * lineHeight;
    for (int i = 1; i < 12; ++i) {
        if (tops[i].first != tops[i - 1].first) {
            EXPECT_NEAR(tops[i].second, 52, 0.01);  // first row under the header of a new page
            continue;
        }
        const double previousHeight = i % 4 == 0 ? stretched : 14;  // row i is N = i
        EXPECT_NEAR(tops[i].second - tops[i - 1].second, previousHeight, 0.01) << "row " << i + 1;
    }
    // a stretched row is never split: all its lines are on the page of its number
    for (int p = 0; p < document->PageCount(); ++p) {
        int parts = 0;
        for (const QString& line : lines)
            parts += FindText(*document, p, line).has_value();
        EXPECT_TRUE(parts == 0 || parts == lines.size()) << "page " << p + 1;
    }
}

TEST(Pagination, WordWrapWithoutStretchKeepsToItsBox)
{
    SmallReport r(0);
    const QString longText =
        "Os dados deste relatório podem estar inconsistentes, pois houve liberação de fechamento nos dias "
        "01/03/2024, 02/03/2024, 03/03/2024, 04/03/2024, 05/03/2024 que ainda não foram reprocessadas.";
    r.rows.AddRecord({toolkit::Variant::Integer(1), toolkit::Variant::UString(longText)});
    auto* text = static_cast<DBText*>(r.report.Detail().FindElement("text"));
    text->SetWordWrap(true);
    text->SetStretch(false);
    const double lineHeight = LineHeight(text->Font());
    text->SetBounds(0, 2, 120, 2.5 * lineHeight);  // room for two lines
    r.report.Detail().SetHeight(40);
    auto document = r.report.Generate();

    const QStringList lines = WrapText(text->Font(), longText, 120);
    ASSERT_GT(lines.size(), 2);
    EXPECT_TRUE(FindText(*document, 0, lines[0]).has_value());
    EXPECT_TRUE(FindText(*document, 0, lines[1]).has_value());
    for (int i = 2; i < lines.size(); ++i)
        EXPECT_FALSE(FindText(*document, 0, lines[i]).has_value()) << "line " << i + 1 << " printed outside its box";
}

TEST(Pagination, ElementsAddedByAnEventDoNotShiftWhatIsRestored)
{
    SmallReport r(3);
    auto* text = r.report.Detail().FindElement("text");
    bool added = false;
    r.report.BeforePrint = [&] {
        if (!added) {  // a header element appears during the first pass only
            added = true;
            r.report.Header().AddLabel("late")->SetBounds(50, 30, 10, 5);
        }
    };
    r.report.Detail().BeforePrint = [&] { text->SetTop(7); };
    r.report.Generate();
    EXPECT_EQ(text->BoundsPoints(), QRectF(0, 0, 100, 20));  // the detail text gets its own layout back
    EXPECT_EQ(r.report.Header().FindElement("late")->BoundsPoints(), QRectF(50, 30, 10, 5));
}

} // namespace
