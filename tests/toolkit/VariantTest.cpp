// Variant conversions and their errors.
#include "toolkit/Exceptions.h"
#include "common/TestSupport.h"
#include "toolkit/FormatSettings.h"
#include "toolkit/Variant.h"

#include <QObject>
#include <gtest/gtest.h>

using namespace toolkit;

namespace {

// Checks how a Variant turns into text, numbers, dates and booleans, what a refused conversion
// says, and when two variants are equal. Conversions to and from text follow the process-wide
// format settings, so the fixture makes those Brazilian before each test and a guard member,
// constructed earlier than that, puts them back. Failing conversions are passed as functions to a
// helper that hands back the message, so the tests can compare the exact wording.
class VariantTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DefaultFormatSettings() = FormatSettings::ForLocale(QStringLiteral("pt_BR"));
    }

    // Turns a thrown Exception into its message. If nothing is thrown the placeholder text comes
    // back, so a conversion that wrongly succeeds fails the comparison. Exceptions of other types
    // pass through and fail the test.
    static QString ErrorOf(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QStringLiteral("<no error>");
    }

private:
    testsupport::FormatSettingsGuard formatSettings_;
};

TEST_F(VariantTest, ToStringUsesTheProcessFormats)
{
    EXPECT_EQ(Variant::Double(1234.5).ToString(), QStringLiteral("1234,5"));
    // Currency keeps four decimals, so 1.23456 becomes 1,2346.
    EXPECT_EQ(Variant::Currency(1.23456).ToString(), QStringLiteral("1,2346"));
    // 0.1f widened to double is no longer the double nearest 0.1, and fifteen digits are enough to
    // show the difference.
    EXPECT_EQ(Variant::Single(0.1f).ToString(), QStringLiteral("0,100000001490116"));
    EXPECT_EQ(Variant::Integer(-7).ToString(), QStringLiteral("-7"));
    EXPECT_EQ(Variant::UInt64(18446744073709551615ull).ToString(), QStringLiteral("18446744073709551615"));
    EXPECT_EQ(Variant::Date(EncodeDate(2024, 3, 5)).ToString(), QStringLiteral("05/03/2024"));
    // The time is printed only when the value has a fraction; the same date without one prints
    // alone above.
    EXPECT_EQ(Variant::Date(EncodeDate(2024, 3, 5) + 0.5).ToString(), QStringLiteral("05/03/2024 12:00:00"));
    EXPECT_EQ(Variant::Boolean(true).ToString(), QStringLiteral("True"));
    EXPECT_EQ(Variant::Boolean(false).ToString(), QStringLiteral("False"));
    EXPECT_EQ(Variant::Null().ToString(), QString());
    EXPECT_EQ(Variant().ToString(), QString());
    EXPECT_EQ(Variant::OleStr(QStringLiteral("ação")).ToString(), QStringLiteral("ação"));
}

TEST_F(VariantTest, NumericConversions)
{
    EXPECT_DOUBLE_EQ(Variant::String(QStringLiteral(" 12,5 ")).ToDouble(), 12.5);
    EXPECT_EQ(Variant::UString(QStringLiteral("42")).ToInt64(), 42);
    EXPECT_EQ(Variant::Double(2.5).ToInt64(), 2);   // halves round to even
    EXPECT_EQ(Variant::Double(3.5).ToInt64(), 4);
    EXPECT_EQ(Variant::Double(-2.6).ToInt64(), -3);
    // True converts to -1, not 1, so code that compares the number with 1 would miss it.
    EXPECT_EQ(Variant::Boolean(true).ToInt64(), -1);
    EXPECT_EQ(Variant::Null().ToDouble(), 0);
    EXPECT_EQ(Variant().ToInt64(), 0);
    EXPECT_TRUE(Variant::UString(QStringLiteral("true")).ToBool());
    EXPECT_FALSE(Variant::Integer(0).ToBool());
    EXPECT_TRUE(Variant::Double(0.5).ToBool());
    EXPECT_EQ(Variant::String(QStringLiteral("05/03/2024")).ToDateTime(), EncodeDate(2024, 3, 5));
    // Half a unit of the fourth decimal rounds up here, to 0.0001, whereas the conversion of 2.5
    // to an integer above goes to the even neighbour.
    EXPECT_EQ(Variant::Currency(0.00005).ToDouble(), 0.0001);
    EXPECT_TRUE(Variant::Integer(3).IsNumeric());
    EXPECT_FALSE(Variant::Date(1).IsNumeric());
    EXPECT_TRUE(Variant::OleStr({}).IsText());
}

TEST_F(VariantTest, FailedConversionsNameBothTypes)
{
    EXPECT_EQ(ErrorOf([] { Variant::UString(QStringLiteral("abc")).ToDouble(); }),
              QStringLiteral("Could not convert variant of type (UnicodeString) into type (Double)"));
    // The decimal separator is a comma here, so "1.5" is no number at all and isn't rounded to 2.
    EXPECT_EQ(ErrorOf([] { Variant::String(QStringLiteral("1.5")).ToInt64(); }),
              QStringLiteral("Could not convert variant of type (String) into type (Int64)"));
    EXPECT_EQ(ErrorOf([] { Variant::String(QStringLiteral("talvez")).ToBool(); }),
              QStringLiteral("Could not convert variant of type (String) into type (Boolean)"));
    EXPECT_EQ(ErrorOf([] { Variant::OleStr(QStringLiteral("31/02/2024")).ToDateTime(); }),
              QStringLiteral("Could not convert variant of type (OleStr) into type (Date)"));
    EXPECT_EQ(ErrorOf([] { Variant::Array({}).ToDouble(); }),
              QStringLiteral("Could not convert variant of type (Array) into type (Double)"));
    EXPECT_EQ(ErrorOf([] { Variant::Integer(1).Items(); }),
              QStringLiteral("Could not convert variant of type (Integer) into type (Array)"));
    // Values outside the Int64 range are refused, neither wrapped to -1 nor clamped; the 1e300
    // case below is the same rule for doubles.
    EXPECT_EQ(ErrorOf([] { Variant::UInt64(UINT64_MAX).ToInt64(); }),
              QStringLiteral("Could not convert variant of type (UInt64) into type (Int64)"));
    EXPECT_EQ(ErrorOf([] { Variant::Double(1e300).ToInt64(); }),
              QStringLiteral("Could not convert variant of type (Double) into type (Int64)"));
}

TEST_F(VariantTest, KeepsTypesAndCompares)
{
    QObject object;
    const Variant array = Variant::Array({Variant::Integer(1), Variant::UString(QStringLiteral("a"))});
    EXPECT_EQ(array.Type(), VarType::Array);
    // Fatal on a wrong size, because the next check reads element 1.
    ASSERT_EQ(array.Items().size(), 2u);
    EXPECT_EQ(array.Items()[1].ToString(), QStringLiteral("a"));
    EXPECT_EQ(Variant::Object(&object).ToObject(), &object);
    EXPECT_EQ(Variant::Byte(200).Type(), VarType::Byte);
    EXPECT_EQ(Variant::Byte(200).ToInt64(), 200);
    EXPECT_EQ(Variant::Word(65535).ToInt64(), 65535);
    // The value is above the signed 32-bit maximum, so going through a signed 32-bit integer would
    // make it negative.
    EXPECT_EQ(Variant::LongWord(4000000000u).ToInt64(), 4000000000);

    EXPECT_TRUE(Variant::Integer(3) == Variant::Double(3.0));
    EXPECT_TRUE(Variant::Int64(5) == Variant::UInt64(5));
    // Both sides have the same 64 bits set, but they are compared as numbers: -1 is not
    // 18446744073709551615.
    EXPECT_FALSE(Variant::Int64(-1) == Variant::UInt64(UINT64_MAX));
    EXPECT_TRUE(Variant::String(QStringLiteral("x")) == Variant::UString(QStringLiteral("x")));
    // Text and numbers are not converted to each other for a comparison, although the two string
    // types above compare by content.
    EXPECT_FALSE(Variant::UString(QStringLiteral("3")) == Variant::Integer(3));
    EXPECT_TRUE(Variant::Null() == Variant::Null());
    // Null and an unassigned variant both convert to an empty string and to 0, yet they are not
    // equal, so testing for one doesn't cover the other.
    EXPECT_FALSE(Variant::Null() == Variant());
    EXPECT_FALSE(Variant::Null() == Variant::Integer(0));
    EXPECT_TRUE(array == Variant::Array({Variant::Integer(1), Variant::UString(QStringLiteral("a"))}));
}

} // namespace
