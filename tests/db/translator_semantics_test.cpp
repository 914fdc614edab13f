// Oracle semantics of translated statements, checked by running them on SQLite: each case is
// an Oracle statement and the rows it must give on a small table (translator_semantics_cases.h,
// shared with the PostgreSQL driver's tests).
#include "translator_semantics_cases.h"

namespace {

class Semantics : public ::testing::Test {
protected:
    void SetUp() override { trtest::CreateSemanticsTable(db); }

    trtest::TestDb db;
};

TEST_F(Semantics, StatementsGiveOraclesRows)
{
    trtest::ExpectRows(db, trtest::SemanticsCases());
    trtest::UserIsTheConnectionsUser(db);  // no schema owner named, no user
    EXPECT_EQ(db.Rows("SELECT USER FROM DUAL"), "NULL");
}

TEST_F(Semantics, RownumLimitCanBeBound)
{
    trtest::RownumLimitCanBeBound(db);
}

TEST_F(Semantics, TextThatIsNoNumberFailsWithInvalidNumber)
{
    trtest::TextThatIsNoNumberFailsWithInvalidNumber(db);
}

TEST_F(Semantics, SumsOfCentsAndTheirNegationsAreExactlyZero)
{
    trtest::SumsOfCentsAndTheirNegationsAreExactlyZero(db, 100000, [&](bool begin) {
        db.conn->ExecNative(begin ? QStringLiteral("BEGIN") : QStringLiteral("COMMIT"));
    });
}

TEST_F(Semantics, ResultColumnsCarryOracleTypesAndNames)
{
    trtest::ResultColumnsCarryOracleTypesAndNames(db);
}

} // namespace
