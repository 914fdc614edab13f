// Rewrites that change only how SQLite plans a statement: LIKE conditions with an index range on
// the pattern's literal prefix, grouped views whose sub-queries run once. Every statement runs
// on one connection with the rewrites and on another with the plain translation; the rows must
// be the same, on data made to trip a prefix range (wildcards inside the values, prefixes of
// different lengths, NULLs, accents, capitals).
#include "translator_support.h"

#include <sqlite3.h>

namespace {

using db::BoundParam;

class PlanRewrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* s : {
                 "CREATE TABLE CONTA (ID NUMBER, EMPRESA NUMBER, CLASSIFICACAO VARCHAR2(40), MARCA NUMBER)",
                 "CREATE UNIQUE INDEX CONTA_CLASSIFICACAO ON CONTA (EMPRESA, CLASSIFICACAO)",
             })
            db.Run(QString::fromUtf8(s));
        const char* rows[] = {"1",  "1.1", "1.1.01", "1.10", "1%", "1%.2", "1_", "1_2", "1a",   "1A",   "é",
                              "é.1", "É",  "e",      nullptr, "2",  "10",   "%",  "_x", "ção.1", "ç", "1\\2"};
        int id = 0;
        for (const char* c : rows)
            db.Run(QStringLiteral("INSERT INTO CONTA VALUES (:id, 1, :c, 0)"),
                   {{QStringLiteral("id"), double(++id)}, {QStringLiteral("c"), c ? QString::fromUtf8(c) : db::Value{}}});
        db.Run(QStringLiteral("INSERT INTO CONTA VALUES (23, 2, '1.1', 0)"));  // another company's chart
        plain = db.OpenAnother();
        db::oracle::TranslateOptions options;
        options.planRewrites = false;
        plain->SetTranslateOptions(options);
    }

    QString PlainRows(const QString& sql, const std::vector<BoundParam>& params = {})
    {
        return trtest::ShowRows(plain->Execute(sql, params));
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
    const QString join = QStringLiteral(
        "SELECT C.ID, F.ID FROM CONTA C, CONTA F "
        "WHERE F.EMPRESA = C.EMPRESA AND F.CLASSIFICACAO LIKE C.CLASSIFICACAO || '%' AND C.ID = :c ORDER BY 2");
    EXPECT_TRUE(Plan(join).contains(QLatin1String("(EMPRESA=? AND CLASSIFICACAO>? AND CLASSIFICACAO<?)"))) << Plan(join);

    // Worked out by hand: wildcards inside a value are wildcards; NULL || '%' is '%'; another
    // company's chart stays out; a longer prefix is not a prefix of a shorter text.
    struct Case {
        int c;
        const char* f;
    };
    const Case cases[] = {
        {2, "2,3,4"},                        // 1.1: itself, 1.1.01 and 1.10
        {3, "3"},
        {5, "1,2,3,4,5,6,7,8,9,10,17,22"},   // '1%%': every text that starts with 1
        {7, "2,3,4,5,6,7,8,9,10,17,22"},     // '1_%': 1 and at least one more character
        {11, "11,12"},                       // é: neither É nor e
        {13, "13"},
        {15, "1,2,3,4,5,6,7,8,9,10,11,12,13,14,16,17,18,19,20,21,22"},  // NULL: pattern %
        {18, "1,2,3,4,5,6,7,8,9,10,11,12,13,14,16,17,18,19,20,21,22"},
        {19, "19"},                          // '_x%'
        {21, "20,21"},                       // ç, ção.1
        {22, "22"},                          // a backslash is no escape without ESCAPE
    };
    for (const auto& c : cases) {
        const std::vector<BoundParam> p = {{QStringLiteral("c"), double(c.c)}};
        QStringList ids;
        for (const auto& row : db.Run(join, p).rows)
            ids << trtest::Show(row[1]);
        EXPECT_EQ(ids.join(QLatin1Char(',')), QString::fromLatin1(c.f)) << "C.ID = " << c.c;
        EXPECT_EQ(db.Rows(join, p), PlainRows(join, p)) << "C.ID = " << c.c;
    }
}

TEST_F(PlanRewrites, SameRowsAsThePlainTranslation)
{
    const char* statements[] = {
        // every pair at once, with and without a trailing %
        "SELECT C.ID, F.ID FROM CONTA C, CONTA F WHERE F.EMPRESA = C.EMPRESA AND F.CLASSIFICACAO LIKE C.CLASSIFICACAO || '%' ORDER BY 1, 2",
        "SELECT C.ID, F.ID FROM CONTA C, CONTA F WHERE F.CLASSIFICACAO LIKE C.CLASSIFICACAO ORDER BY 1, 2",
        "SELECT C.ID, F.ID FROM CONTA C, CONTA F WHERE F.CLASSIFICACAO LIKE '%' || C.CLASSIFICACAO ORDER BY 1, 2",
        // wildcards of the value made literal with ESCAPE
        "SELECT C.ID, F.ID FROM CONTA C, CONTA F "
        "WHERE F.CLASSIFICACAO LIKE REPLACE(REPLACE(C.CLASSIFICACAO, '%', '!%'), '_', '!_') || '%' ESCAPE '!' ORDER BY 1, 2",
        // two patterns on one column: a join and a filter
        "SELECT C.ID, F.ID FROM CONTA C, CONTA F WHERE F.EMPRESA = C.EMPRESA AND F.CLASSIFICACAO LIKE C.CLASSIFICACAO || '%' "
        "AND F.CLASSIFICACAO LIKE :p || '%' ORDER BY 1, 2",
        // in the ON of an outer join, and beside NOT LIKE
        "SELECT C.ID, F.ID FROM CONTA C LEFT JOIN CONTA F ON F.CLASSIFICACAO LIKE C.CLASSIFICACAO || '_' ORDER BY 1, 2",
        "SELECT ID FROM CONTA WHERE CLASSIFICACAO LIKE :p || '%' AND CLASSIFICACAO NOT LIKE '%.%' ORDER BY 1",
        // a filter bound by the caller; LIKE as a value
        "SELECT ID FROM CONTA WHERE EMPRESA = 1 AND CLASSIFICACAO LIKE :p || '%' ORDER BY 1",
        "SELECT ID, CASE WHEN CLASSIFICACAO LIKE :p || '%' THEN 1 ELSE 0 END FROM CONTA ORDER BY 1",
        // a grouped view whose sums read a sub-query, filtered around it
        "SELECT * FROM (SELECT C.ID, SUM((SELECT COUNT(*) FROM CONTA X WHERE X.ID <= F.ID)) S, COUNT(*) N "
        "FROM CONTA C, CONTA F WHERE F.CLASSIFICACAO LIKE C.CLASSIFICACAO || '%' GROUP BY C.ID) "
        "WHERE S > 10 OR N = 1 ORDER BY 1",
    };
    const char* prefixes[] = {nullptr, "1", "1.1", "1_", "%", "é", "É", "1\\"};
    for (const char* sql : statements) {
        const QString s = QString::fromUtf8(sql);
        for (const char* p : prefixes) {
            const std::vector<BoundParam> params = {{QStringLiteral("p"), p ? QString::fromUtf8(p) : db::Value{}}};
            const QString rows = db.Rows(s, params);
            if (!p) {
                EXPECT_FALSE(rows.isEmpty()) << sql;
            }
            EXPECT_EQ(rows, PlainRows(s, params)) << sql << " :p = " << (p ? p : "NULL");
            if (!s.contains(QLatin1String(":p")))
                break;
        }
    }

    // An update finds the same rows.
    const QString mark = QStringLiteral("UPDATE CONTA SET MARCA = MARCA + 1 WHERE CLASSIFICACAO LIKE :p || '%'");
    for (const char* p : {"1.", "é", "1_"}) {
        const std::vector<BoundParam> params = {{QStringLiteral("p"), QString::fromUtf8(p)}};
        EXPECT_EQ(db.Run(mark, params).rowsAffected, plain->Execute(mark, params).rowsAffected) << p;
    }
    EXPECT_EQ(db.Rows(QStringLiteral("SELECT ID, MARCA FROM CONTA WHERE MARCA > 0 ORDER BY 1")),
              QStringLiteral("2|4; 3|4; 4|4; 5|2; 6|2; 7|2; 8|2; 9|2; 10|2; 11|2; 12|2; 17|2; 22|2; 23|4"));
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
