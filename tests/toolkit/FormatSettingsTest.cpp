// Number formats and parsing under Brazilian and English settings; the settings a process takes
// from its environment.
#include "common/TestSupport.h"
#include "toolkit/Exceptions.h"
#include "toolkit/FormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace toolkit;

namespace {

// Checks how numbers are written and read under given format settings, and how those settings are
// derived from a locale name or from environment variables. The two helpers build the Brazilian
// and English settings that the tests pass explicitly, so those results don't depend on the
// process settings. Number cases run from tables, with the same value expected in both notations
// for FormatFloat. The environment tests set the locale variables under a guard first and only
// then build the settings, because the variables are what FromEnvironment reads.
FormatSettings Brazil() { return FormatSettings::ForLocale(QStringLiteral("pt_BR.UTF-8")); }
FormatSettings English() { return FormatSettings::ForLocale(QStringLiteral("en_US")); }

// In the format ',' asks for grouping and '.' marks the decimal place, whatever the locale. Only
// the output takes the separators of the settings, so one format serves both expected texts.
struct FormatCase {
    const char* format;
    double value;
    const char* brazil;
    const char* english;
};

class FormatFloatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatFloatTest, WritesTheValueIntoTheSections)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value, Brazil()), QString::fromUtf8(c.brazil));
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value, English()), QString::fromUtf8(c.english));
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatFloatTest, ::testing::Values(
    // the trial balance columns: the negative section has no minus, so balances print unsigned
    FormatCase{",0.00;,0.00;,0.00", 1234.5, "1.234,50", "1,234.50"},
    FormatCase{",0.00;,0.00;,0.00", -5, "5,00", "5.00"},
    FormatCase{",0.00;,0.00;,0.00", -1234567.891, "1.234.567,89", "1,234,567.89"},
    FormatCase{",0.00;,0.00;,0.00", 0, "0,00", "0.00"},
    FormatCase{",0.00;,0.00;,0.00", -0.004, "0,00", "0.00"},  // rounds to zero: the zero section
    FormatCase{",0.00", -1234.5, "-1.234,50", "-1,234.50"},
    FormatCase{",0.00;;0", -2, "-2,00", "-2.00"},              // empty negative section = first with minus
    FormatCase{"0.00;(0.00)", -2.5, "(2,50)", "(2.50)"},
    FormatCase{"0.00;-0.00;\"zero\"", 0, "zero", "zero"},
    FormatCase{"#,##0", 1234567, "1.234.567", "1,234,567"},
    FormatCase{"#,##0", 999.5, "1.000", "1,000"},
    FormatCase{"#,##0", 0, "0", "0"},
    FormatCase{"#,##0", -12, "-12", "-12"},
    FormatCase{"0.00", 2.675, "2,68", "2.68"},                 // half away from zero on the decimal value
    FormatCase{"0.00", 1.005, "1,01", "1.01"},
    FormatCase{"0.00", -2.675, "-2,68", "-2.68"},
    FormatCase{"0.00", 0.125, "0,13", "0.13"},
    FormatCase{"0.00", 1e15, "1000000000000000,00", "1000000000000000.00"},
    FormatCase{"0.##", 5, "5", "5"},
    FormatCase{"0.##", 5.1, "5,1", "5.1"},
    FormatCase{"#.##", 0.5, ",5", ".5"},
    FormatCase{"000", 7, "007", "007"},
    FormatCase{"0", 2.5, "3", "3"},
    FormatCase{"Total:,0", 1234, "Total:1.234", "Total:1,234"},
    FormatCase{"\"R$ \",0.00", 1234.5, "R$ 1.234,50", "R$ 1,234.50"},
    FormatCase{"'#'0", 3, "#3", "#3"},
    FormatCase{"0.00E+00", 12345, "1,23E+04", "1.23E+04"},
    FormatCase{"0.00E-00", 0.000123, "1,23E-04", "1.23E-04"},
    FormatCase{"0.0E+0", 999999, "1,0E+6", "1.0E+6"},
    FormatCase{"", 1234.5, "1234,5", "1234.5"}));

// Fifteen significant digits hide binary noise: 0.1 + 0.2 is stored as 0.30000000000000004 and
// prints as 0,3. The notation changes at the edges shown here: 123456789012345 with its 15 integer
// digits is written out while 1e15 turns to 1E15, and 0.0001 is written out while 0.00001 turns to
// 1E-5.
TEST(FloatToStr, ShortestTextOfFifteenDigits)
{
    const FormatSettings br = Brazil();
    struct { double value; const char* text; } cases[] = {
        {1234.5, "1234,5"}, {0.1, "0,1"}, {-2, "-2"}, {0, "0"}, {0.1 + 0.2, "0,3"},
        {1.0 / 3.0, "0,333333333333333"}, {123456789012345.0, "123456789012345"},
        {1e15, "1E15"}, {1.5e20, "1,5E20"}, {0.00001, "1E-5"}, {0.0001, "0,0001"}, {-1.5e-7, "-1,5E-7"},
        {2.675, "2,675"}, {1e300, "1E300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloatToStr(c.value, br), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(FloatToStr(1234.5, English()), QStringLiteral("1234.5"));
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::infinity(), br), QStringLiteral("INF"));
    EXPECT_EQ(FloatToStr(std::nan(""), br), QStringLiteral("NAN"));
}

// For Fixed and Number, digits is the count of decimals, and precision limits how large a value
// may be written out: 1e16 has 17 integer digits, so it turns to 1E+16 at precision 15 but is
// written in full at 20. For Exponent, precision 4 gives the four mantissa digits of 1,235 and
// digits gives the two of the exponent.
TEST(FloatToStrF, FixedAndNumberRoundTheDecimalValue)
{
    const FormatSettings br = Brazil();
    struct { double value; FloatFormat format; int precision; int digits; const char* text; } cases[] = {
        {2.675, FloatFormat::Fixed, 15, 2, "2,68"},
        {2.675, FloatFormat::Fixed, 18, 2, "2,68"},
        {1234.5, FloatFormat::Number, 20, 2, "1.234,50"},
        {1234.5, FloatFormat::Fixed, 20, 2, "1234,50"},
        {-1234567.125, FloatFormat::Number, 15, 2, "-1.234.567,13"},
        {12.75, FloatFormat::Fixed, 20, 0, "13"},
        {-0.001, FloatFormat::Fixed, 15, 2, "0,00"},
        {0, FloatFormat::Number, 15, 2, "0,00"},
        {999.995, FloatFormat::Number, 15, 2, "1.000,00"},
        {1234.5, FloatFormat::Exponent, 4, 2, "1,235E+03"},
        {1e16, FloatFormat::Number, 20, 2, "10.000.000.000.000.000,00"},
        {1e16, FloatFormat::Fixed, 15, 0, "1E+16"},
        {1234.5, FloatFormat::General, 15, 0, "1234,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits, br), QString::fromUtf8(c.text));
    }
}

TEST(StrToFloat, ParsesUnderTheDecimalSeparator)
{
    const FormatSettings br = Brazil();
    // Digits on one side of the separator are enough, so ",25" and "7," parse, while "," alone is
    // refused below.
    struct { const char* text; double value; } good[] = {
        {"1234,5", 1234.5}, {"  -0,5 ", -0.5}, {"+3", 3}, {",25", 0.25}, {"7,", 7}, {"1,5E3", 1500}, {"2e-2", 0.02},
    };
    for (const auto& c : good) {
        SCOPED_TRACE(c.text);
        double v = 0;
        ASSERT_TRUE(TryStrToFloat(QString::fromUtf8(c.text), v, br));
        EXPECT_DOUBLE_EQ(v, c.value);
    }
    // The thousand separator is refused even where it is well placed, as in "1.234,5", so text
    // written with grouping doesn't parse back. "1e999" is well formed but exceeds the range of a
    // double, and fails instead of giving infinity.
    const char* bad[] = {"", "  ", "1.234,5", "1234.5", "abc", "12a", "-", ",", "1e", "1e+", "--1", "1 2", "1e999"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        double v = 42;
        EXPECT_FALSE(TryStrToFloat(QString::fromUtf8(text), v, br));
        EXPECT_EQ(v, 42);  // a failed parse leaves the target alone
    }
    double v = 0;
    // The same text is in the refused list above; only the decimal separator of the settings makes
    // the difference.
    EXPECT_TRUE(TryStrToFloat(QStringLiteral("1234.5"), v, English()));
    EXPECT_DOUBLE_EQ(v, 1234.5);
}

TEST(StrToFloat, ErrorNamesTheText)
{
    // The process settings of the test run are those of the C locale.
    try {
        StrToFloat(QStringLiteral("12x"));
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'12x' is not a valid floating point value"));
    }
}

TEST(StrToInt, DecimalIntegersOnly)
{
    EXPECT_EQ(StrToInt(QStringLiteral(" -42 ")), -42);
    EXPECT_EQ(StrToInt(QStringLiteral("+7")), 7);
    // The largest 64-bit value is accepted and the next one, 9223372036854775808, is refused in
    // the list below, so an overflow neither wraps nor clamps.
    EXPECT_EQ(StrToInt(QStringLiteral("9223372036854775807")), INT64_MAX);
    EXPECT_EQ(IntToStr(-9876543210), QStringLiteral("-9876543210"));
    for (const char* text : {"", "1,5", "12a", "+-1", "-", "9223372036854775808", "1 2"}) {
        SCOPED_TRACE(text);
        int64_t v = 0;
        EXPECT_FALSE(TryStrToInt(QString::fromUtf8(text), v));
        // StrToIntDef gives back the caller's default on the inputs that TryStrToInt refuses. It
        // differs from the 0 in v, so a zero returned by mistake would show.
        EXPECT_EQ(StrToIntDef(QString::fromUtf8(text), -1), -1);
    }
    EXPECT_THROW(StrToInt(QStringLiteral("x")), Exception);
}

TEST(FormatSettings, FollowTheLocale)
{
    const FormatSettings br = Brazil();
    EXPECT_EQ(br.DecimalSeparator, QLatin1Char(','));
    EXPECT_EQ(br.ThousandSeparator, QLatin1Char('.'));
    EXPECT_EQ(br.ShortDateFormat, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(br.DateSeparator, QLatin1Char('/'));
    // Name arrays start at 0 with January and Sunday, so index 2 is March.
    EXPECT_EQ(br.LongMonthNames[2], QStringLiteral("março"));
    EXPECT_EQ(br.ShortMonthNames[0], QStringLiteral("jan"));
    EXPECT_EQ(br.LongDayNames[0], QStringLiteral("domingo"));

    const FormatSettings en = English();
    EXPECT_EQ(en.DecimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(en.ThousandSeparator, QLatin1Char(','));
    EXPECT_EQ(en.ShortDateFormat, QStringLiteral("m/d/yyyy"));
    EXPECT_EQ(en.LongDayNames[1], QStringLiteral("Monday"));

    for (const char* name : {"C", "POSIX", "C.UTF-8", ""}) {
        SCOPED_TRACE(name);
        const FormatSettings c = FormatSettings::ForLocale(QString::fromUtf8(name));
        EXPECT_EQ(c.DecimalSeparator, QLatin1Char('.'));
        EXPECT_EQ(c.ThousandSeparator, QLatin1Char(','));
        // The C locale gets English names and separators but keeps the day-first date, unlike
        // en_US.
        EXPECT_EQ(c.ShortDateFormat, QStringLiteral("dd/mm/yyyy"));
        EXPECT_EQ(c.ShortMonthNames[11], QStringLiteral("Dec"));
    }
    const FormatSettings de = FormatSettings::ForLocale(QStringLiteral("de_DE"));
    // The '/' in the pattern stands for DateSeparator, so German dates come out as 05.03.2024
    // although the pattern is the same as the Brazilian one.
    EXPECT_EQ(de.ShortDateFormat, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(de.DateSeparator, QLatin1Char('.'));
}

// A null pointer means the variable is unset. The currency has a field of its own because it can
// differ from the number and date formats within one case.
struct EnvironmentCase {
    const char* name;
    const char* lcAll;
    const char* lcNumeric;
    const char* lcTime;
    const char* lang;
    bool brazilian;  // else English (United States)
    const char* currency;
};

TEST(FormatSettings, FromTheEnvironmentWithBrazilianFormatsWhereTheMachineHasNoRegionalSettings)
{
    // LC_ALL wins over the category variables, and those win over LANG. A C or POSIX value ends
    // the search and selects Brazilian formats: LC_ALL=POSIX with LANG=en_US.UTF-8 gives 2.468,12,
    // not 2,468.12.
    const EnvironmentCase cases[] = {
        {"nothing set", nullptr, nullptr, nullptr, nullptr, true, "R$"},
        {"LC_ALL=C", "C", nullptr, nullptr, nullptr, true, "R$"},
        {"LC_ALL=POSIX", "POSIX", nullptr, nullptr, "en_US.UTF-8", true, "R$"},
        {"LANG=C.UTF-8", nullptr, nullptr, nullptr, "C.UTF-8", true, "R$"},
        {"LANG=pt_BR.UTF-8", nullptr, nullptr, nullptr, "pt_BR.UTF-8", true, "R$"},
        {"LC_ALL=pt_BR.UTF-8", "pt_BR.UTF-8", nullptr, nullptr, "en_US.UTF-8", true, "R$"},
        {"LANG=en_US.UTF-8", nullptr, nullptr, nullptr, "en_US.UTF-8", false, "$"},
        {"LC_ALL=en_US.UTF-8", "en_US.UTF-8", "pt_BR.UTF-8", "pt_BR.UTF-8", "C", false, "$"},
        // the currency follows LC_MONETARY, unset here, and LANG=C
        {"LC_NUMERIC and LC_TIME=en_US", nullptr, "en_US.UTF-8", "en_US.UTF-8", "C", false, "R$"},
    };
    for (const EnvironmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so one case's variables don't carry over. The five variables
        // are each set or unset explicitly, or a value from the machine running the tests could
        // decide the result.
        testsupport::EnvironmentGuard environment;
        environment.Set("LC_ALL", c.lcAll);
        environment.Set("LC_NUMERIC", c.lcNumeric);
        environment.Set("LC_TIME", c.lcTime);
        environment.Set("LC_MONETARY", nullptr);
        environment.Set("LANG", c.lang);
        const FormatSettings fs = FormatSettings::FromEnvironment();
        EXPECT_EQ(FormatFloat(QStringLiteral(",0.00"), 2468.12, fs), c.brazilian ? "2.468,12" : "2,468.12");
        EXPECT_EQ(fs.DecimalSeparator, QLatin1Char(c.brazilian ? ',' : '.'));
        EXPECT_EQ(fs.ThousandSeparator, QLatin1Char(c.brazilian ? '.' : ','));
        EXPECT_EQ(fs.LongMonthNames[2], c.brazilian ? QStringLiteral("março") : QStringLiteral("March"));
        EXPECT_EQ(fs.ShortMonthNames[1], c.brazilian ? QStringLiteral("fev") : QStringLiteral("Feb"));
        EXPECT_EQ(fs.LongDayNames[0], c.brazilian ? QStringLiteral("domingo") : QStringLiteral("Sunday"));
        EXPECT_EQ(fs.ShortDateFormat, c.brazilian ? QStringLiteral("dd/mm/yyyy") : QStringLiteral("m/d/yyyy"));
        EXPECT_EQ(fs.CurrencyString, QString::fromUtf8(c.currency));
    }
}

// The variables name different locales so that a mix-up shows. The '.' can't come from the German
// LANG, whose decimal separator is a comma. "janeiro" shows that POSIX in LC_TIME leads to the
// Brazilian names and doesn't fall through to LANG.
TEST(FormatSettings, EachCategoryFollowsItsOwnVariable)
{
    testsupport::EnvironmentGuard environment;
    environment.Set("LC_ALL", nullptr);
    environment.Set("LC_NUMERIC", "en_US.UTF-8");
    environment.Set("LC_TIME", "POSIX");
    environment.Set("LC_MONETARY", "pt_PT.UTF-8");
    environment.Set("LANG", "de_DE.UTF-8");
    const FormatSettings fs = FormatSettings::FromEnvironment();
    EXPECT_EQ(fs.DecimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(fs.LongMonthNames[0], QStringLiteral("janeiro"));
    EXPECT_EQ(fs.CurrencyString, QStringLiteral("€"));
}

} // namespace
