// Date arithmetic and date functions on canonical date text; SYSDATE, USER, and which functions
// SQLite may treat as deterministic.
#include "functions_support.h"

#include <QDateTime>

using namespace functionstest;

TEST(Dates, Arithmetic)
{
    Db db;
    ExpectAll(db, {
        {"ora_date_add('2024-02-28 00:00:00', 1)", T("2024-02-29 00:00:00")},
        {"ora_date_add('2024-02-28 00:00:00', 1.5)", T("2024-02-29 12:00:00")},
        {"ora_date_add('2024-03-01 00:00:00', -1)", T("2024-02-29 00:00:00")},
        {"ora_date_add('2024-03-01 00:00:00', ora_div(1, 24))", T("2024-03-01 01:00:00")},
        {"ora_date_add('2024-03-01 00:00:00', ora_div(1, 86400))", T("2024-03-01 00:00:01")},
        {"ora_date_add('05/03/2024', 1)", T("2024-03-06 00:00:00")},
        {"ora_date_add(NULL, 1)", Null()},
        {"ora_date_add('2024-03-01', NULL)", Null()},
        {"ora_date_add('9999-12-31', 1)", Err("ORA-01841")},
        // steps far out of range fail without overflowing on the way
        {"ora_date_add('2024-03-01', 9223372036854775807)", Err("ORA-01841")},
        {"ora_date_add('2024-03-01', -9223372036854775807)", Err("ORA-01841")},
        {"ora_date_add('2024-03-01', 1e300)", Err("ORA-01841")},
        {"ora_date_add('2024-03-01', 106751991167301)", Err("ORA-01841")},
        {"ora_add_months('2024-03-01', 9223372036854775807)", Err("ORA-01841")},
        {"ora_add_months('2024-03-01', -1e300)", Err("ORA-01841")},
        {"ora_date_diff('2024-03-01 00:00:00', '2024-02-01 00:00:00')", I(29)},
        {"ora_date_diff('2024-03-01 12:00:00', '2024-03-01 00:00:00')", R(0.5)},
        {"ora_date_diff('2024-03-01', '2024-03-02 06:00:00')", R(-1.25)},
        {"ora_date_diff('2024-03-01', NULL)", Null()},
    });
}

TEST(Dates, TruncAndRoundByUnit)
{
    Db db;
    const std::string d = "'2024-03-15 14:30:45'";  // a Friday
    auto tr = [&](const std::string& fmt, Expect e) { return Case{"ora_trunc_date(" + d + ", '" + fmt + "')", e}; };
    ExpectAll(db, {
        {"ora_trunc_date(" + d + ")", T("2024-03-15 00:00:00")},
        tr("DD", T("2024-03-15 00:00:00")),
        tr("MM", T("2024-03-01 00:00:00")),
        tr("mon", T("2024-03-01 00:00:00")),
        tr("Month", T("2024-03-01 00:00:00")),
        tr("YYYY", T("2024-01-01 00:00:00")),
        tr("YEAR", T("2024-01-01 00:00:00")),
        tr("Q", T("2024-01-01 00:00:00")),
        tr("HH24", T("2024-03-15 14:00:00")),
        tr("HH", T("2024-03-15 14:00:00")),
        tr("MI", T("2024-03-15 14:30:00")),
        tr("DAY", T("2024-03-10 00:00:00")),
        tr("IW", T("2024-03-11 00:00:00")),
        tr("CC", T("2001-01-01 00:00:00")),
        tr("XX", Err("ORA-01899")),
        {"ora_trunc_date(NULL)", Null()},
        {"ora_trunc_date('2024-03-15', NULL)", Null()},
        {"ora_round_date('2024-03-15 12:00:00')", T("2024-03-16 00:00:00")},
        {"ora_round_date('2024-03-15 11:59:59')", T("2024-03-15 00:00:00")},
        {"ora_round_date('2024-03-16 00:00:00', 'MM')", T("2024-04-01 00:00:00")},
        {"ora_round_date('2024-03-15 23:00:00', 'MM')", T("2024-03-01 00:00:00")},
        {"ora_round_date('2024-07-01 00:00:00', 'YYYY')", T("2025-01-01 00:00:00")},
        {"ora_round_date('2024-06-30 23:59:59', 'YEAR')", T("2024-01-01 00:00:00")},
        {"ora_round_date('2024-03-15 14:30:00', 'HH24')", T("2024-03-15 15:00:00")},
        {"ora_round_date('2024-12-31 23:59:30', 'MI')", T("2025-01-01 00:00:00")},
    });
}

TEST(Dates, LastDayAndAddMonths)
{
    Db db;
    ExpectAll(db, {
        {"ora_last_day('2024-02-10 13:14:15')", T("2024-02-29 13:14:15")},
        {"ora_last_day('2023-02-10')", T("2023-02-28 00:00:00")},
        {"ora_last_day('10/12/2024')", T("2024-12-31 00:00:00")},
        {"ora_last_day(NULL)", Null()},
        {"ora_add_months('2024-01-31 10:00:00', 1)", T("2024-02-29 10:00:00")},
        {"ora_add_months('2024-02-29', 1)", T("2024-03-31 00:00:00")},  // last day stays last
        {"ora_add_months('2024-01-15', -2)", T("2023-11-15 00:00:00")},
        {"ora_add_months('2024-03-31', -1)", T("2024-02-29 00:00:00")},
        {"ora_add_months('2024-01-15', 1.9)", T("2024-02-15 00:00:00")},
        {"ora_add_months('2024-01-15', 12)", T("2025-01-15 00:00:00")},
        {"ora_add_months('2024-01-15', 96000)", Err("ORA-01841")},
        {"ora_add_months('2024-01-15', 9223372036854775807)", Err("ORA-01841")},
        {"ora_add_months('2024-01-15', -9223372036854775807)", Err("ORA-01841")},
        {"ora_add_months('2024-01-15', 1e300)", Err("ORA-01841")},
        {"ora_add_months('2024-01-15', NULL)", Null()},
    });
}

TEST(Dates, SysdateUserAndDeterminism)
{
    Db db;
    const Outcome now = db.Eval("ora_sysdate()");
    ASSERT_EQ(now.type, SQLITE_TEXT);
    const QDateTime clock = QDateTime::fromString(QString::fromStdString(now.text), "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(clock.isValid()) << now.text;
    EXPECT_LE(std::abs(clock.secsTo(QDateTime::currentDateTime())), 2);

    EXPECT_EQ(Check({"ora_user()", T("VORTA")}, db.Eval("ora_user()")), "");
    db.state.userName.clear();
    EXPECT_EQ(Check({"ora_user()", Null()}, db.Eval("ora_user()")), "");

    // SQLite refuses non-deterministic functions in index expressions.
    db.Exec("CREATE TABLE t(x TEXT, d TEXT)");
    EXPECT_NO_THROW(db.Exec("CREATE INDEX t_upper ON t(ora_upper(x), ora_trunc_date(d, 'MM'))"));
    EXPECT_THROW(db.Exec("CREATE INDEX t_now ON t(ora_date_diff(ora_sysdate(), d))"), std::runtime_error);
}
