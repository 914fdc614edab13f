// String functions count characters, treat '' as NULL and follow Oracle's argument rules; the
// regular expressions follow Oracle's REGEXP_* arguments.
#include "functions_support.h"

using namespace functionstest;

TEST(Strings, SubstrAndInstrPositions)
{
    Db db;
    ExpectAll(db, cases::SubstrAndInstrPositions());
}

TEST(Strings, LengthAndCase)
{
    Db db;
    ExpectAll(db, cases::LengthAndCase());
}

TEST(Strings, TrimPadReplace)
{
    Db db;
    ExpectAll(db, cases::TrimPadReplace());
}

TEST(Strings, ChrAsciiTranslate)
{
    Db db;
    ExpectAll(db, cases::ChrAsciiTranslate());
}

TEST(Strings, RegularExpressions)
{
    Db db;
    ExpectAll(db, cases::RegularExpressions());
}
