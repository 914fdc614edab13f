// String functions count characters, treat '' as NULL and follow Oracle's argument rules.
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
