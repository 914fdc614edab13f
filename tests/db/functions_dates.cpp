// SYSDATE, USER, and which functions SQLite may treat as deterministic.
#include "functions_support.h"

#include <QDateTime>

using namespace functionstest;

// Checks the functions that depend on the session or the clock, and then which functions SQLite
// accepts in an index. The steps share one connection, so the user name cleared halfway stays
// cleared.
TEST(Dates, SysdateUserAndDeterminism)
{
    Db db;
    const Outcome now = db.Eval("ora_sysdate()");
    ASSERT_EQ(now.type, SQLITE_TEXT);
    const QDateTime clock = QDateTime::fromString(QString::fromStdString(now.text), "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(clock.isValid()) << now.text;
    // The clock can tick between the SELECT and this read; secsTo is signed, so abs allows two
    // seconds either way.
    EXPECT_LE(std::abs(clock.secsTo(QDateTime::currentDateTime())), 2);

    EXPECT_EQ(Check({"ora_user()", T("VORTA")}, db.Eval("ora_user()")), "");
    // Changed on the live session: the next call must see it and turn the empty name into NULL.
    db.state.userName.clear();
    EXPECT_EQ(Check({"ora_user()", Null()}, db.Eval("ora_user()")), "");

    // SQLite refuses non-deterministic functions in index expressions.
    db.Exec("CREATE TABLE t(x TEXT, d TEXT)");
    EXPECT_NO_THROW(db.Exec("CREATE INDEX t_upper ON t(ora_upper(x), ora_trunc_date(d, 'MM'))"));
    EXPECT_THROW(db.Exec("CREATE INDEX t_now ON t(ora_date_diff(ora_sysdate(), d))"), std::runtime_error);
}
