// Display formats of database texts and variables under the process format settings, and the
// print date-time system variable.
#include "ReportTestSupport.h"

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
    void SetUp() override
    {
        saved_ = toolkit::DefaultFormatSettings();
        toolkit::DefaultFormatSettings() = toolkit::FormatSettings::ForLocale("pt_BR");
    }
    void TearDown() override { toolkit::DefaultFormatSettings() = saved_; }

    // The text a right-aligned database text prints for `value` with `format`.
    static QString Printed(const Variant& value, const QString& format)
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
        field->SetAlignment(Align::Right);
        field->SetBounds(1, 0, 1, 0.2);
        auto document = report.Generate();
        const QStringList texts = testreport::PageTexts(*document, 0);
        return texts.value(0, "<nothing>");
    }

private:
    toolkit::FormatSettings saved_;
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
