// Date functions of the PostgreSQL run-time that the shared case tables leave out, and SYSDATE
// and USER.
#include "functions_support.h"

#include <QDateTime>

using namespace functionstest;
using namespace functionstest::pg;

// The same day of the month, or the last day of both, counts as whole months whatever the time.
// Otherwise the leftover days and time are divided by 31: 14 January to 15 March 12:00 is two
// months and 1.5 days, hence -2 - 1.5 / 31.
TEST(PgDates, MonthsBetweenExtractNextDay)
{
    Session s;
    // 15 March 2024 is a Friday, so the next 'SEX' is the 22nd, not the day itself. 'W' counts
    // weeks from the first of the month, also a Friday; 'WW' counts from 1 January, a Monday,
    // which gives 11 March.
    ExpectAll(s, {
        {"ora_months_between('2024-03-15', '2024-01-15')", I(2)},
        {"ora_months_between('2024-02-29', '2024-01-31')", I(1)},  // both the last of their months
        {"ora_months_between('2024-03-16', '2024-03-15')", R(1.0 / 31)},
        {"ora_months_between('2024-01-15', '2024-03-15 12:00:00')", I(-2)},  // the same day: whole months
        {"ora_months_between('2024-01-14', '2024-03-15 12:00:00')", R(-2 - 1.5 / 31)},
        {"ora_months_between(NULL, '2024-01-15')", Null()},
        {"ora_extract('YEAR', '2024-03-15 10:00:00')", I(2024)},
        {"ora_extract('MONTH', timestamp '2024-03-15 10:00:00')", I(3)},
        {"ora_extract('DAY', '15/03/2024')", I(15)},
        {"ora_next_day('2024-03-15 10:00:00', 'segunda-feira')", T("2024-03-18 10:00:00")},
        {"ora_next_day('2024-03-15', 'SEX')", T("2024-03-22 00:00:00")},
        {"ora_next_day('2024-03-15', 'Friday')", Err("ORA-01846: not a valid day of the week")},
        {"ora_trunc_date('2024-03-15 14:30:45', 'W')", T("2024-03-15 00:00:00")},
        {"ora_trunc_date('2024-03-15 14:30:45', 'WW')", T("2024-03-11 00:00:00")},
        {"ora_round_date('2024-05-16', 'Q')", T("2024-07-01 00:00:00")},
        {"ora_round_date('2024-05-15 23:59:59', 'Q')", T("2024-04-01 00:00:00")},
        {"ora_round_date('9999-12-31 12:00:00')", Err("ORA-01841")},
    });
    // Lasts for the rest of the session, so it has to follow the table above, where 'Friday' is
    // still refused.
    s.SetNls("nls_date_language", QStringLiteral("ENGLISH"));
    ExpectAll(s, {
        {"ora_next_day('2024-03-15', 'Friday')", T("2024-03-22 00:00:00")},
        {"ora_next_day('2024-03-15', 'mon')", T("2024-03-18 00:00:00")},
    });
}

TEST(PgDates, SysdateAndUser)
{
    Session s;
    const PgOutcome now = s.Eval("ora_sysdate()");
    ASSERT_FALSE(now.error || now.null) << now.text;
    const QDateTime clock = QDateTime::fromString(QString::fromStdString(now.text), "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(clock.isValid()) << now.text;
    // Both times are taken as local, so the server's session must use the test's time zone; two
    // seconds cover the round trip.
    EXPECT_LE(std::abs(clock.secsTo(QDateTime::currentDateTime())), 2);
    // one value for the whole statement, as Oracle's SYSDATE
    EXPECT_EQ(Check({"(SELECT count(DISTINCT ora_sysdate()) FROM generate_series(1, 20000))", I(1)},
                    s.Eval("(SELECT count(DISTINCT ora_sysdate()) FROM generate_series(1, 20000))")),
              "");

    // The expected name comes from the connection, since clusters may use different users.
    const std::string user = s.Native().ServerUser().toUpper().toStdString();
    EXPECT_EQ(Check({"ora_user()", T(user)}, s.Eval("ora_user()")), "");
}
