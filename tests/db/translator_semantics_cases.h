// Oracle semantics of translated statements as tables of cases that run on every engine: each
// case is an Oracle statement and the rows it must give on a small table. The tests of each
// engine (tests/db on the database file, tests/pg on a server) run them on their own connection:
// `Db` has Run, Rows, Error and Translated as trtest::TestDb has.
#pragma once

#include "translator_support.h"

#include <functional>
#include <random>
#include <span>

namespace trtest {

struct RowsCase {
    const char* sql;
    const char* rows;
};

struct ErrorCase {
    const char* sql;
    const char* error;  // how the message starts
};

// Runs every case, reporting each one that gives other rows (with its translation) or fails.
template <class Db>
void ExpectRows(Db& db, std::span<const RowsCase> cases)
{
    for (const auto& c : cases) {
        QString sql = QString::fromUtf8(c.sql);
        try {
            EXPECT_EQ(db.Rows(sql), QString::fromUtf8(c.rows)) << sql << "\n" << db.Translated(sql);
        } catch (const db::EDatabaseError& e) {
            ADD_FAILURE() << sql << ": " << e.Message() << "\n" << db.Translated(sql);
        }
    }
}

// ---- a small table T of four rows ----

template <class Db>
void CreateSemanticsTable(Db& db)
{
    db.Run("CREATE TABLE T (ID NUMBER(4) NOT NULL, NOME VARCHAR2(20), VALOR NUMBER(15,2), DATA DATE)");
    const char* rows[] = {
        "INSERT INTO T VALUES (1, 'Ana', 10.5, TO_DATE('05/03/2024', 'DD/MM/YYYY'))",
        "INSERT INTO T VALUES (2, NULL, 0.1, NULL)",
        "INSERT INTO T (ID, NOME, DATA) VALUES (3, 'josé', TO_DATE('31/01/2024 10:00', 'DD/MM/YYYY HH24:MI'))",
        "INSERT INTO T VALUES (4, 'Bia', 0.2, TO_DATE('31/12/2023', 'DD/MM/YYYY'))",
    };
    for (const char* r : rows)
        db.Run(QString::fromUtf8(r));
}

inline std::span<const RowsCase> SemanticsCases()
{
    static const RowsCase cases[] = {
            // lexical forms: comments anywhere, '' inside strings, numbers, quoted names keep their case
            {"SELECT /*PRG # 8364*/ 'it''s' -- comentário\n , .5 + 1e1 \"Razão\" FROM /* x */ DUAL", "it's|10.5"},
            {"select x.\"Razão Social\" from (select nome \"Razão Social\" from t where id = 1) x", "Ana"},
            // '' is NULL; || ignores NULL
            {"SELECT NVL('', 'vazio') FROM DUAL", "vazio"},
            {"SELECT COUNT(*) FROM T WHERE '' IS NULL", "4"},
            {"SELECT 'a' || NULL || 'b', NULL || NULL FROM DUAL", "ab|NULL"},
            {"SELECT ID || '-' || NOME FROM T WHERE ID IN (1, 2) ORDER BY ID", "1-Ana; 2-"},
            // NULLs last ascending, first descending, unless told
            {"SELECT NOME FROM T ORDER BY NOME", "Ana; Bia; josé; NULL"},
            {"SELECT NOME FROM T ORDER BY NOME DESC", "NULL; josé; Bia; Ana"},
            {"SELECT NOME FROM T ORDER BY NOME ASC NULLS FIRST", "NULL; Ana; Bia; josé"},
            {"SELECT NOME N FROM T ORDER BY 1 DESC NULLS LAST", "josé; Bia; Ana; NULL"},
            {"SELECT ID FROM T ORDER BY VALOR, ID", "2; 4; 1; 3"},
            // DECODE matches NULL with NULL; NVL2; COALESCE
            {"SELECT DECODE(NOME, NULL, 'nulo', 'Ana', 'A', 'outro') FROM T ORDER BY ID", "A; nulo; outro; outro"},
            {"SELECT DECODE(ID, 1, 'um') FROM T WHERE ID < 3 ORDER BY ID", "um; NULL"},
            {"SELECT NVL2(NOME, 'tem', 'falta'), COALESCE(NOME, TO_CHAR(ID)) FROM T WHERE ID = 2", "falta|2"},
            // text compared with a number is a number
            {"SELECT ID FROM T WHERE ID = '2'", "2"},
            {"SELECT ID FROM T WHERE ID = ' 3 '", "3"},
            {"SELECT ID FROM T WHERE ID IN ('1', ' 4') ORDER BY ID", "1; 4"},
            {"SELECT ID FROM T WHERE ID BETWEEN '2' AND 3 ORDER BY 1", "2; 3"},
            // case of accented letters; LIKE is case-sensitive
            {"SELECT UPPER(NOME), LOWER('ÁÉ'), INITCAP('joão da silva') FROM T WHERE ID = 3", "JOSÉ|áé|João Da Silva"},
            {"SELECT COUNT(*) FROM T WHERE NOME LIKE 'a%'", "0"},
            {"SELECT COUNT(*) FROM T WHERE NOME LIKE 'A%'", "1"},
            {"SELECT COUNT(*) FROM T WHERE NOME NOT LIKE '%a'", "1"},
            {"SELECT NOME FROM T WHERE NOME LIKE 'A\\_%' ESCAPE '\\'", ""},
            // exact money
            {"SELECT 0.1 + 0.2 - 0.3 FROM DUAL", "0"},
            {"SELECT SUM(VALOR), SUM(VALOR) - 10.8 FROM T", "10.8|0"},
            {"SELECT CASE WHEN SUM(VALOR) = 10.8 THEN 'ok' END FROM T", "ok"},
            {"SELECT SIGN(0.3 - 0.1 - 0.2), ABS(-2.5), MOD(7, 3), ROUND(2.345, 2), TRUNC(2.345, 1) FROM DUAL", "0|2.5|1|2.35|2.3"},
            {"SELECT AVG(VALOR) FROM T", "3.6"},
            {"SELECT -ID * 2 / 4 FROM T WHERE ID = 3", "-1.5"},
            // dates
            {"SELECT LAST_DAY(DATA), ADD_MONTHS(DATA, 1) FROM T WHERE ID = 3", "2024-01-31 10:00:00|2024-02-29 10:00:00"},
            {"SELECT DATA + 1, DATA - 1 FROM T WHERE ID = 4", "2024-01-01 00:00:00|2023-12-30 00:00:00"},
            {"SELECT DATA - TO_DATE('01/03/2024', 'DD/MM/YYYY') FROM T WHERE ID = 1", "4"},
            {"SELECT TRUNC(DATA), TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI') FROM T WHERE ID = 3", "2024-01-31 00:00:00|31/01/2024 10:00"},
            {"SELECT ID FROM T WHERE DATA > '01/01/2024' ORDER BY ID", "1; 3"},
            {"SELECT ID FROM T WHERE DATA BETWEEN TO_DATE('01/01/2024', 'DD/MM/YYYY') AND SYSDATE ORDER BY ID", "1; 3"},
            // expressions
            {"SELECT CASE ID WHEN 1 THEN 'um' WHEN 2 THEN 'dois' ELSE 'mais' END FROM T ORDER BY ID", "um; dois; mais; mais"},
            {"SELECT CASE WHEN VALOR IS NULL THEN 'sem' WHEN VALOR > 1 THEN 'alto' ELSE 'baixo' END FROM T ORDER BY ID",
             "alto; baixo; sem; baixo"},
            {"SELECT ID FROM T WHERE NOT (ID = 1 OR ID = 2) AND NOME IS NOT NULL ORDER BY ID", "3; 4"},
            {"SELECT ID FROM T WHERE ID NOT IN (SELECT ID FROM T WHERE VALOR < 1) ORDER BY ID", "1; 3"},
            {"SELECT ID FROM T A WHERE EXISTS (SELECT 1 FROM T B WHERE B.ID = A.ID + 1) ORDER BY ID", "1; 2; 3"},
            {"SELECT ID, (SELECT MAX(B.ID) FROM T B WHERE B.ID < A.ID) ANTERIOR FROM T A WHERE ID < 3 ORDER BY ID", "1|NULL; 2|1"},
            {"SELECT GREATEST(1, 3, 2), LEAST('b', 'a'), NVL(MAX(ID), 0) FROM T", "3|a|4"},
            {"SELECT LENGTH(NOME), SUBSTR(NOME, 2), INSTR(NOME, 'é'), LPAD(ID, 3, '0'), RPAD(NOME, 5, '.') FROM T WHERE ID = 3",
             "4|osé|4|003|josé."},
            {"SELECT TRIM('  x  ') || '|', LTRIM('xxy', 'x'), RTRIM('yxx', 'x'), REPLACE('a-b', '-', '+') FROM DUAL", "x||y|y|a+b"},
            {"SELECT TO_NUMBER('1,5') * 2, TO_CHAR(1234.5, 'FM999G990D00') FROM DUAL", "3|1.234,50"},
            {"SELECT DISTINCT MOD(ID, 2) FROM T ORDER BY 1", "0; 1"},
            {"SELECT MOD(ID, 2) P, COUNT(*), COUNT(NOME), MIN(NOME) FROM T GROUP BY MOD(ID, 2) HAVING COUNT(*) > 1 ORDER BY P",
             "0|2|1|Bia; 1|2|2|Ana"},
            {"SELECT COUNT(DISTINCT MOD(ID, 2)) FROM T", "2"},
            // set operations
            {"SELECT ID FROM T WHERE ID < 3 UNION SELECT ID FROM T WHERE ID > 1 ORDER BY 1", "1; 2; 3; 4"},
            {"SELECT ID FROM T WHERE ID < 3 UNION ALL SELECT 2 FROM DUAL ORDER BY ID DESC", "2; 2; 1"},
            {"SELECT ID FROM T MINUS SELECT ID FROM T WHERE ID > 1", "1"},
            {"SELECT ID FROM T INTERSECT SELECT 4 FROM DUAL", "4"},
            {"SELECT * FROM (SELECT ID FROM T WHERE ID = 1 UNION ALL (SELECT ID FROM T WHERE ID = 2 UNION ALL SELECT 3 FROM DUAL))",
             "1; 2; 3"},
            // ROWNUM: a limit of its block taken before ORDER BY, and a row number
            {"SELECT ROWNUM, ID FROM T WHERE ID > 2", "1|3; 2|4"},
            {"SELECT ID FROM T WHERE ROWNUM <= 2 ORDER BY ID DESC", "2; 1"},
            {"SELECT ID FROM T WHERE 3 > ROWNUM AND ID > 1", "2; 3"},
            {"SELECT ID FROM (SELECT ID FROM T ORDER BY ID DESC) WHERE ROWNUM < 3", "4; 3"},
            {"SELECT ID FROM T WHERE ROWNUM = 1", "1"},
            {"SELECT ID FROM T WHERE ROWNUM = 2", ""},
            // a row is numbered only when it passes: what the first row fails, no row passes
            {"SELECT ID FROM T WHERE ROWNUM > 1", ""},
            {"SELECT ID FROM T WHERE ROWNUM >= 2", ""},
            {"SELECT COUNT(*) FROM T WHERE ROWNUM > 3", "0"},
            {"SELECT ID FROM T WHERE ROWNUM BETWEEN 2 AND 3", ""},
            {"SELECT ID FROM T WHERE ROWNUM > 0 ORDER BY ID", "1; 2; 3; 4"},
            {"SELECT COUNT(*) FROM T WHERE ROWNUM >= 1 AND ROWNUM > -5", "4"},
            {"SELECT ID FROM T WHERE ROWNUM BETWEEN 1 AND 2 ORDER BY ID", "1; 2"},
            {"SELECT ID FROM T WHERE ROWNUM <> 3 ORDER BY ID", "1; 2"},
            {"SELECT COUNT(*) FROM T WHERE ROWNUM != 1", "0"},
            {"SELECT COUNT(*) FROM T WHERE ROWNUM <> 2.5", "4"},
            {"SELECT ID FROM T WHERE ROWNUM < 4 AND ROWNUM <= 2 AND 1 < 2", "1; 2"},
            {"SELECT ID FROM T WHERE 2 < ROWNUM", ""},
            {"SELECT COUNT(*), SUM(ID) FROM T WHERE ROWNUM <= 3", "3|6"},
            // a limit beyond any table is no limit
            {"SELECT COUNT(*) FROM T WHERE ROWNUM <= 9223372036854775807", "4"},
            {"SELECT COUNT(*) FROM T WHERE ROWNUM < 1e19", "4"},
            {"SELECT COUNT(*) FROM T WHERE 1E300 >= ROWNUM", "4"},
            {"SELECT COUNT(*), COUNT(DISTINCT A.ID) FROM T A, T B WHERE B.ID > A.ID AND ROWNUM <= 4", "4|2"},
            {"SELECT DISTINCT A.NOME FROM T A, T B WHERE ROWNUM < 3 AND A.ID = 1", "Ana"},
            // which joined rows come first is the plan's business, in Oracle too; how many is not
            {"SELECT SUM(N) FROM (SELECT A.ID, COUNT(*) N FROM T A, T B WHERE B.ID >= A.ID AND ROWNUM <= 5 "
             "GROUP BY A.ID HAVING COUNT(*) > 0 ORDER BY A.ID)",
             "5"},
            // the ROWID pseudo-column, also carried through an inline view as a lookup dialog does
            {"SELECT NOME FROM T WHERE ROWID = '2' OR T.ROWID = 3 ORDER BY ROWID", "NULL; josé"},
            {"SELECT * FROM (SELECT ROWID, NOME FROM T WHERE ID < 3) ORDER BY \"ROWID\" DESC", "2|NULL; 1|Ana"},
            // joins
            {"SELECT A.ID, B.ID FROM T A JOIN T B ON B.ID = A.ID + 2 ORDER BY 1", "1|3; 2|4"},
            {"SELECT A.ID, B.ID FROM T A LEFT OUTER JOIN T B ON B.ID = A.ID + 2 WHERE A.ID > 1 ORDER BY 1", "2|4; 3|NULL; 4|NULL"},
            {"SELECT COUNT(*) FROM T A CROSS JOIN T B", "16"},
            {"SELECT X.* FROM (SELECT ID, NOME FROM T WHERE ID = 1) X", "1|Ana"},
                // conversions follow the types, never the look of a value
            {"SELECT 'x' || T.NOME FROM (SELECT '2024-03-05 10:20:30' NOME FROM DUAL) T", "x2024-03-05 10:20:30"},
            {"SELECT 'x' || DATA, 'n' || VALOR FROM T WHERE ID = 1", "x05/03/2024|n10,5"},
            {"SELECT TO_CHAR(NOME) FROM (SELECT '2024-03-05 10:20:30' NOME FROM DUAL)", "2024-03-05 10:20:30"},
            {"SELECT GREATEST(DATA, '01/04/2024') FROM T WHERE ID = 1", "2024-04-01 00:00:00"},
    };
    return cases;
}

template <class Db>
void RownumLimitCanBeBound(Db& db)
{
    EXPECT_EQ(db.Rows("SELECT ID FROM T WHERE ROWNUM <= :n ORDER BY ID DESC", {{"n", QStringLiteral("3")}}), "3; 2; 1");
    EXPECT_EQ(db.Rows("SELECT ID FROM T WHERE ROWNUM < :n", {{"N", int64_t(2)}}), "1");
}

template <class Db>
void TextThatIsNoNumberFailsWithInvalidNumber(Db& db)
{
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM DUAL WHERE :p = 0");
    EXPECT_EQ(db.Rows(sql, {{"p", QStringLiteral(" 0 ")}}), "1");
    EXPECT_EQ(db.Rows(sql, {{"p", QStringLiteral("1")}}), "0");
    EXPECT_TRUE(db.Error(sql, {{"p", QStringLiteral("abc")}}).startsWith("ORA-01722")) << db.Error(sql, {{"p", QStringLiteral("abc")}});
    EXPECT_TRUE(db.Error("SELECT ID FROM T WHERE NOME = 1").startsWith("ORA-01722"));
    EXPECT_TRUE(db.Error("INSERT INTO T (ID) VALUES ('x1')").startsWith("ORA-01722"));
    EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM T"), "4");
}

template <class Db>
void ResultColumnsCarryOracleTypesAndNames(Db& db)
{
    db::ResultSet r = db.Run(
        "SELECT ID, nome, NVL(DATA, SYSDATE), NOME || 'x', SUM(VALOR) total, COUNT(*), MAX(DATA), :p, "
        "\"VALOR\" \"Razão Social\", TO_CHAR(ID), TO_DATE('01/01/2024'), VORTA_X FROM (SELECT T.*, 1 VORTA_X FROM T) "
        "GROUP BY ID, NOME, DATA, VALOR, VORTA_X",
        {{"p", QStringLiteral("a")}});
    using FT = db::FieldType;
    const std::vector<std::pair<QString, FT>> expected = {
        {"ID", FT::Float},          {"NOME", FT::String},
        {"NVL(DATA,SYSDATE)", FT::DateTime}, {"NOME||'x'", FT::String},
        {"TOTAL", FT::Float},       {"COUNT(*)", FT::Float},
        {"MAX(DATA)", FT::DateTime}, {":P", FT::String},
        {"Razão Social", FT::Float}, {"TO_CHAR(ID)", FT::String},
        {"TO_DATE('01/01/2024')", FT::DateTime}, {"VORTA_X", FT::Float},
    };
    ASSERT_EQ(r.columns.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r.columns[i].name, expected[i].first) << i;
        EXPECT_EQ(r.columns[i].type, expected[i].second) << r.columns[i].name;
    }
    EXPECT_EQ(r.columns[1].size, 20);

    db::ResultSet n = db.Run("SELECT ROWNUM FROM T");
    EXPECT_EQ(n.columns[0].type, FT::Float);
    EXPECT_EQ(n.columns[0].name, "ROWNUM");

    db::ResultSet u = db.Run("SELECT * FROM (SELECT DATA D, ID FROM T WHERE ID = 1 UNION ALL SELECT NULL, 2 FROM DUAL)");
    ASSERT_EQ(u.columns.size(), 2u);
    EXPECT_EQ(u.columns[0].type, FT::DateTime);
    EXPECT_EQ(u.columns[0].name, "D");
    ASSERT_EQ(u.rows.size(), 2u);
    ASSERT_TRUE(std::holds_alternative<db::DateValue>(u.rows[0][0]));
    EXPECT_EQ(db::CanonicalDate(std::get<db::DateValue>(u.rows[0][0]).days), "2024-03-05 00:00:00");
    EXPECT_TRUE(std::holds_alternative<int64_t>(u.rows[1][1]));

    db::ResultSet b = db.Run("SELECT VALOR FROM T WHERE ID = 1");
    ASSERT_TRUE(std::holds_alternative<double>(b.rows[0][0]));
    EXPECT_DOUBLE_EQ(std::get<double>(b.rows[0][0]), 10.5);
}

// Sums of `count` random amounts of cents and of their negations: exactly zero. `bulk` runs the
// inserts in one transaction of the engine (`begin`, `commit`).
template <class Db>
void SumsOfCentsAndTheirNegationsAreExactlyZero(Db& db, int count, const std::function<void(bool)>& bulk)
{
    db.Run("CREATE TABLE MOV (VALOR NUMBER(15,2))");
    std::mt19937 rnd(20240305);
    std::uniform_int_distribution<int> cents(1, 99999999);
    bulk(true);
    for (int i = 0; i < count; ++i) {
        double v = cents(rnd) / 100.0;
        db.Run("INSERT INTO MOV VALUES (:v)", {{"v", v}});
        db.Run("INSERT INTO MOV VALUES (-:v)", {{"v", v}});
    }
    bulk(false);
    EXPECT_EQ(db.Rows("SELECT SUM(VALOR), SIGN(SUM(VALOR)), COUNT(*) FROM MOV"), QStringLiteral("0|0|%1").arg(2 * count));
    EXPECT_EQ(db.Rows("SELECT CASE WHEN SUM(VALOR) = 0 THEN 'zero' WHEN SUM(VALOR) < 0 THEN 'C' ELSE 'D' END FROM MOV"),
              "zero");
}

// USER is the connection's user (none: NULL).
template <class Db>
void UserIsTheConnectionsUser(Db& db)
{
    const QString user = db.conn->UserName();
    EXPECT_EQ(db.Rows("SELECT USER, DUMMY FROM DUAL"), (user.isEmpty() ? QStringLiteral("NULL") : user) + "|X");
}

// ---- (+) outer joins on three small tables A, B, C ----

template <class Db>
void CreateJoinTables(Db& db)
{
    for (const char* s : {
             "CREATE TABLE A (ID NUMBER, NOME VARCHAR2(10))",
             "CREATE TABLE B (ID NUMBER, A_ID NUMBER, X NUMBER)",
             "CREATE TABLE C (ID NUMBER, B_ID NUMBER, Y VARCHAR2(10))",
             "INSERT INTO A VALUES (1, 'um')", "INSERT INTO A VALUES (2, 'dois')", "INSERT INTO A VALUES (3, 'tres')",
             "INSERT INTO B VALUES (10, 1, 7)", "INSERT INTO B VALUES (11, 1, 3)", "INSERT INTO B VALUES (20, 2, 1)",
             "INSERT INTO C VALUES (100, 10, 'c')",
         })
        db.Run(QString::fromUtf8(s));
}

// Marked tables become LEFT JOINs.
inline std::span<const RowsCase> OuterJoinCases()
{
    static const RowsCase cases[] = {
            {"SELECT A.ID, B.ID FROM A, B WHERE B.A_ID(+) = A.ID ORDER BY 1, 2", "1|10; 1|11; 2|20; 3|NULL"},
            // the outer table written first, the mark on the right side
            {"SELECT A.ID, B.ID FROM B, A WHERE A.ID = B.A_ID (+) ORDER BY 1, 2", "1|10; 1|11; 2|20; 3|NULL"},
            // blanks and line breaks inside the mark
            {"SELECT A.ID, B.ID FROM A, B WHERE B.A_ID( + ) = A.ID ORDER BY 1, 2", "1|10; 1|11; 2|20; 3|NULL"},
            {"SELECT A.ID, B.ID FROM A, B WHERE B.A_ID(\n+\n) = A.ID ORDER BY 1, 2", "1|10; 1|11; 2|20; 3|NULL"},
            // conditions with constants stay in the join: rows of A are kept
            {"SELECT A.ID, B.ID FROM A, B WHERE B.A_ID(+) = A.ID AND B.X(+) > 5 ORDER BY 1", "1|10; 2|NULL; 3|NULL"},
            // a condition without the mark filters the result, as in Oracle
            {"SELECT A.ID, B.ID FROM A, B WHERE B.A_ID(+) = A.ID AND B.X > 5", "1|10"},
            // chains: C joined to B joined to A
            {"SELECT A.ID, B.ID, C.Y FROM A, B, C WHERE B.A_ID(+) = A.ID AND C.B_ID(+) = B.ID ORDER BY 1, 2",
             "1|10|c; 1|11|NULL; 2|20|NULL; 3|NULL|NULL"},
            {"SELECT A.ID, NVL(SUM(V.X), 0) FROM (SELECT A_ID, X FROM B WHERE X > 2) V, A WHERE V.A_ID(+) = A.ID "
             "GROUP BY A.ID ORDER BY A.ID",
             "1|10; 2|0; 3|0"},
            // a sub-query after the mark leaves the outer join alone
            {"SELECT A.ID, B.ID FROM A, B WHERE B.A_ID(+) = A.ID AND EXISTS (SELECT 1 FROM C WHERE C.ID > 0) ORDER BY 1, 2",
             "1|10; 1|11; 2|20; 3|NULL"},
            // an inner table beside the outer join
            {"SELECT A.ID, B.ID, D.ID FROM A, B, A D WHERE B.A_ID(+) = A.ID AND D.ID = A.ID AND A.ID > 1 ORDER BY 1",
             "2|20|2; 3|NULL|3"},
    };
    return cases;
}

// What cannot be turned safely into joins is refused, never made an inner join.
inline std::span<const ErrorCase> RefusedOuterJoinCases()
{
    static const ErrorCase cases[] = {
            {"SELECT A.ID FROM A, B WHERE B.A_ID(+) = A.ID OR B.X = 1", "ORA-01719"},
            {"SELECT A.ID FROM A, B WHERE B.A_ID(+) IN (1, 2)", "ORA-01719"},
            {"SELECT A.ID FROM A, B, C WHERE B.A_ID(+) = A.ID AND B.ID(+) = C.B_ID", "ORA-01417"},
            {"SELECT A.ID FROM A, B, C WHERE B.A_ID(+) = A.ID + C.ID", "ORA-01417"},
            {"SELECT A.ID FROM A, B WHERE B.A_ID(+) = A.ID AND A.ID(+) = B.A_ID", "ORA-01416"},
            {"SELECT A.ID FROM A, B WHERE B.A_ID(+) = A.NOME(+)", "ORA-01468"},
            {"SELECT A.ID FROM A JOIN C ON C.ID = A.ID, B WHERE B.A_ID(+) = A.ID", "ORA-25156"},
            {"SELECT B.X(+) FROM A, B", "ORA-30563"},
            {"SELECT A.ID FROM A, B WHERE B.A_ID(+) = (SELECT MAX(ID) FROM A)", "ORA-01799"},
    };
    return cases;
}

template <class Db>
void ExpectRefused(Db& db, std::span<const ErrorCase> cases)
{
    for (const auto& c : cases) {
        QString err = db.Error(QString::fromUtf8(c.sql));
        EXPECT_TRUE(err.startsWith(QString::fromUtf8(c.error))) << c.sql << "\n got: " << err;
        EXPECT_TRUE(err.contains(QLatin1String("(line 1, column"))) << err;
    }
}

// ---- hierarchies on one table HIER: a chain 5,000 deep, a wide tree, a small forest, loops ----

template <class Db>
void CreateHierarchyTable(Db& db)
{
    for (const char* s : {
             "CREATE TABLE HIER (ID NUMBER NOT NULL, PAI NUMBER, NOME VARCHAR2(20))",
             // each row the child of the one before
             "INSERT INTO HIER SELECT LEVEL, NULLIF(LEVEL - 1, 0), 'c' || LEVEL FROM DUAL CONNECT BY LEVEL <= 5000",
             // a root 100000, its children 100000 + 10i (i = 1..100), theirs 100000 + 10i + j
             // (j = 1..3): written deepest first, each level from the highest ID down
             "INSERT INTO HIER SELECT 100000 + 10 * CEIL((301 - LEVEL) / 3) + MOD(300 - LEVEL, 3) + 1, "
             "100000 + 10 * CEIL((301 - LEVEL) / 3), 'n' FROM DUAL CONNECT BY LEVEL <= 300",
             "INSERT INTO HIER SELECT 100000 + 10 * (101 - LEVEL), 100000, 'n' FROM DUAL CONNECT BY LEVEL <= 100",
             "INSERT INTO HIER VALUES (100000, NULL, 'n')",
             "INSERT INTO HIER VALUES (9001, NULL, 'Receitas')", "INSERT INTO HIER VALUES (9002, 9001, 'Vendas')",
             "INSERT INTO HIER VALUES (9003, 9001, 'Servicos')", "INSERT INTO HIER VALUES (9004, NULL, 'Despesas')",
             "INSERT INTO HIER VALUES (9005, 9004, 'Pessoal')", "INSERT INTO HIER VALUES (9006, 9004, 'Aluguel')",
             "INSERT INTO HIER VALUES (9007, 9005, 'Salarios')", "INSERT INTO HIER VALUES (9008, NULL, 'Outros')",
             // down from 9101: 9102, then 9103 and 9104, and 9101 again below 9103
             "INSERT INTO HIER VALUES (9101, 9103, 'a')", "INSERT INTO HIER VALUES (9102, 9101, 'b')",
             "INSERT INTO HIER VALUES (9103, 9102, 'c')", "INSERT INTO HIER VALUES (9104, 9102, 'd')",
             // its own child
             "INSERT INTO HIER VALUES (9201, 9201, 's')",
             // up from 9301: 9302, 9303, 9304, then 9302 again
             "INSERT INTO HIER VALUES (9301, 9302, 'u')", "INSERT INTO HIER VALUES (9302, 9303, 'v')",
             "INSERT INTO HIER VALUES (9303, 9304, 'w')", "INSERT INTO HIER VALUES (9304, 9302, 'x')",
             // up from 9401: a loop of 50 rows
             "INSERT INTO HIER SELECT 9400 + LEVEL, 9401 + MOD(LEVEL, 50), 'l' FROM DUAL CONNECT BY LEVEL <= 50",
         })
        db.Run(QString::fromUtf8(s));
}

// The place of each row of the wide tree when siblings go by ID ascending (P) and descending (D).
#define TRTEST_WIDE_PLACES                                                                                   \
    "CASE WHEN ID = 100000 THEN 1 ELSE 2 + (TRUNC((ID - 100000) / 10) - 1) * 4 + MOD(ID, 10) END P, "      \
    "CASE WHEN ID = 100000 THEN 1 WHEN MOD(ID, 10) = 0 THEN 2 + (100 - TRUNC((ID - 100000) / 10)) * 4 "     \
    "ELSE 2 + (100 - TRUNC((ID - 100000) / 10)) * 4 + 4 - MOD(ID, 10) END D"

// Depth first, each row after its parent and before its next sibling, with WHERE applied after.
inline std::span<const RowsCase> HierarchyCases()
{
    static const RowsCase cases[] = {
            // the chain, down and up
            {"SELECT ID, LEVEL FROM HIER WHERE MOD(ID, 1000) = 0 START WITH ID = 1 CONNECT BY PRIOR ID = PAI",
             "1000|1000; 2000|2000; 3000|3000; 4000|4000; 5000|5000"},
            {"SELECT ID, L FROM (SELECT ID, LEVEL L FROM HIER START WITH ID = 1 CONNECT BY PRIOR ID = PAI) WHERE ROWNUM <= 3",
             "1|1; 2|2; 3|3"},
            {"SELECT COUNT(*), MAX(LEVEL), SUM(LEVEL), MIN(ID) FROM HIER START WITH ID = 5000 CONNECT BY ID = PRIOR PAI",
             "5000|5000|12502500|1"},
            // the wide tree: every row in its place, siblings both ways, and in the table's order
            // when none is given (which Oracle leaves open)
            {"SELECT COUNT(*), SUM(CASE WHEN N = P THEN 1 END) FROM (SELECT ROWNUM N, " TRTEST_WIDE_PLACES
             " FROM (SELECT ID FROM HIER START WITH ID = 100000 CONNECT BY PRIOR ID = PAI ORDER SIBLINGS BY ID))",
             "401|401"},
            {"SELECT COUNT(*), SUM(CASE WHEN N = D THEN 1 END) FROM (SELECT ROWNUM N, " TRTEST_WIDE_PLACES
             " FROM (SELECT ID FROM HIER START WITH ID = 100000 CONNECT BY PAI = PRIOR ID ORDER SIBLINGS BY ID DESC))",
             "401|401"},
            {"SELECT ID, L FROM (SELECT ID, LEVEL L FROM HIER START WITH ID = 100000 CONNECT BY PRIOR ID = PAI) "
             "WHERE ROWNUM <= 6",
             "100000|1; 101000|2; 101003|3; 101002|3; 101001|3; 100990|2"},
            // several roots, siblings in the table's order or by a value
            {"SELECT LEVEL, NOME FROM HIER START WITH PAI IS NULL AND ID BETWEEN 9001 AND 9008 CONNECT BY PRIOR ID = PAI",
             "1|Receitas; 2|Vendas; 2|Servicos; 1|Despesas; 2|Pessoal; 3|Salarios; 2|Aluguel; 1|Outros"},
            {"SELECT LEVEL, NOME FROM HIER START WITH PAI IS NULL AND ID BETWEEN 9001 AND 9008 CONNECT BY PRIOR ID = PAI "
             "ORDER SIBLINGS BY NOME",
             "1|Despesas; 2|Aluguel; 2|Pessoal; 3|Salarios; 1|Outros; 1|Receitas; 2|Servicos; 2|Vendas"},
            {"SELECT SYS_CONNECT_BY_PATH(NOME, '/'), NOME FROM HIER START WITH ID IN (9001, 9004) CONNECT BY PRIOR ID = PAI "
             "ORDER SIBLINGS BY 2 DESC",
             "/Receitas|Receitas; /Receitas/Vendas|Vendas; /Receitas/Servicos|Servicos; /Despesas|Despesas; "
             "/Despesas/Pessoal|Pessoal; /Despesas/Pessoal/Salarios|Salarios; /Despesas/Aluguel|Aluguel"},
            // a row under two roots is there twice: no loop
            {"SELECT ID, LEVEL FROM HIER START WITH ID IN (9004, 9005) CONNECT BY PRIOR ID = PAI ORDER SIBLINGS BY NOME",
             "9004|1; 9006|2; 9005|2; 9007|3; 9005|1; 9007|2"},
            {"SELECT NOME, LEVEL FROM HIER START WITH ID = 9004 CONNECT BY PRIOR ID = PAI ORDER BY NOME",
             "Aluguel|2; Despesas|1; Pessoal|2; Salarios|3"},
            {"SELECT NOME FROM HIER START WITH ID = 9004 CONNECT BY PRIOR ID = PAI AND LEVEL <= 2", "Despesas; Pessoal; Aluguel"},
            // loops: NOCYCLE leaves out the row that is its own ancestor; a condition on LEVEL
            // that stops before the loop meets none
            {"SELECT ID, LEVEL FROM HIER START WITH ID = 9101 CONNECT BY NOCYCLE PRIOR ID = PAI ORDER SIBLINGS BY ID",
             "9101|1; 9102|2; 9103|3; 9104|3"},
            {"SELECT ID FROM HIER START WITH ID = 9301 CONNECT BY NOCYCLE ID = PRIOR PAI", "9301; 9302; 9303; 9304"},
            {"SELECT COUNT(*), MAX(LEVEL) FROM HIER START WITH ID = 9401 CONNECT BY NOCYCLE ID = PRIOR PAI", "50|50"},
            {"SELECT ID FROM HIER START WITH ID = 9101 CONNECT BY PRIOR ID = PAI AND LEVEL <= 3 ORDER SIBLINGS BY ID",
             "9101; 9102; 9103; 9104"},
            {"SELECT LEVEL FROM HIER START WITH ID = 9201 CONNECT BY NOCYCLE PRIOR ID = PAI", "1"},
    };
    return cases;
}

#undef TRTEST_WIDE_PLACES

// A row that is its own ancestor: ORA-01436, near the row or many levels below it.
inline std::span<const ErrorCase> HierarchyLoopCases()
{
    static const ErrorCase cases[] = {
            {"SELECT ID FROM HIER START WITH ID = 9101 CONNECT BY PRIOR ID = PAI", "ORA-01436"},
            {"SELECT ID FROM HIER START WITH ID = 9201 CONNECT BY PRIOR ID = PAI", "ORA-01436"},
            {"SELECT COUNT(*) FROM HIER START WITH ID = 9301 CONNECT BY ID = PRIOR PAI", "ORA-01436"},
            {"SELECT ID FROM HIER START WITH ID = 9401 CONNECT BY ID = PRIOR PAI ORDER SIBLINGS BY NOME", "ORA-01436"},
            {"SELECT ID FROM HIER START WITH ID = 9101 CONNECT BY PRIOR ID = PAI AND LEVEL <= 5", "ORA-01436"},
            {"SELECT ID FROM HIER START WITH ID > 9000 CONNECT BY PRIOR ID = PAI", "ORA-01436"},
    };
    return cases;
}

// Every case must fail with the error it names.
template <class Db>
void ExpectErrors(Db& db, std::span<const ErrorCase> cases)
{
    for (const auto& c : cases) {
        const QString err = db.Error(QString::fromUtf8(c.sql));
        EXPECT_TRUE(err.startsWith(QString::fromUtf8(c.error))) << c.sql << "\n got: " << err << "\n" << db.Translated(QString::fromUtf8(c.sql));
    }
}

} // namespace trtest
