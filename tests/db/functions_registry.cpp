// Server routines run as SQLite functions: names, arities, argument conversions, results, errors.
#include "functions_support.h"

#include "db/sqlite/SqliteDialect.h"

#include <gtest/gtest.h>

#include <set>

using namespace functionstest;
using db::sqlite::Registry;
using db::sqlite::Routine;
using db::sqlite::SqlType;
using db::Value;

namespace {

// Describes each argument as the routine received it ("i:5", "d:1.5", "s:abc", "t:<days>", "null").
Value Describe(db::sqlite::CallContext&, const std::vector<Value>& args)
{
    // Joins everything into one text, so a single comparison checks both the type and the value of
    // each argument.
    QStringList parts;
    for (const Value& v : args) {
        if (db::IsNull(v))
            parts << "null";
        else if (auto* i = std::get_if<int64_t>(&v))
            parts << QString("i:%1").arg(*i);
        else if (auto* d = std::get_if<double>(&v))
            parts << QString("d:%1").arg(*d);
        else if (auto* s = std::get_if<QString>(&v))
            parts << "s:" + *s;
        else if (auto* t = std::get_if<db::DateValue>(&v))
            parts << QString("t:%1").arg(t->days);
        else
            parts << "blob";
    }
    return parts.join(' ');
}

// Registers one sample routine for each path through the registry: conversion, error, NULL result,
// date result, nested call, procedure and deterministic call. The tests then call them as plain
// SQL functions on db.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Routine describe;
        // The mixed case is deliberate input: the SQL calls use r_VORTA__PKG_TEST__DESCRIBE, so
        // the spelling given here must not matter.
        describe.name = "Vorta.Pkg_Test.Describe";
        describe.args = {SqlType::Number, SqlType::Varchar2, SqlType::Date, SqlType::Any};
        // The last three arguments may be left out; a call with none at all is rejected before the
        // routine runs.
        describe.minArgs = 1;
        describe.result = SqlType::Varchar2;
        describe.impl = Describe;
        registry.Add(describe);

        Routine fail;
        fail.name = "VORTA.FAIL";
        fail.args = {SqlType::Varchar2};
        fail.impl = [](auto&, const std::vector<Value>& a) -> Value {
            // Throws its own argument as the message, so the test can see that an ORA- text
            // reaches SQL unchanged.
            throw db::EDatabaseError(std::get<QString>(a[0]));
        };
        registry.Add(fail);

        Routine empty;
        empty.name = "VORTA.EMPTY";
        empty.result = SqlType::Varchar2;
        // An empty string must come back as SQL NULL, as Oracle treats the two alike.
        empty.impl = [](auto&, auto&) -> Value { return QString(); };
        registry.Add(empty);

        Routine asDate;
        asDate.name = "VORTA.AS_DATE";
        asDate.args = {SqlType::Number};
        asDate.result = SqlType::Date;
        asDate.impl = [](auto&, const std::vector<Value>& a) -> Value {
            // Needs a fractional argument: a whole number arrives as int64_t, and std::get<double>
            // would then throw.
            return db::DateValue{std::get<double>(a[0])};
        };
        registry.Add(asDate);

        // Calls itself through SQL: its argument vector must survive the nested call.
        Routine countdown;
        countdown.name = "VORTA.COUNTDOWN";
        countdown.args = {SqlType::Number, SqlType::Number};
        countdown.result = SqlType::Number;
        countdown.impl = [](db::sqlite::CallContext& c, const std::vector<Value>& a) -> Value {
            // The call (3, 0) goes to (2, 3), (1, 5) and (0, 6), which returns 6. On the way back
            // 1000, 2000 and 3000 are added, giving 6006.
            const int64_t n = std::get<int64_t>(a[0]);
            if (n == 0)
                return std::get<int64_t>(a[1]);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(c.db(), "SELECT r_VORTA__COUNTDOWN(?, ?)", -1, &st, nullptr);
            sqlite3_bind_int64(st, 1, n - 1);
            sqlite3_bind_int64(st, 2, std::get<int64_t>(a[1]) + n);
            sqlite3_step(st);
            const int64_t inner = sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
            // Reads a[0] again after the nested call instead of using n. If the inner call had
            // overwritten this vector, the thousands would come out wrong.
            return inner + std::get<int64_t>(a[0]) * 1000;
        };
        registry.Add(countdown);

        Routine crash;
        crash.name = "VORTA.CRASH";
        // Not an EDatabaseError: a plain standard exception must also end as an SQL error with its
        // text, and not escape through SQLite's C code.
        crash.impl = [](auto&, auto&) -> Value { throw std::runtime_error("disk on fire"); };
        registry.Add(crash);

        Routine procedure;
        procedure.name = "VORTA.PKG.SET_EMPRESA";
        procedure.args = {SqlType::Number};
        // For a procedure the returned 99 is dropped and SQL sees NULL. What remains of the call
        // is the value in the session slot.
        procedure.procedure = true;
        procedure.impl = [](db::sqlite::CallContext& c, const std::vector<Value>& a) -> Value {
            c.session.Slot<int64_t>("pkg.empresa") = std::get<int64_t>(a[0]);
            return int64_t(99);
        };
        registry.Add(procedure);

        Routine stable;
        stable.name = "VORTA.STABLE";
        stable.args = {SqlType::Number};
        // Lets SQLite use the routine in an index expression. DESCRIBE leaves the flag alone and
        // is refused there.
        stable.deterministic = true;
        stable.impl = [](auto&, const std::vector<Value>& a) -> Value { return a[0]; };
        registry.Add(stable);

        // Comes after every Add, so that all the routines above are there to be installed.
        registry.Install(db.handle(), db.state);
    }

    // Declared before db, so it is destroyed after it: the connection closes while the registry
    // still exists.
    Registry registry;
    Db db;
};

} // namespace

// The SQL name is r_ plus the upper-cased routine name with each dot turned into two underscores.
// Adding a name twice keeps one entry, the later one, and Find ignores case.
TEST(RoutineNames, SqlNameAndLookupIgnoreCase)
{
    EXPECT_EQ(db::sqlite::RoutineSqlName("VORTA.PKG_VORTA.GET_EMPRESA"), "r_VORTA__PKG_VORTA__GET_EMPRESA");
    EXPECT_EQ(db::sqlite::RoutineSqlName("vorta.f"), "r_VORTA__F");

    Registry r;
    Routine a;
    a.name = "VORTA.PKG.A";
    a.result = SqlType::Number;
    r.Add(a);
    a.result = SqlType::Varchar2;
    r.Add(a);  // replaces
    ASSERT_EQ(r.All().size(), 1u);
    ASSERT_NE(r.Find("vorta.pkg.a"), nullptr);
    EXPECT_EQ(r.Find("Vorta.Pkg.A")->result, SqlType::Varchar2);
    EXPECT_EQ(r.Find("VORTA.PKG.B"), nullptr);
}

TEST_F(RegistryTest, ArgumentsArriveConvertedAndResultsComeBack)
{
    // Dates show as days since 1899-12-30, so 1 March 2024 is 45352. The session starts with a
    // decimal comma and day-first dates: 2.5 passed as VARCHAR2 becomes "2,5", and '01/03/2024 '
    // is read as 1 March despite the trailing space.
    const Case cases[] = {
        {"r_VORTA__PKG_TEST__DESCRIBE(5)", T("i:5")},
        {"r_vorta__pkg_test__describe(1.5, 2, '2024-03-01', 'x')", T("d:1.5 s:2 t:45352 s:x")},
        {"r_VORTA__PKG_TEST__DESCRIBE(' 7 ', 2.5, '01/03/2024 ', 3)", T("i:7 s:2,5 t:45352 i:3")},
        {"r_VORTA__PKG_TEST__DESCRIBE('1,25', NULL, NULL, NULL)", T("d:1.25 null null null")},
        // A DATE given for a VARCHAR2 argument arrives as its NLS text (the translator converts
        // it); text that looks like a date stays text.
        {"r_VORTA__PKG_TEST__DESCRIBE('1,5', ora_date_char('2024-03-01 12:00:00'))", T("d:1.5 s:01/03/2024")},
        {"r_VORTA__PKG_TEST__DESCRIBE('1,5', '2024-03-01 12:00:00')", T("d:1.5 s:2024-03-01 12:00:00")},
        {"r_VORTA__PKG_TEST__DESCRIBE('abc')", Err("ORA-01722: invalid number")},
        {"r_VORTA__PKG_TEST__DESCRIBE(1, 'a', 'not a date')", Err("ORA-01")},
        {"r_VORTA__PKG_TEST__DESCRIBE()", Err("wrong number of arguments")},
        {"r_VORTA__FAIL('ORA-20001: Empresa inexistente')", Err("ORA-20001: Empresa inexistente")},
        {"r_VORTA__EMPTY()", Null()},
        {"r_VORTA__AS_DATE(45352.5)", T("2024-03-01 12:00:00")},
        {"r_VORTA__COUNTDOWN(3, 0)", I(3000 + 2000 + 1000 + 6)},
        {"r_VORTA__CRASH()", Err("disk on fire")},
        {"r_VORTA__PKG__SET_EMPRESA(12)", Null()},  // a procedure's result is dropped
    };
    for (const Case& c : cases)
        EXPECT_EQ(Check(c, db.Eval(c.expression)), "");
    // Holds only after the loop, whose SET_EMPRESA(12) call stored the value in the session.
    EXPECT_EQ(db.state.Slot<int64_t>("pkg.empresa"), 12);
}

// Calls in a row within one statement: each reads its own date, whether it repeats the one
// before or not, and a text in the session's format follows the format of the moment.
TEST_F(RegistryTest, EachCallReadsItsOwnDate)
{
    db.Exec("CREATE TABLE d(n INTEGER, t TEXT)");
    // The rows repeat a date in canonical form and in session format, go back to an earlier one,
    // then pass NULL and a half day, so a result wrongly carried over from the call before would
    // show.
    db.Exec("INSERT INTO d VALUES (1, '2024-03-01 00:00:00'), (2, '2024-03-01 00:00:00'), (3, '2024-03-02 00:00:00'),"
            " (4, '02/03/2024'), (5, '02/03/2024'), (6, '2024-03-01 00:00:00'), (7, NULL), (8, '2024-03-02 12:00:00')");
    // The inner ORDER BY feeds the rows in the order of n, which the expected text follows.
    const std::string sql = "SELECT group_concat(r_VORTA__PKG_TEST__DESCRIBE(1, NULL, t), ',') FROM (SELECT t FROM d ORDER BY n)";
    EXPECT_EQ(db.Query(sql).text, "i:1 null t:45352,i:1 null t:45352,i:1 null t:45353,i:1 null t:45353,"
                                  "i:1 null t:45353,i:1 null t:45352,i:1 null null,i:1 null t:45353.5");
    const std::string call = "r_VORTA__PKG_TEST__DESCRIBE(1, NULL, '02/03/2024')";
    EXPECT_EQ(db.Eval(call).text, "i:1 null t:45353");
    // The same text now means 3 February (45325) instead of 2 March (45353), so a date read under
    // the old format must not be reused.
    db.SetNls("nls_date_format", "MM/DD/YYYY");
    EXPECT_EQ(db.Eval(call).text, "i:1 null t:45325");
}

// SQLite checks this when the index is created, so the refusal comes even though the table is
// empty.
TEST_F(RegistryTest, OnlyDeterministicRoutinesMayIndex)
{
    db.Exec("CREATE TABLE t(x INTEGER)");
    EXPECT_NO_THROW(db.Exec("CREATE INDEX t_stable ON t(r_VORTA__STABLE(x))"));
    EXPECT_THROW(db.Exec("CREATE INDEX t_describe ON t(r_VORTA__PKG_TEST__DESCRIBE(x))"), std::runtime_error);
}

TEST(CanonicalDates, RoundTripAndRejects)
{
    using db::CanonicalDate;
    using db::ParseCanonicalDate;
    EXPECT_EQ(CanonicalDate(45352.0), "2024-03-01 00:00:00");
    EXPECT_EQ(CanonicalDate(45352.75), "2024-03-01 18:00:00");
    EXPECT_EQ(CanonicalDate(0), "1899-12-30 00:00:00");
    // About 86 microseconds short of two seconds: the time must round to the nearest second, where
    // cutting off would give 00:00:01.
    EXPECT_EQ(CanonicalDate(2.0 / 86400.0 - 1e-9), "1899-12-30 00:00:02");

    toolkit::TDateTime t = 0;
    ASSERT_TRUE(ParseCanonicalDate("2024-02-29 23:59:59", t));
    EXPECT_EQ(CanonicalDate(t), "2024-02-29 23:59:59");
    ASSERT_TRUE(ParseCanonicalDate("2000-01-01", t));
    EXPECT_EQ(t, 36526.0);
    // Rejected are days and months outside the calendar, a one-digit month, day-first order and
    // hour 24; the parser does not roll such values over into the next day or month.
    for (const char* bad : {"2023-02-29", "2024-13-01", "2024-1-01", "01/03/2024", "2024-03-01 24:00:00", ""})
        EXPECT_FALSE(ParseCanonicalDate(bad, t)) << bad;
}

// The emitter calls functions by the names its dialect gives them: each is one the connection has.
TEST(SqliteDialect, EveryFunctionItCallsIsRegistered)
{
    Db db;
    // The set compares names exactly, so a dialect name must match the registered one in case as
    // well.
    std::set<std::string> registered;
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.handle(), "SELECT name FROM pragma_function_list", -1, &stmt, nullptr), SQLITE_OK);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        registered.insert(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    for (const char* name : db::sqlite::kSqliteDialect.functions)
        EXPECT_TRUE(registered.count(name)) << name;
}
