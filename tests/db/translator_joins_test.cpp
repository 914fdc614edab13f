// Oracle outer joins written with (+): turned into LEFT JOINs, or refused when they cannot be
// turned safely (never silently made inner joins). The cases are shared with the PostgreSQL
// driver's tests (translator_semantics_cases.h).
#include "translator_semantics_cases.h"

namespace {

class OuterJoins : public ::testing::Test {
protected:
    void SetUp() override { trtest::CreateJoinTables(db); }
    trtest::TestDb db;
};

TEST_F(OuterJoins, MarkedTablesBecomeLeftJoins)
{
    trtest::ExpectRows(db, trtest::OuterJoinCases());
    EXPECT_TRUE(db.Translated("SELECT A.ID FROM A, B WHERE B.A_ID(+) = A.ID").contains("LEFT JOIN \"B\" ON"));
}

TEST_F(OuterJoins, WhatCannotBeConvertedIsRefused)
{
    trtest::ExpectRefused(db, trtest::RefusedOuterJoinCases());
}

} // namespace
