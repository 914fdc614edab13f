// The engine's semantics tables (tests/db/translator_semantics_cases.h) on a PostgreSQL server:
// the same Oracle statements give the same rows as on the database file.
#include "db/translator_semantics_cases.h"
#include "driver_support.h"

namespace {

class PgSemantics : public ::testing::Test {
protected:
    void SetUp() override { trtest::CreateSemanticsTable(db); }

    pgtest::PgTestDb db;
};

TEST_F(PgSemantics, StatementsGiveOraclesRows)
{
    trtest::ExpectRows(db, trtest::SemanticsCases());
    trtest::UserIsTheConnectionsUser(db);  // the logon, in capitals
    EXPECT_EQ(db.Rows("SELECT USER FROM DUAL"), db.Scratch().Info().user.toUpper());
}

TEST_F(PgSemantics, RownumLimitCanBeBound)
{
    trtest::RownumLimitCanBeBound(db);
}

TEST_F(PgSemantics, TextThatIsNoNumberFailsWithInvalidNumber)
{
    trtest::TextThatIsNoNumberFailsWithInvalidNumber(db);
}

TEST_F(PgSemantics, SumsOfCentsAndTheirNegationsAreExactlyZero)
{
    // every insert is a round trip to the server: fewer of them than on the file
    trtest::SumsOfCentsAndTheirNegationsAreExactlyZero(db, 5000, [&](bool begin) {
        db.conn->Session().Script(begin ? QStringLiteral("BEGIN") : QStringLiteral("COMMIT"));
    });
}

TEST_F(PgSemantics, ResultColumnsCarryOracleTypesAndNames)
{
    trtest::ResultColumnsCarryOracleTypesAndNames(db);
}

class PgOuterJoins : public ::testing::Test {
protected:
    void SetUp() override { trtest::CreateJoinTables(db); }
    pgtest::PgTestDb db;
};

TEST_F(PgOuterJoins, MarkedTablesBecomeLeftJoins)
{
    trtest::ExpectRows(db, trtest::OuterJoinCases());
}

TEST_F(PgOuterJoins, WhatCannotBeConvertedIsRefused)
{
    trtest::ExpectRefused(db, trtest::RefusedOuterJoinCases());
}

} // namespace
