// Date-time serials, calendar parts, formatting and parsing.
#include "toolkit/DateTime.h"
#include "toolkit/Exceptions.h"
#include "common/TestSupport.h"
#include "toolkit/FormatSettings.h"

#include <gtest/gtest.h>

using namespace toolkit;

namespace {

// The process settings, switched to Brazilian for a test and restored afterwards.
class BrazilianSettings : public ::testing::Test {
protected:
    // Runs after the members are constructed, so formatSettings_ is already in place when the
    // process-wide settings are overwritten here.
    void SetUp() override
    {
        DefaultFormatSettings() = FormatSettings::ForLocale(QStringLiteral("pt_BR"));
    }

private:
    // Lives as long as the fixture object, which GoogleTest creates anew for each test. The
    // settings therefore come back even when a test changes them again in its body or stops early
    // on a fatal failure.
    testsupport::FormatSettingsGuard formatSettings_;
};

// Day 0 is 30 December 1899 and earlier days are negative, so 1 January 1900, two days later, is
// 2. Each row is checked in both directions, which catches an error that encoding and decoding
// don't share.
TEST(EncodeDate, SerialsCountFromTheEpoch)
{
    struct { int y, m, d; double serial; } cases[] = {
        {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {1899, 12, 29, -1}, {1800, 1, 1, -36522},
        {2000, 1, 1, 36526}, {2001, 3, 1, 36951}, {2024, 2, 29, 45351}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << '-' << c.m << '-' << c.d);
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial);
        int y = 0, m = 0, d = 0;
        DecodeDate(c.serial, y, m, d);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
    }
}

// The 400 years from 1850 to 2249 make one full Gregorian leap-year cycle and cross day 0. The
// running serial moves only on accepted dates, so one date wrongly accepted or refused shifts the
// count and fails at the next comparison. The checks are fatal because each later day would then
// fail as well.
TEST(EncodeDate, EveryDayOfFourCenturiesRoundTrips)
{
    TDateTime serial = EncodeDate(1850, 1, 1);
    for (int year = 1850; year < 2250; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= 31; ++day) {
                TDateTime encoded = 0;
                // Days up to 31 are tried in each month. A refused one, such as 30 February, is
                // skipped without advancing the serial, so 1 March must directly follow the last
                // valid day of February.
                if (!TryEncodeDate(year, month, day, encoded))
                    continue;
                ASSERT_EQ(encoded, serial) << year << '-' << month << '-' << day;
                int y = 0, m = 0, d = 0;
                DecodeDate(encoded, y, m, d);
                ASSERT_TRUE(y == year && m == month && d == day) << year << '-' << month << '-' << day;
                serial += 1;
            }
        }
    }
}

TEST(EncodeDate, RejectsImpossibleDates)
{
    TDateTime v = 0;
    EXPECT_TRUE(TryEncodeDate(2000, 2, 29, v));   // divisible by 400
    EXPECT_FALSE(TryEncodeDate(1900, 2, 29, v));  // divisible by 100 only
    EXPECT_FALSE(TryEncodeDate(2023, 2, 29, v));
    EXPECT_FALSE(TryEncodeDate(2023, 4, 31, v));
    EXPECT_FALSE(TryEncodeDate(2023, 13, 1, v));
    EXPECT_FALSE(TryEncodeDate(0, 1, 1, v));
    EXPECT_FALSE(TryEncodeDate(2023, 1, 0, v));
    // The throwing forms are checked apart from the Try forms. Hour 24 and minute 60 are refused
    // and not carried into the next day or hour.
    EXPECT_THROW(EncodeDate(2023, 2, 30), Exception);
    EXPECT_THROW(EncodeTime(24, 0, 0), Exception);
    EXPECT_THROW(EncodeTime(0, 60, 0), Exception);
}

// The whole part picks the day, and the size of the fraction is the time, also for negative
// values. So -1.25 is day -1, 29 December, plus a quarter day forward: 06:00, not 18:00 on the
// 28th.
TEST(DecodeTime, FractionIsTheTimeOfDayAlsoBefore1899)
{
    struct { double value; int y, m, d, h, n, s, z; } cases[] = {
        {0.25, 1899, 12, 30, 6, 0, 0, 0},
        {-1.25, 1899, 12, 29, 6, 0, 0, 0},
        {-2.75, 1899, 12, 28, 18, 0, 0, 0},
        {45351.5, 2024, 2, 29, 12, 0, 0, 0},
        {EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 999), 2024, 2, 29, 23, 59, 59, 999},
        {45351.99999999999, 2024, 3, 1, 0, 0, 0, 0},  // rounds into the next day, not to 24:00
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        int y, m, d, h, n, s, z;
        // Date and time are decoded by separate calls that must agree on rounding. For
        // 45351.99999999999, about a microsecond before midnight, a date left unrounded would give
        // 29 February 00:00, a whole day off.
        DecodeDate(c.value, y, m, d);
        DecodeTime(c.value, h, n, s, z);
        EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, z}), (std::vector<int>{c.y, c.m, c.d, c.h, c.n, c.s, c.z}));
    }
}

TEST(QDateTimeConversion, RoundTrips)
{
    const QDateTime moment(QDate(2026, 12, 15), QTime(14, 30, 5, 250));
    const TDateTime value = FromQDateTime(moment);
    EXPECT_DOUBLE_EQ(value, EncodeDate(2026, 12, 15) + EncodeTime(14, 30, 5, 250));
    EXPECT_EQ(ToQDateTime(value), moment);
    // A moment before day 0 with a time of day: its fraction has to be taken away from the
    // negative day number, so adding the two parts, as in the check above, would not work here.
    const QDateTime old(QDate(1850, 6, 1), QTime(18, 0));
    EXPECT_EQ(ToQDateTime(FromQDateTime(old)), old);
}

TEST(FormatDateTime, ToolkitLetters)
{
    const FormatSettings br = FormatSettings::ForLocale(QStringLiteral("pt_BR"));
    FormatSettings dashed = br;
    dashed.DateSeparator = '-';
    dashed.TimeSeparator = '.';
    const TDateTime v = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);
    // The value is 5 March 2024 14:07:09.045, whose parts all differ, so a swapped letter shows.
    // '/' and ':' in a format are placeholders for the separators of the settings, hence
    // "05-03-2024" under dashed. An am/pm mark turns the hour to the 12-hour clock wherever it
    // stands.
    struct { const char* format; const char* text; const FormatSettings* fs; } cases[] = {
        {"dd/mm/yyyy hh:nn", "05/03/2024 14:07", &br},
        {"d/m/yy h:n:s", "5/3/24 14:7:9", &br},
        {"dd/mm/yyyy", "05-03-2024", &dashed},
        {"hh:nn:ss", "14.07.09", &dashed},
        {"hh:mm", "14:07", &br},              // m after h is minutes
        {"hh:nn mm", "14:07 03", &br},
        {"ddd dddd", "ter terça-feira", &br},
        {"mmm mmmm", "mar março", &br},
        {"z zzz", "45 045", &br},
        {"h:nn am/pm", "2:07 pm", &br},
        {"hh AM/PM", "02 PM", &br},
        {"h a/p", "2 p", &br},
        {"h ampm", "2 PM", &br},
        {"\"Ref.\" mm/yyyy 'd'", "Ref. 03/2024 d", &br},
        {"c", "05/03/2024 14:07:09", &br},
        {"ddddd", "05/03/2024", &br},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), v, *c.fs), QString::fromUtf8(c.text));
    }
    // With no time of day "c" leaves the time out, while the table row for the same day at
    // 14:07:09 prints both.
    EXPECT_EQ(FormatDateTime(QStringLiteral("c"), EncodeDate(2024, 3, 5), br), QStringLiteral("05/03/2024"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("h:nn am/pm"), EncodeTime(0, 5, 0), br), QStringLiteral("12:05 am"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), -1.25, br), QStringLiteral("29/12/1899 06:00"));
}

TEST_F(BrazilianSettings, StrToDateFollowsTheShortDateFormat)
{
    EXPECT_EQ(StrToDate(QStringLiteral("29/02/2024")), EncodeDate(2024, 2, 29));
    EXPECT_EQ(StrToDate(QStringLiteral(" 1/3/2024 ")), EncodeDate(2024, 3, 1));
    // Zero is a valid date, so a caller can't use it as a sign of failure; TryStrToDate reports
    // that through its result.
    EXPECT_EQ(StrToDate(QStringLiteral("30/12/1899")), 0);
    EXPECT_EQ(StrToDate(QStringLiteral("05/03/80")), EncodeDate(1980, 3, 5));
    for (const char* text : {"29/02/2023", "31/04/2024", "2024-03-01", "", "aa/bb/cccc", "1/2/3/4", "05/13/2024"}) {
        SCOPED_TRACE(text);
        TDateTime v = 0;
        EXPECT_FALSE(TryStrToDate(QString::fromUtf8(text), v));
    }
    try {
        StrToDate(QStringLiteral("31/02/2024"));
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'31/02/2024' is not a valid date"));
    }

    // The format decides the order of the parts: 02/29/2024 is now 29 February, where the
    // day-first format would read month 29.
    DefaultFormatSettings().ShortDateFormat = QStringLiteral("mm/dd/yyyy");
    EXPECT_EQ(StrToDate(QStringLiteral("02/29/2024")), EncodeDate(2024, 2, 29));
}

TEST_F(BrazilianSettings, StrToDateTimeAndBack)
{
    const TDateTime v = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9);
    EXPECT_EQ(DateTimeToStr(v), QStringLiteral("05/03/2024 14:07:09"));
    EXPECT_EQ(DateToStr(v), QStringLiteral("05/03/2024"));
    EXPECT_EQ(TimeToStr(v), QStringLiteral("14:07:09"));
    EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(v)), v);
    EXPECT_DOUBLE_EQ(StrToDateTime(QStringLiteral("05/03/2024 14:07")), EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 0));
    EXPECT_DOUBLE_EQ(StrToDateTime(QStringLiteral("05/03/2024 2:07 PM")), EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 0));
    EXPECT_DOUBLE_EQ(StrToDateTime(QStringLiteral("29/12/1899 06:00")), -1.25);
    EXPECT_EQ(StrToDateTime(QStringLiteral("05/03/2024")), EncodeDate(2024, 3, 5));
    EXPECT_THROW(StrToDateTime(QStringLiteral("05/03/2024 25:00")), Exception);
}

} // namespace
