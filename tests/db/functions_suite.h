// The case tables of functions_cases.h as one suite for every engine: each engine's test program
// instantiates it with its own session type, which has SetNls(name, value) (the names of
// ALTER SESSION: "nls_numeric_characters", "nls_date_format", "nls_date_language") and an
// ExpectAll(session, cases) found beside it.
#pragma once

#include "functions_cases.h"

#include <gtest/gtest.h>

namespace functionstest {

// Runs the shared case tables on whichever engine supplies the Session type. GoogleTest builds a
// new fixture, and with it a new session, for each test, so settings changed in one do not reach
// another. A test passes its session and a table to the engine's ExpectAll, which is found through
// the session's type when the template is instantiated. Where a second table needs other NLS
// settings, SetNls runs between the two. Session must be default-constructible and start with the
// settings the first tables expect.
template <class Session>
class OracleFunctions : public ::testing::Test {
protected:
    Session s;
};

// Declares the suite without any types; an engine adds its own later with
// INSTANTIATE_TYPED_TEST_SUITE_P.
TYPED_TEST_SUITE_P(OracleFunctions);

// ---- implicit conversions and the format models ----

TYPED_TEST_P(OracleFunctions, ImplicitNumber)
{
    // The fixture is a template base here, so its member is visible only through this->.
    ExpectAll(this->s, cases::ImplicitNumber());
    // The first character is the decimal separator and the second the group separator. The call
    // must follow the first table, which runs under the starting separators.
    this->s.SetNls("nls_numeric_characters", QStringLiteral(".,"));
    ExpectAll(this->s, cases::ImplicitNumberWithDecimalPoint());
}

TYPED_TEST_P(OracleFunctions, NumberTextAsOraclePrintsIt)
{
    ExpectAll(this->s, cases::NumberTextAsOraclePrintsIt());
}

TYPED_TEST_P(OracleFunctions, ImplicitDateUnderNlsDateFormat)
{
    ExpectAll(this->s, cases::ImplicitDateUnderNlsDateFormat());
    this->s.SetNls("nls_date_format", QStringLiteral("DD-MON-YYYY HH24:MI"));
    // Needed with the new format, because MON reads and writes month names in the session's
    // language.
    this->s.SetNls("nls_date_language", QStringLiteral("ENGLISH"));
    ExpectAll(this->s, cases::ImplicitDateInEnglishWithMonthNames());
}

TYPED_TEST_P(OracleFunctions, ConcatTreatsNullAsEmpty)
{
    ExpectAll(this->s, cases::ConcatTreatsNullAsEmpty());
}

TYPED_TEST_P(OracleFunctions, ToCharOfNumbersWithFormatModels)
{
    ExpectAll(this->s, cases::ToCharOfNumbersWithFormatModels());
}

TYPED_TEST_P(OracleFunctions, ToCharOfDatesWithNamesInEachLanguage)
{
    ExpectAll(this->s, cases::ToCharOfDatesWithNamesInEachLanguage());
    this->s.SetNls("nls_date_language", QStringLiteral("ENGLISH"));
    // Becomes the format for dates turned into text without a model of their own; fm drops the
    // padding of names and the leading zeros.
    this->s.SetNls("nls_date_format", QStringLiteral("fmDay, DD Month YYYY"));
    ExpectAll(this->s, cases::DateTextInEnglishUnderFillMode());
}

TYPED_TEST_P(OracleFunctions, ToDateReadsFormatModels)
{
    ExpectAll(this->s, cases::ToDateReadsFormatModels());
}

TYPED_TEST_P(OracleFunctions, YearWithThousandsSeparator)
{
    ExpectAll(this->s, cases::YearWithThousandsSeparator());
}

TYPED_TEST_P(OracleFunctions, ToNumberWithFormatAndNls)
{
    ExpectAll(this->s, cases::ToNumberWithFormatAndNls());
}

// ---- numbers ----

TYPED_TEST_P(OracleFunctions, ArithmeticKeepsDecimalsExact)
{
    ExpectAll(this->s, cases::ArithmeticKeepsDecimalsExact());
}

TYPED_TEST_P(OracleFunctions, TruncRoundSignModAbs)
{
    ExpectAll(this->s, cases::TruncRoundSignModAbs());
}

TYPED_TEST_P(OracleFunctions, GreatestAndLeastCompareByTheFirstArgument)
{
    ExpectAll(this->s, cases::GreatestAndLeastCompareByTheFirstArgument());
}

// ---- strings ----

TYPED_TEST_P(OracleFunctions, SubstrAndInstrPositions)
{
    ExpectAll(this->s, cases::SubstrAndInstrPositions());
}

TYPED_TEST_P(OracleFunctions, LengthAndCase)
{
    ExpectAll(this->s, cases::LengthAndCase());
}

TYPED_TEST_P(OracleFunctions, TrimPadReplace)
{
    ExpectAll(this->s, cases::TrimPadReplace());
}

// ---- dates ----

TYPED_TEST_P(OracleFunctions, DateArithmetic)
{
    ExpectAll(this->s, cases::DateArithmetic());
}

TYPED_TEST_P(OracleFunctions, TruncAndRoundByUnit)
{
    ExpectAll(this->s, cases::TruncAndRoundByUnit());
}

TYPED_TEST_P(OracleFunctions, LastDayAndAddMonths)
{
    ExpectAll(this->s, cases::LastDayAndAddMonths());
}

// GoogleTest needs each TYPED_TEST_P of the suite named here, so a new test must be added to this
// list as well. The tables NumberFormatElementsBeyondDigits, IsoWeekRomanMonthAndSuffixes,
// ChrAsciiTranslate and RegularExpressions are not part of this suite; the SQLite tests run them
// directly.
REGISTER_TYPED_TEST_SUITE_P(OracleFunctions, ImplicitNumber, NumberTextAsOraclePrintsIt, ImplicitDateUnderNlsDateFormat,
                            ConcatTreatsNullAsEmpty, ToCharOfNumbersWithFormatModels,
                            ToCharOfDatesWithNamesInEachLanguage, ToDateReadsFormatModels, YearWithThousandsSeparator,
                            ToNumberWithFormatAndNls, ArithmeticKeepsDecimalsExact, TruncRoundSignModAbs,
                            GreatestAndLeastCompareByTheFirstArgument, SubstrAndInstrPositions, LengthAndCase,
                            TrimPadReplace, DateArithmetic, TruncAndRoundByUnit, LastDayAndAddMonths);

} // namespace functionstest
