// Display formats of database texts and variables under the process format settings, and the
// print date-time system variable.
#include "ReportTestSupport.h"
#include "common/TestSupport.h"

#include "report/Pipeline.h"
#include "report/Report.h"
#include "toolkit/DateTime.h"
#include "toolkit/FormatSettings.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace report;
using toolkit::Variant;

namespace {

class BrazilianSettings : public ::testing::Test {
protected:
    // The text a database text prints for `value` with `format` in a box `width` inches wide.
    static QString Printed(const Variant& value, const QString& format, Align alignment = Align::Right,
                           double width = 1)
    {
        Report report;
        MemoryPipeline rows({"VALOR"});
        rows.AddRecord({value});
        report.SetPipeline(&rows);
        report.SetShowCancelDialog(false);
        report.Detail().SetHeight(0.2);
        auto* field = report.Detail().AddDBText("ppDBText10");
        field->SetDataField("valor");  // names match without regard to case
        field->SetDisplayFormat(format);
        field->SetAlignment(alignment);
        field->SetBounds(1, 0, width, 0.2);
        auto document = report.Generate();
        const QStringList texts = testreport::PageTexts(*document, 0);
        return texts.value(0, "<nothing>");
    }

private:
    testsupport::FormatSettingsGuard brazilian_{toolkit::FormatSettings::ForLocale("pt_BR")};
};

struct FormatCase {
    Variant value;
    QString format;
    QString expected;
};

TEST_F(BrazilianSettings, DatabaseTextsUseTheDisplayFormatWithLocaleSeparators)
{
    const QString amount = ",0.00;,0.00;,0.00";
    const FormatCase cases[] = {
        {Variant::Double(1234567.891), amount, "1.234.567,89"},
        {Variant::Double(-2468.12), amount, "2.468,12"},  // the sign is carried by the D/C letter
        {Variant::Double(-98765.43), amount, "98.765,43"},
        {Variant::Double(0), amount, "0,00"},
        {Variant::Double(0.5), ",0.00", "0,50"},
        {Variant::Double(999.999), amount, "1.000,00"},
        {Variant::Int64(1234), "#,##0", "1.234"},
        {Variant::Double(1234.5), "", "1234,5"},
        {Variant::Date(toolkit::EncodeDate(2024, 3, 5)), "dd/mm/yyyy", "05/03/2024"},
        {Variant::UString("C"), amount, "C"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(Printed(c.value, c.format), c.expected) << c.expected.toStdString();
    // a null prints nothing
    EXPECT_EQ(Printed(Variant::Null(), amount), "<nothing>");
}

// A value wider than its column is cut to the box: an amount, right-aligned, keeps its end (the
// cents and the units), a left-aligned text its start.
TEST_F(BrazilianSettings, TextWiderThanItsBoxKeepsTheEndItIsAlignedTo)
{
    const QString amount = ",0.00;,0.00;,0.00";
    const QString full = "1.234.567.890,12";
    ASSERT_EQ(Printed(Variant::Double(1234567890.12), amount, Align::Right, 3), full);
    const QString right = Printed(Variant::Double(1234567890.12), amount, Align::Right, 0.4);
    EXPECT_TRUE(right.size() < full.size() && full.endsWith(right) && right.endsWith(",12")) << right.toStdString();
    const QString left = Printed(Variant::UString(full), "", Align::Left, 0.4);
    EXPECT_TRUE(left.size() < full.size() && full.startsWith(left) && left.startsWith("1.2")) << left.toStdString();
}

TEST_F(BrazilianSettings, VariablesAndPrintDateTimeFollowTheirFormats)
{
    Report report;
    report.SetShowCancelDialog(false);
    report.Footer().SetHeight(0.3);
    auto* printed = report.Footer().AddSystemVariable("ppSystemVariable1");
    printed->SetDisplayFormat("dd/mm/yyyy hh:nn");
    printed->SetBounds(0, 0, 1, 0.2);
    auto* total = report.Footer().AddVariable("total");
    total->SetDisplayFormat("Total:,0");
    total->SetValue(Variant::Integer(1234));
    total->SetBounds(2, 0, 1, 0.2);
    auto document = report.Generate();
    const QStringList texts = testreport::PageTexts(*document, 0);
    ASSERT_EQ(texts.size(), 2);

    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$").match(texts[0]).hasMatch())
        << texts[0].toStdString();
    EXPECT_EQ(texts[0], toolkit::FormatDateTime("dd/mm/yyyy hh:nn", report.PrintDateTime()));
    EXPECT_LT(std::abs(report.PrintDateTime() - toolkit::Now()), 1.0 / 24 / 60);
    EXPECT_EQ(texts[1], "Total:1.234");
}

} // namespace
