// Implicit conversions (ora_num, ora_date, ora_char, ||) and TO_CHAR / TO_DATE / TO_NUMBER with
// Oracle's format models and NLS settings.
#include "functions_support.h"

using namespace functionstest;

// Runs the conversion case tables on a raw SQLite connection, with a fresh Db in each test so that
// NLS changes never reach the next one. ExpectAll evaluates every expression as a SELECT and
// compares type and text with the table. Three of the tests run one table under the starting
// settings, then write to db.state.nls and run a second table on the same connection. That works
// only because the installed functions read the session state when they are called, not when they
// are registered.
TEST(Conversions, ImplicitNumber)
{
    Db db;
    ExpectAll(db, cases::ImplicitNumber());
    db.state.nls.decimalChar = '.';
    db.state.nls.groupChar = ',';
    ExpectAll(db, cases::ImplicitNumberWithDecimalPoint());
}

TEST(Conversions, NumberTextAsOraclePrintsIt)
{
    Db db;
    ExpectAll(db, cases::NumberTextAsOraclePrintsIt());
}

TEST(Conversions, ImplicitDateUnderNlsDateFormat)
{
    Db db;
    ExpectAll(db, cases::ImplicitDateUnderNlsDateFormat());
    // Set after the first table, which depends on the starting format; month names such as MON
    // also need the language below.
    db.state.nls.dateFormat = "DD-MON-YYYY HH24:MI";
    db.state.nls.dateLanguage = "ENGLISH";
    ExpectAll(db, cases::ImplicitDateInEnglishWithMonthNames());
}

TEST(Conversions, ConcatTreatsNullAsEmpty)
{
    Db db;
    ExpectAll(db, cases::ConcatTreatsNullAsEmpty());
}

TEST(Conversions, ToCharOfNumbersWithFormatModels)
{
    Db db;
    ExpectAll(db, cases::ToCharOfNumbersWithFormatModels());
}

TEST(Conversions, NumberFormatElementsBeyondDigits)
{
    Db db;
    ExpectAll(db, cases::NumberFormatElementsBeyondDigits());
}

TEST(Conversions, ToCharOfDatesWithNamesInEachLanguage)
{
    Db db;
    ExpectAll(db, cases::ToCharOfDatesWithNamesInEachLanguage());
    db.state.nls.dateLanguage = "ENGLISH";
    db.state.nls.dateFormat = "fmDay, DD Month YYYY";
    ExpectAll(db, cases::DateTextInEnglishUnderFillMode());
}

TEST(Conversions, IsoWeekRomanMonthAndSuffixes)
{
    Db db;
    ExpectAll(db, cases::IsoWeekRomanMonthAndSuffixes());
}

TEST(Conversions, ToDateReadsFormatModels)
{
    Db db;
    ExpectAll(db, cases::ToDateReadsFormatModels());
}

TEST(Conversions, YearWithThousandsSeparator)
{
    Db db;
    ExpectAll(db, cases::YearWithThousandsSeparator());
}

TEST(Conversions, ToNumberWithFormatAndNls)
{
    Db db;
    ExpectAll(db, cases::ToNumberWithFormatAndNls());
}
