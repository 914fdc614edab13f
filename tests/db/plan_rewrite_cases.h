// The cases of the plan rewrites that both engines run (tests/db/translator_plan_test.cpp on the
// file, tests/pg/plan_rewrites_test.cpp on the server): a chart made to trip a prefix range
// (wildcards inside the values, prefixes of different lengths, NULLs, accents, capitals), and
// statements whose rows must be those of the plain translation on another connection.
// `Db` is either engine's test database (Run, Rows); `Plain` a connection of the same database
// translating without the rewrites.
#pragma once

#include "translator_support.h"

namespace plancases {

template <class Db>
void CreateChart(Db& db)
{
    db.Run(QStringLiteral("CREATE TABLE CONTA (ID NUMBER, EMPRESA NUMBER, CLASSIFICACAO VARCHAR2(40), MARCA NUMBER)"));
    db.Run(QStringLiteral("CREATE UNIQUE INDEX CONTA_CLASSIFICACAO ON CONTA (EMPRESA, CLASSIFICACAO)"));
    const char* rows[] = {"1",  "1.1", "1.1.01", "1.10", "1%", "1%.2", "1_", "1_2", "1a",   "1A",   "é",
                          "é.1", "É",  "e",      nullptr, "2",  "10",   "%",  "_x", "ção.1", "ç", "1\\2"};
    int id = 0;
    for (const char* c : rows)
        db.Run(QStringLiteral("INSERT INTO CONTA VALUES (:id, 1, :c, 0)"),
               {{QStringLiteral("id"), double(++id)}, {QStringLiteral("c"), c ? QString::fromUtf8(c) : db::Value{}}});
    db.Run(QStringLiteral("INSERT INTO CONTA VALUES (23, 2, '1.1', 0)"));  // another company's chart
}

inline QString PrefixJoin()
{
    return QStringLiteral("SELECT C.ID, F.ID FROM CONTA C, CONTA F "
                          "WHERE F.EMPRESA = C.EMPRESA AND F.CLASSIFICACAO LIKE C.CLASSIFICACAO || '%' AND C.ID = :c ORDER BY 2");
}

template <class Plain>
QString PlainRows(Plain& plain, const QString& sql, const std::vector<db::BoundParam>& params = {})
{
    return trtest::ShowRows(plain.Execute(sql, params));
}

// The prefix join's matches, worked out by hand: wildcards inside a value are wildcards;
// NULL || '%' is '%'; another company's chart stays out; a longer prefix is not a prefix of a
// shorter text.
template <class Db, class Plain>
void CheckPrefixJoin(Db& db, Plain& plain)
{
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
    const QString join = PrefixJoin();
    for (const auto& c : cases) {
        const std::vector<db::BoundParam> p = {{QStringLiteral("c"), double(c.c)}};
        QStringList ids;
        for (const auto& row : db.Run(join, p).rows)
            ids << trtest::Show(row[1]);
        EXPECT_EQ(ids.join(QLatin1Char(',')), QString::fromLatin1(c.f)) << "C.ID = " << c.c;
        EXPECT_EQ(db.Rows(join, p), PlainRows(plain, join, p)) << "C.ID = " << c.c;
    }
}

template <class Db, class Plain>
void CheckSameRowsAsPlain(Db& db, Plain& plain)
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
            const std::vector<db::BoundParam> params = {{QStringLiteral("p"), p ? QString::fromUtf8(p) : db::Value{}}};
            const QString rows = db.Rows(s, params);
            if (!p) {
                EXPECT_FALSE(rows.isEmpty()) << sql;
            }
            EXPECT_EQ(rows, PlainRows(plain, s, params)) << sql << " :p = " << (p ? p : "NULL");
            if (!s.contains(QLatin1String(":p")))
                break;
        }
    }

    // An update finds the same rows.
    const QString mark = QStringLiteral("UPDATE CONTA SET MARCA = MARCA + 1 WHERE CLASSIFICACAO LIKE :p || '%'");
    for (const char* p : {"1.", "é", "1_"}) {
        const std::vector<db::BoundParam> params = {{QStringLiteral("p"), QString::fromUtf8(p)}};
        EXPECT_EQ(db.Run(mark, params).rowsAffected, plain.Execute(mark, params).rowsAffected) << p;
    }
    EXPECT_EQ(db.Rows(QStringLiteral("SELECT ID, MARCA FROM CONTA WHERE MARCA > 0 ORDER BY 1")),
              QStringLiteral("2|4; 3|4; 4|4; 5|2; 6|2; 7|2; 8|2; 9|2; 10|2; 11|2; 12|2; 17|2; 22|2; 23|4"));
}

} // namespace plancases
