// Rewrites that change only how the engine plans a statement, on the file: LIKE conditions with
// an index range on the pattern's literal prefix, grouped views whose sub-queries run once. The
// cases (plan_rewrite_cases.h) run on the server too (tests/pg/plan_rewrites_test.cpp).
#include "plan_rewrite_cases.h"
#include "translator_support.h"

#include <sqlite3.h>

namespace {

using db::BoundParam;

class PlanRewrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        plancases::CreateChart(db);
        plain = db.OpenAnother();
        db::oracle::TranslateOptions options;
        options.planRewrites = false;
        plain->SetTranslateOptions(options);
    }

    // SQLite's plan of a statement as the connection translates it, one line per step.
    QString Plan(const QString& sql)
    {
        sqlite3_stmt* st = nullptr;
        const QByteArray text = ("EXPLAIN QUERY PLAN " + db.Translated(sql)).toUtf8();
        EXPECT_EQ(sqlite3_prepare_v2(db.conn->Native(), text.constData(), -1, &st, nullptr), SQLITE_OK);
        QStringList lines;
        while (st && sqlite3_step(st) == SQLITE_ROW)
            lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        sqlite3_finalize(st);
        return lines.join(QLatin1Char('\n'));
    }

    trtest::TestDb db;
    std::unique_ptr<db::sqlite::SqliteConnection> plain;
};

TEST_F(PlanRewrites, LikeBoundsEnclosEveryMatch)
{
    struct Case {
        const char* pattern;
        const char* escape;
        const char* low;   // NULL as "NULL"
        const char* high;  // hex
    };
    const Case cases[] = {
        {"1.1%", nullptr, "1.1", "312E32"},
        {"1.1", nullptr, "1.1", "312E32"},           // no wildcard: the range of the text itself
        {"1_%", nullptr, "1", "32"},                 // stops at the first wildcard of any kind
        {"%1", nullptr, "", "FF"},                   // nothing literal: every text
        {"é%", nullptr, "é", "C3AA"},                // the last byte raised, not the character
        {"1\\%2%", "\\", "1%2", "312533"},           // an escaped wildcard is literal
        {"1\\_%", "\\", "1_", "3160"},
        {"a\\", "\\", "a", "62"},                    // a dangling escape ends the prefix
        {nullptr, nullptr, "NULL", ""},
    };
    sqlite3* h = db.conn->Native();
    for (const auto& c : cases) {
        sqlite3_stmt* st = nullptr;
        const char* sql = c.escape ? "SELECT ora_like_low(?1, ?2), hex(ora_like_high(?1, ?2))"
                                   : "SELECT ora_like_low(?1), hex(ora_like_high(?1))";
        ASSERT_EQ(sqlite3_prepare_v2(h, sql, -1, &st, nullptr), SQLITE_OK);
        if (c.pattern)
            sqlite3_bind_text(st, 1, c.pattern, -1, SQLITE_STATIC);
        if (c.escape)
            sqlite3_bind_text(st, 2, c.escape, -1, SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        const auto* low = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        EXPECT_EQ(QString::fromUtf8(low ? low : "NULL"), QString::fromUtf8(c.low)) << (c.pattern ? c.pattern : "NULL");
        EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))), QString::fromUtf8(c.high))
            << (c.pattern ? c.pattern : "NULL");
        sqlite3_finalize(st);
    }

    // Oracle's LIKE tells capitals and accents apart, on any connection given the functions.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    db::sqlite::SessionState state;
    db::sqlite::RegisterOracleFunctions(raw, state);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "SELECT 'abc' LIKE 'A%', 'É' LIKE 'é', 'abc' LIKE 'a%'", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 0);
    EXPECT_EQ(sqlite3_column_int(st, 1), 0);
    EXPECT_EQ(sqlite3_column_int(st, 2), 1);
    sqlite3_finalize(st);
    sqlite3_close(raw);
}

TEST_F(PlanRewrites, PrefixJoinSeeksTheRangeAndKeepsOraclesMatches)
{
    const QString join = plancases::PrefixJoin();
    EXPECT_TRUE(Plan(join).contains(QLatin1String("(EMPRESA=? AND CLASSIFICACAO>? AND CLASSIFICACAO<?)"))) << Plan(join);

    plancases::CheckPrefixJoin(db, *plain);
}

TEST_F(PlanRewrites, SameRowsAsThePlainTranslation)
{
    plancases::CheckSameRowsAsPlain(db, *plain);
}

TEST_F(PlanRewrites, GroupedViewRunsItsSubqueryOncePerRow)
{
    trtest::ScopedRegistry registry;
    int calls = 0;
    db::sqlite::Registry::Global().Add(trtest::Function(QStringLiteral("PKG_TESTE.CONTA"), {db::sqlite::SqlType::Number},
                                                        db::sqlite::SqlType::Number,
                                                        [&calls](const std::vector<db::Value>& a) {
                                                            ++calls;
                                                            return a[0];
                                                        }));
    trtest::TestDb fresh;  // a connection opened after the routine was registered
    fresh.Run(QStringLiteral("CREATE TABLE T (ID NUMBER, G NUMBER)"));
    for (int i = 1; i <= 6; ++i)
        fresh.Run(QStringLiteral("INSERT INTO T VALUES (:i, :g)"), {{"i", double(i)}, {"g", double(i % 2)}});
    // The filter names the sum three times; SQLite would copy it into the view once for each.
    const QString sql = QStringLiteral(
        "SELECT G, S FROM (SELECT G, SUM((SELECT PKG_TESTE.CONTA(T.ID) FROM DUAL)) S FROM T GROUP BY G) "
        "WHERE S > 10 OR (S < 10 AND S <> 0) ORDER BY G");
    EXPECT_EQ(fresh.Rows(sql), QStringLiteral("0|12; 1|9"));
    EXPECT_EQ(calls, 6);
}

} // namespace
