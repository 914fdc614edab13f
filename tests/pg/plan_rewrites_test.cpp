// The plan rewrites on the server: the cases both engines run (db/plan_rewrite_cases.h) against
// the plain translation, the prefix join reading an index range of a classification that sorts
// in code point order, and a filtered grouped view whose sub-query is planned once, not once
// for every time the filter names its sum.
#include "db/plan_rewrite_cases.h"
#include "driver_support.h"

#include <QRegularExpression>

namespace {

using pgtest::PgTestDb;

class PgPlanRewrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        plancases::CreateChart(db);
        plain = db.OpenAnother();
        db::oracle::TranslateOptions options;
        options.planRewrites = false;
        plain->SetTranslateOptions(options);
    }

    // The server's plan of a statement as the connection runs it: the named statement it
    // prepared last (a statement is prepared when it runs a second time), explained with the same
    // arguments (numbers).
    static QString Plan(db::postgres::PgConnection& connection, const QString& sql, const QString& argument = {})
    {
        std::vector<db::BoundParam> params;
        if (!argument.isEmpty())
            params.push_back({QStringLiteral("c"), argument.toDouble()});
        connection.Execute(sql, params);
        connection.Execute(sql, params);
        db::postgres::PgSession& session = connection.Session();
        const QString name = session.Scalar(QStringLiteral("SELECT name FROM pg_prepared_statements ORDER BY prepare_time DESC LIMIT 1"))
                                 .value_or(QString());
        db::postgres::PgResult r = session.Exec(QStringLiteral("EXPLAIN (COSTS OFF) EXECUTE %1%2")
                                                    .arg(name, argument.isEmpty() ? QString() : "(" + argument + ")"));
        QStringList lines;
        for (int i = 0; i < r.Rows(); ++i)
            lines << r.Text(i, 0);
        return lines.join(QLatin1Char('\n'));
    }

    PgTestDb db;
    std::unique_ptr<db::postgres::PgConnection> plain;
};

TEST_F(PgPlanRewrites, PrefixJoinSeeksTheRangeAndKeepsOraclesMatches)
{
    // a classification compared byte by byte, as the accounting database declares it
    db.conn->Session().Script(QStringLiteral("ALTER TABLE \"CONTA\" ALTER COLUMN \"CLASSIFICACAO\" TYPE varchar(40) COLLATE \"C\"; "
                                             "SET enable_seqscan = off"));
    const QString plan = Plan(*db.conn, plancases::PrefixJoin(), QStringLiteral("2"));
    EXPECT_TRUE(plan.contains(QRegularExpression(QStringLiteral("Index Cond: .*CLASSIFICACAO.* >= .*CLASSIFICACAO.* < "))))
        << plan.toStdString();
    // the bounds and the pattern written into the statement, not called for every account
    for (const char* called : {"ora_like_", "ora_concat("})  // ora_like_low, _high, _exact, _plain_prefix...
        EXPECT_FALSE(plan.contains(QLatin1String(called))) << called << "\n" << plan.toStdString();
    plancases::CheckPrefixJoin(db, *plain);
}

TEST_F(PgPlanRewrites, SameRowsAsThePlainTranslation)
{
    plancases::CheckSameRowsAsPlain(db, *plain);
}

TEST_F(PgPlanRewrites, FilteredGroupedViewPlansItsSubqueryOnce)
{
    db.Run(QStringLiteral("CREATE TABLE T (ID NUMBER, G NUMBER)"));
    for (int i = 1; i <= 6; ++i)
        db.Run(QStringLiteral("INSERT INTO T VALUES (:i, :g)"), {{"i", double(i)}, {"g", double(i % 2)}});
    // The filter names the sum three times; folded into the grouping, each would be a sub-plan.
    const QString sql = QStringLiteral(
        "SELECT G, S FROM (SELECT G, SUM((SELECT COUNT(*) FROM T X WHERE X.ID <= T.ID)) S FROM T GROUP BY G) "
        "WHERE S > 10 OR (S < 10 AND S <> 0) ORDER BY G");
    EXPECT_EQ(db.Rows(sql), QStringLiteral("0|12; 1|9"));
    EXPECT_EQ(db.Rows(sql), plancases::PlainRows(*plain, sql));
    const QString plan = Plan(*db.conn, sql);
    EXPECT_EQ(plan.count(QStringLiteral("SubPlan")) + plan.count(QStringLiteral("InitPlan")), 1) << plan.toStdString();
    EXPECT_GT(Plan(*plain, sql).count(QStringLiteral("SubPlan")), 1);
}

TEST_F(PgPlanRewrites, SummedSubqueryRunsOncePerCorrelationNotOncePerRow)
{
    db.Run(QStringLiteral("CREATE TABLE T (ID NUMBER, G NUMBER)"));
    for (int i = 1; i <= 300; ++i)
        db.Run(QStringLiteral("INSERT INTO T VALUES (:i, :g)"), {{"i", double(i)}, {"g", i % 7 ? db::Value{double(i % 4)} : db::Value{}}});
    db.conn->Session().Script(QStringLiteral("ANALYZE \"T\""));
    // every row of F sums a count that depends only on F.G: four values and NULL
    const QString sql = QStringLiteral(
        "SELECT C.G, SUM((SELECT COUNT(*) FROM T X WHERE X.ID <= F.G)) S, COUNT(*) N, SUM(NVL((SELECT 1 FROM DUAL WHERE F.G IS NULL), 0)) Z "
        "FROM T C, T F WHERE F.ID <= C.ID AND C.ID <= 40 GROUP BY C.G ORDER BY 1");
    const QString rows = db.Rows(sql);
    EXPECT_EQ(rows, plancases::PlainRows(*plain, sql));
    EXPECT_TRUE(rows.startsWith(QStringLiteral("0|"))) << rows.toStdString();
    const QString plan = Plan(*db.conn, sql);
    EXPECT_TRUE(plan.contains(QStringLiteral("Memoize"))) << plan.toStdString();
    EXPECT_FALSE(Plan(*plain, sql).contains(QStringLiteral("Memoize")));
}

} // namespace
