// The semantics tables of translator_semantics_cases.h as one suite for every engine. Each
// engine's test program instantiates it with a description of its engine:
//   using Db = ...;                          // the test database (Run, Rows, Error, Translated)
//   static QString LogonUser(Db&);           // what USER gives on it, as Rows shows it
//   static constexpr int kCentPairs = ...;   // how many amounts the exact-sum case inserts
//   static void Bulk(Db&, bool begin);       // begins or commits one transaction of the engine
#pragma once

#include "translator_semantics_cases.h"

namespace trtest {

template <class Engine>
class Semantics : public ::testing::Test {
protected:
    void SetUp() override { CreateSemanticsTable(db); }
    typename Engine::Db db;
};

TYPED_TEST_SUITE_P(Semantics);

TYPED_TEST_P(Semantics, StatementsGiveOraclesRows)
{
    ExpectRows(this->db, SemanticsCases());
    UserIsTheConnectionsUser(this->db);
    EXPECT_EQ(this->db.Rows("SELECT USER FROM DUAL"), TypeParam::LogonUser(this->db));
}

TYPED_TEST_P(Semantics, RownumLimitCanBeBound)
{
    trtest::RownumLimitCanBeBound(this->db);
}

TYPED_TEST_P(Semantics, TextThatIsNoNumberFailsWithInvalidNumber)
{
    trtest::TextThatIsNoNumberFailsWithInvalidNumber(this->db);
}

TYPED_TEST_P(Semantics, SumsOfCentsAndTheirNegationsAreExactlyZero)
{
    trtest::SumsOfCentsAndTheirNegationsAreExactlyZero(this->db, TypeParam::kCentPairs,
                                                       [this](bool begin) { TypeParam::Bulk(this->db, begin); });
}

TYPED_TEST_P(Semantics, ResultColumnsCarryOracleTypesAndNames)
{
    trtest::ResultColumnsCarryOracleTypesAndNames(this->db);
}

REGISTER_TYPED_TEST_SUITE_P(Semantics, StatementsGiveOraclesRows, RownumLimitCanBeBound,
                            TextThatIsNoNumberFailsWithInvalidNumber, SumsOfCentsAndTheirNegationsAreExactlyZero,
                            ResultColumnsCarryOracleTypesAndNames);

// Oracle outer joins written with (+): turned into LEFT JOINs, or refused when they cannot be
// turned safely (never silently made inner joins).
template <class Engine>
class OuterJoins : public ::testing::Test {
protected:
    void SetUp() override { CreateJoinTables(db); }
    typename Engine::Db db;
};

TYPED_TEST_SUITE_P(OuterJoins);

TYPED_TEST_P(OuterJoins, MarkedTablesBecomeLeftJoins)
{
    ExpectRows(this->db, OuterJoinCases());
    EXPECT_TRUE(this->db.Translated("SELECT A.ID FROM A, B WHERE B.A_ID(+) = A.ID").contains("LEFT JOIN \"B\" ON"));
}

TYPED_TEST_P(OuterJoins, WhatCannotBeConvertedIsRefused)
{
    ExpectRefused(this->db, RefusedOuterJoinCases());
}

REGISTER_TYPED_TEST_SUITE_P(OuterJoins, MarkedTablesBecomeLeftJoins, WhatCannotBeConvertedIsRefused);

// Hierarchical queries: depth first over deep, wide and several-rooted trees, loops found.
template <class Engine>
class Hierarchies : public ::testing::Test {
protected:
    void SetUp() override { CreateHierarchyTable(db); }
    typename Engine::Db db;
};

TYPED_TEST_SUITE_P(Hierarchies);

TYPED_TEST_P(Hierarchies, RowsComeDepthFirst)
{
    ExpectRows(this->db, HierarchyCases());
}

TYPED_TEST_P(Hierarchies, ARowThatIsItsOwnAncestorIsALoop)
{
    ExpectErrors(this->db, HierarchyLoopCases());
}

REGISTER_TYPED_TEST_SUITE_P(Hierarchies, RowsComeDepthFirst, ARowThatIsItsOwnAncestorIsALoop);

} // namespace trtest
