// The trial balance's use of the engine: rows of the first levels spaced by print events, page
// numbers continuing an accounting book, the page limit set at the last record, a header element
// shown on the first page only, and a second pipeline read by header elements.
#include "ReportTestSupport.h"
#include "TrialBalanceLayout.h"

#include "report/Units.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace report;
using testreport::FindText;
using testreport::PageTexts;
using testreport::TrialBalanceLayout;

namespace {

TEST(TrialBalanceEvents, LevelSpacingChangesRowHeightsAndFieldTops)
{
    const std::vector<int> levels = {4, 4, 1, 4, 2, 3, 5, 4};
    TrialBalanceLayout layout(levels);
    auto document = layout.report.Generate();

    // Rows print at the design height (2.381 mm) until a row of level 3 or less has printed; such
    // a row is 0.3126 in high with its fields 0.1458 in down; after it rows are 0.1526 in.
    const double bodyTop = MmToPoints(6.35 + 36.513);
    const double designHeight = MmToPoints(2.381);
    const double spacedHeight = InchesToPoints(0.3126), spacedTop = InchesToPoints(0.1458);
    const double afterHeight = InchesToPoints(0.1526);
    const std::vector<double> expectedTops = {
        bodyTop,
        bodyTop + designHeight,
        bodyTop + 2 * designHeight + spacedTop,
        bodyTop + 2 * designHeight + spacedHeight,
        bodyTop + 2 * designHeight + spacedHeight + afterHeight + spacedTop,
        bodyTop + 2 * designHeight + 2 * spacedHeight + afterHeight + spacedTop,
        bodyTop + 2 * designHeight + 3 * spacedHeight + afterHeight,
        bodyTop + 2 * designHeight + 3 * spacedHeight + 2 * afterHeight,
    };
    for (size_t i = 0; i < levels.size(); ++i) {
        const QString description = QString("CONTA %1 NIVEL %2").arg(i + 1).arg(levels[i]);
        const auto item = FindText(*document, 0, description);
        ASSERT_TRUE(item.has_value()) << description.toStdString();
        EXPECT_NEAR(item->rect.top(), expectedTops[i], 0.01) << description.toStdString();
        // all nine fields of a row share its top
        const auto code = FindText(*document, 0, QString::number(1001 + int(i)));
        ASSERT_TRUE(code.has_value());
        EXPECT_NEAR(code->rect.top(), expectedTops[i], 0.01);
    }
    // the run leaves the layout as it found it: the next preview starts at the design height
    EXPECT_NEAR(layout.report.Detail().Height(), 2.381, 1e-9);
    EXPECT_EQ(layout.fields[0]->Top(), 0);
    auto again = layout.report.Generate();
    EXPECT_NEAR(FindText(*again, 0, "CONTA 2 NIVEL 4")->rect.top(), expectedTops[1], 0.01);
}

class BookNumbering : public ::testing::TestWithParam<int> {};

TEST_P(BookNumbering, PagesContinueTheBookAndTheLastNumberIsFinal)
{
    const int bookLastPage = GetParam();
    TrialBalanceLayout layout(testreport::ChartLevels(150));
    layout.bookLastPage = bookLastPage;
    auto document = layout.report.Generate();
    const int pages = document->PageCount();
    ASSERT_GE(pages, 3);

    const double numberLeft = MmToPoints(6.35 + 192.352);
    for (int p = 0; p < pages; ++p) {
        const auto number = FindText(*document, p, QString::number(bookLastPage + p + 1));
        ASSERT_TRUE(number.has_value()) << "page " << p + 1;
        EXPECT_NEAR(number->rect.left(), numberLeft, 0.01);
        // the page-count variable is read by the last-record event but never printed
        for (const PageItem& item : document->PageAt(p).items) {
            if (const auto* t = std::get_if<TextItem>(&item)) {
                EXPECT_GT(std::abs(t->rect.left() - MmToPoints(6.35 + 151.607)), 0.01) << t->text.toStdString();
            }
        }
    }
    EXPECT_EQ(layout.lastPagePrinted, bookLastPage + pages);
    // every row printed once, the signatures at the end
    int rows = 0;
    for (int p = 0; p < pages; ++p)
        for (const QString& t : PageTexts(*document, p))
            rows += t.startsWith("CONTA ");
    EXPECT_EQ(rows, 150);
    EXPECT_TRUE(FindText(*document, pages - 1, "JOSE CONTADOR").has_value());
    // the footer of the last page, printed after the data ended, still shows the user
    EXPECT_TRUE(FindText(*document, pages - 1, "VORTA").has_value());
}

INSTANTIATE_TEST_SUITE_P(Book, BookNumbering, ::testing::Values(0, 40));

TEST(TrialBalanceEvents, LastRecordLimitDoesNotTruncateALaterLongerRun)
{
    TrialBalanceLayout layout(testreport::ChartLevels(100));
    const int shortRun = layout.report.Generate()->PageCount();
    for (int i = 101; i <= 300; ++i)
        layout.rows.AddRecord(testreport::TrialBalanceRow(i, 4));
    auto document = layout.report.Generate();
    EXPECT_GT(document->PageCount(), shortRun);
    EXPECT_TRUE(FindText(*document, document->PageCount() - 1, "CONTA 300 NIVEL 4").has_value());
    EXPECT_EQ(layout.lastPagePrinted, document->PageCount());
}

TEST(TrialBalanceEvents, HeaderElementVisibleOnFirstPageOnly)
{
    TrialBalanceLayout layout(testreport::ChartLevels(150));
    auto everyPage = layout.report.Generate();
    layout.referenceOnFirstPageOnly = true;
    auto firstOnly = layout.report.Generate();
    ASSERT_GE(firstOnly->PageCount(), 2);
    for (int p = 0; p < firstOnly->PageCount(); ++p) {
        EXPECT_TRUE(FindText(*everyPage, p, "Referência: 03/2024").has_value());
        EXPECT_EQ(FindText(*firstOnly, p, "Referência: 03/2024").has_value(), p == 0);
        // the second pipeline's current row fills the header on every page
        EXPECT_TRUE(FindText(*firstOnly, p, "12.345.678/0001-90").has_value());
    }
}

} // namespace

namespace {

TEST(TrialBalanceEvents, LongDataIsCutToItsColumn)
{
    TrialBalanceLayout layout({});
    auto row = testreport::TrialBalanceRow(1, 4);
    const QString longDescription =
        "PROVISAO PARA CREDITOS DE LIQUIDACAO DUVIDOSA SOBRE DUPLICATAS A RECEBER DE CLIENTES NO EXTERIOR";
    row[2] = toolkit::Variant::UString(longDescription);
    row[3] = toolkit::Variant::Double(-123456789012.34);  // wider than its 20 mm column
    layout.rows.AddRecord(row);
    auto document = layout.report.Generate();

    const double descriptionWidth = MmToPoints(85.196);
    bool sawDescription = false, sawAmount = false;
    for (const PageItem& item : document->PageAt(0).items) {
        const auto* t = std::get_if<TextItem>(&item);
        if (!t)
            continue;
        if (t->text.startsWith("PROVISAO")) {
            sawDescription = true;
            EXPECT_LT(t->text.size(), longDescription.size());
            EXPECT_TRUE(longDescription.startsWith(t->text));
            EXPECT_LE(TextWidth(layout.fields[2]->Font(), t->text), descriptionWidth + 0.5);
        }
        if (t->text.endsWith(",34") || t->text.endsWith(".34")) {
            sawAmount = true;  // right-aligned: the end of the number stays
            EXPECT_LE(TextWidth(layout.fields[3]->Font(), t->text), MmToPoints(20.108) + 0.5);
        }
    }
    EXPECT_TRUE(sawDescription && sawAmount);
}

} // namespace
