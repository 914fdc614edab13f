// The everyday Oracle SQL of report code, checked against the results Oracle documents for it:
// each case is a statement and the rows it gives on a small chart of accounts.
#include "translator_support.h"

namespace {

// Runs single statements on a six-account chart and its monthly amounts and compares the rows,
// written as text, with the expected ones. Most tests are tables of statement and result handed to
// ExpectRows; those that expect a refusal ask the database for the error text instead. Each test
// gets a new fixture and so a new database, which lets one of them alter the chart without
// disturbing the rest. In the expected texts "|" parts the columns, "; " parts the rows and NULL
// is spelled out.
class OracleSql : public ::testing::Test {
protected:
    void SetUp() override
    {
        // PAI makes a tree: 1 has the children 2 and 5, 2 has 3 and 4, and 6 stands alone. The
        // amounts add up to 150 for account 3, 50 for 4 and 7.5 for 5, together 207.5; accounts 1,
        // 2 and 6 have none. The totals in the tests below come from these figures.
        for (const char* s : {
                 "CREATE TABLE CONTA (ID NUMBER, PAI NUMBER, CLASSIFICACAO VARCHAR2(20), NOME VARCHAR2(30))",
                 "INSERT INTO CONTA VALUES (1, NULL, '1', 'ATIVO')",
                 "INSERT INTO CONTA VALUES (2, 1, '1.1', 'CIRCULANTE')",
                 "INSERT INTO CONTA VALUES (3, 2, '1.1.01', 'CAIXA')",
                 "INSERT INTO CONTA VALUES (4, 2, '1.1.02', 'BANCOS')",
                 "INSERT INTO CONTA VALUES (5, 1, '1.2', 'NAO CIRCULANTE')",
                 "INSERT INTO CONTA VALUES (6, NULL, '2', 'PASSIVO')",
                 "CREATE TABLE MOV (CONTA NUMBER, MES NUMBER, VALOR NUMBER(15,2))",
                 "INSERT INTO MOV VALUES (3, 1, 100)", "INSERT INTO MOV VALUES (3, 2, 50)",
                 "INSERT INTO MOV VALUES (4, 1, 30)", "INSERT INTO MOV VALUES (4, 2, 20)",
                 "INSERT INTO MOV VALUES (5, 2, 7.5)",
             })
            db.Run(QString::fromUtf8(s));
    }

    // Goes through the whole table even when a case fails, so one run shows each wrong case with
    // its own text.
    void ExpectRows(std::initializer_list<std::pair<const char*, const char*>> cases)
    {
        for (const auto& [sql, rows] : cases) {
            const QString text = QString::fromUtf8(sql);
            try {
                // On a mismatch the message also gives the translated statement, which shows
                // whether the translation or the engine is at fault. Both sides are compared as
                // UTF-8 bytes.
                EXPECT_EQ(db.Rows(text).toStdString(), rows) << text << "\n" << db.Translated(text);
            } catch (const db::EDatabaseError& e) {
                // A statement that is refused becomes a failure of its own case instead of ending
                // the test.
                ADD_FAILURE() << text << ": " << e.Message();
            }
        }
    }

    trtest::TestDb db;
};

// Scalar functions at the points where Oracle differs from other engines: NULL and the empty
// string, rounding of negative numbers, character codes, month arithmetic and Portuguese day
// names.
TEST_F(OracleSql, Functions)
{
    // Some results worth tracing: in the first TRANSLATE the fourth character, the quote, has no
    // partner in '___' and is dropped. 2 February less 1 January is one month and 1/31, so 1.0323,
    // while two month ends differ by exactly 1. TO_DATE without a format reads '07/03/1998' day
    // first, giving month 3. 5 March 2024 is itself a Tuesday, and NEXT_DAY moves on to the 12th.
    // The half second of the TIMESTAMP does not appear in the output.
    ExpectRows({
        {"SELECT CONCAT(CONCAT('a', NULL), 'b'), NULLIF('a', 'a'), NULLIF(1, '2') FROM DUAL", "ab|NULL|1"},
        {"SELECT CEIL(15.7), FLOOR(15.7), CEIL(-15.7), FLOOR(-15.7), CEIL(3) FROM DUAL", "16|15|-15|-16|3"},
        {"SELECT POWER(3, 2), POWER(2, -1), POWER(-2, 3), SQRT(26), SQRT(16) FROM DUAL", "9|0.5|-8|5.09901951359278|4"},
        {"SELECT CHR(67) || CHR(65) || CHR(84), ASCII('Q'), ASCII('É'), CHR(201) FROM DUAL", "CAT|81|201|É"},
        {"SELECT TRANSLATE('SQL*Plus User''s Guide', ' */''', '___'), TRANSLATE('2KRW229', "
         "'0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ', '9999999999XXXXXXXXXXXXXXXXXXXXXXXXXX') FROM DUAL",
         "SQL_Plus_Users_Guide|9XXX999"},
        {"SELECT MONTHS_BETWEEN(TO_DATE('02-02-1995', 'MM-DD-YYYY'), TO_DATE('01-01-1995', 'MM-DD-YYYY')) FROM DUAL",
         "1.03225806451613"},
        {"SELECT MONTHS_BETWEEN(DATE '2024-03-31', DATE '2024-02-29'), MONTHS_BETWEEN(DATE '2024-01-15', DATE '2024-03-15') "
         "FROM DUAL",
         "1|-2"},
        {"SELECT EXTRACT(YEAR FROM DATE '1998-03-07'), EXTRACT(MONTH FROM TO_DATE('07/03/1998')), "
         "EXTRACT(DAY FROM SYSDATE) - EXTRACT(DAY FROM SYSDATE) FROM DUAL",
         "1998|3|0"},
        {"SELECT TRIM(LEADING '0' FROM '000123'), TRIM(TRAILING 'x' FROM 'axx'), TRIM('x' FROM 'xax'), "
         "TRIM(BOTH FROM '  a  ') || '|', TRIM('  b ') FROM DUAL",
         "123|a|a|a||b"},
        {"SELECT NEXT_DAY(DATE '2001-02-02', 'TERÇA-FEIRA'), NEXT_DAY(DATE '2024-03-05', 'ter') FROM DUAL",
         "2001-02-06 00:00:00|2024-03-12 00:00:00"},
        {"SELECT DATE '2024-03-15' + 1, TIMESTAMP '2024-03-15 10:20:30.5' FROM DUAL",
         "2024-03-16 00:00:00|2024-03-15 10:20:30"},
    });
}

// Regular expressions with the optional arguments for start, occurrence and flags, in the select
// list and as conditions.
TEST_F(OracleSql, RegularExpressions)
{
    // The sixth word of the address is "CA", which starts at character 37. REGEXP_COUNT starts at
    // position 3, inside the first '123', so it finds four of the five. A pattern that does not
    // match gives NULL, not an empty text. The last case counts the one classification that does
    // not start with 1, which is '2'.
    ExpectRows({
        {"SELECT REGEXP_SUBSTR('500 Oracle Parkway, Redwood Shores, CA', ',[^,]+,') FROM DUAL", ", Redwood Shores,"},
        {"SELECT REGEXP_REPLACE('500   Oracle     Parkway,    Redwood  Shores, CA', '( ){2,}', ' ') FROM DUAL",
         "500 Oracle Parkway, Redwood Shores, CA"},
        {"SELECT REGEXP_REPLACE('555.123.4567', '([[:digit:]]{3})\\.([[:digit:]]{3})\\.([[:digit:]]{4})', "
         "'(\\1) \\2-\\3') FROM DUAL",
         "(555) 123-4567"},
        {"SELECT REGEXP_INSTR('500 Oracle Parkway, Redwood Shores, CA', '[^ ]+', 1, 6) FROM DUAL", "37"},
        {"SELECT REGEXP_COUNT('123123123123123', '123', 3, 'i') FROM DUAL", "4"},
        {"SELECT REGEXP_SUBSTR('1.1.02', '[^.]+', 1, 3), REGEXP_SUBSTR('abc', 'x') FROM DUAL", "02|NULL"},
        {"SELECT NOME FROM CONTA WHERE REGEXP_LIKE(NOME, '^c', 'i') ORDER BY ID", "CIRCULANTE; CAIXA"},
        {"SELECT COUNT(*) FROM CONTA WHERE NOT REGEXP_LIKE(CLASSIFICACAO, '^1(\\.[0-9]+)*$')", "1"},
    });
    // An unclosed bracket must come back as an Oracle regular expression error; the test compares
    // the start of the number and leaves the rest open.
    EXPECT_TRUE(db.Error("SELECT REGEXP_SUBSTR('a', '(') FROM DUAL").startsWith("ORA-127")) << db.Error("SELECT REGEXP_SUBSTR('a', '(') FROM DUAL");
}

// Outer joins in both directions and WITH queries: plain, chained, with a column list, recursive
// and inside a subquery.
TEST_F(OracleSql, JoinsAndWithQueries)
{
    // Account 1 has no amounts, so the right join keeps it with a NULL month. In the full join 1
    // exists on the left and 3 on the right alone, and the NULL sorts last, as in Oracle's
    // ascending order. In the chained WITH, B reads X = 1 from A and gives 2.
    ExpectRows({
        {"SELECT C.ID, M.MES FROM MOV M RIGHT JOIN CONTA C ON C.ID = M.CONTA WHERE C.ID IN (1, 3) ORDER BY 1, 2",
         "1|NULL; 3|1; 3|2"},
        {"SELECT A.ID, B.ID FROM (SELECT ID FROM CONTA WHERE ID < 3) A FULL OUTER JOIN "
         "(SELECT ID FROM CONTA WHERE ID BETWEEN 2 AND 3) B ON A.ID = B.ID ORDER BY 1, 2",
         "1|NULL; 2|2; NULL|3"},
        {"WITH T AS (SELECT CONTA, SUM(VALOR) S FROM MOV GROUP BY CONTA) SELECT C.NOME, T.S FROM CONTA C, T "
         "WHERE T.CONTA = C.ID ORDER BY T.S DESC",
         "CAIXA|150; BANCOS|50; NAO CIRCULANTE|7.5"},
        {"WITH A AS (SELECT 1 X FROM DUAL), B (Y) AS (SELECT X + 1 FROM A) SELECT Y FROM B", "2"},
        // the chart of accounts walked through a recursive WITH query
        {"WITH H (ID, NIVEL, CAMINHO) AS (SELECT ID, 1, NOME FROM CONTA WHERE PAI IS NULL "
         "UNION ALL SELECT C.ID, H.NIVEL + 1, H.CAMINHO || '/' || C.NOME FROM CONTA C, H WHERE C.PAI = H.ID) "
         "SELECT NIVEL, CAMINHO FROM H WHERE NIVEL = 3 ORDER BY CAMINHO",
         "3|ATIVO/CIRCULANTE/BANCOS; 3|ATIVO/CIRCULANTE/CAIXA"},
        {"SELECT COUNT(*) FROM CONTA WHERE ID IN (WITH X AS (SELECT 3 ID FROM DUAL) SELECT ID FROM X)", "1"},
    });
}

// Window functions with and without partition, order and frame, and over a grouped query.
TEST_F(OracleSql, AnalyticFunctions)
{
    // Month 1 has two rows and month 2 three, so RANK gives 1, 1, 3, 3, 3 and DENSE_RANK 1, 1, 2,
    // 2, 2. SUM with ORDER BY runs on: 100, then 150. The frame of one preceding row adds pairs
    // across accounts: 100, 50 + 100, 30 + 50, 20 + 30, 7.5 + 20. LAG without a default gives NULL
    // on the first row, while LEAD with default 0 gives 0 on the last. SUM(SUM(VALOR)) adds up the
    // groups to 207.5.
    ExpectRows({
        {"SELECT CONTA, MES, SUM(VALOR) OVER (PARTITION BY CONTA ORDER BY MES) FROM MOV WHERE CONTA < 5 ORDER BY 1, 2",
         "3|1|100; 3|2|150; 4|1|30; 4|2|50"},
        {"SELECT CONTA, VALOR, ROW_NUMBER() OVER (ORDER BY VALOR DESC), RANK() OVER (ORDER BY MES), "
         "DENSE_RANK() OVER (ORDER BY MES) FROM MOV ORDER BY VALOR DESC",
         "3|100|1|1|1; 3|50|2|3|2; 4|30|3|1|1; 4|20|4|3|2; 5|7.5|5|3|2"},
        {"SELECT CONTA, MES, LAG(VALOR) OVER (PARTITION BY CONTA ORDER BY MES), "
         "LEAD(VALOR, 1, 0) OVER (PARTITION BY CONTA ORDER BY MES) FROM MOV WHERE CONTA = 3 ORDER BY MES",
         "3|1|NULL|50; 3|2|100|0"},
        {"SELECT MES, COUNT(*) OVER (), AVG(VALOR) OVER (PARTITION BY MES), "
         "SUM(VALOR) OVER (ORDER BY CONTA, MES ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM MOV ORDER BY CONTA, MES",
         "1|5|65|100; 2|5|25.8333333333333|150; 1|5|65|80; 2|5|25.8333333333333|50; 2|5|25.8333333333333|27.5"},
        {"SELECT CONTA, SUM(VALOR), SUM(SUM(VALOR)) OVER () FROM MOV GROUP BY CONTA ORDER BY CONTA",
         "3|150|207.5; 4|50|207.5; 5|7.5|207.5"},
    });
    // Window functions are worked out after WHERE, so Oracle refuses them there.
    EXPECT_TRUE(db.Error("SELECT CONTA FROM MOV WHERE ROW_NUMBER() OVER (ORDER BY MES) = 1").startsWith("ORA-30483"));
    // ROW_NUMBER has no meaning without OVER and has an error number of its own.
    EXPECT_TRUE(db.Error("SELECT ROW_NUMBER() FROM MOV").startsWith("ORA-30484"));
}

// Subtotal rows carry NULL in the columns they sum over; GROUPING tells such a NULL from one in
// the data.
TEST_F(OracleSql, RollupAndCube)
{
    // ROLLUP(CONTA, MES) gives the four detail rows, one subtotal per account and the total 200,
    // seven rows in all. With MES outside the ROLLUP there is a subtotal per month, 130 and 70,
    // but no grand total. CUBE adds the totals per month as well, and the HAVING keeps the rows
    // summed over the accounts: 130, 70 and 200.
    ExpectRows({
        {"SELECT CONTA, MES, SUM(VALOR), GROUPING(CONTA), GROUPING(MES) FROM MOV WHERE CONTA < 5 "
         "GROUP BY ROLLUP(CONTA, MES) ORDER BY 1, 2",
         "3|1|100|0|0; 3|2|50|0|0; 3|NULL|150|0|1; 4|1|30|0|0; 4|2|20|0|0; 4|NULL|50|0|1; NULL|NULL|200|1|1"},
        {"SELECT MES, NVL(TO_CHAR(CONTA), 'Total'), SUM(VALOR) FROM MOV WHERE CONTA < 5 GROUP BY MES, ROLLUP(CONTA) "
         "ORDER BY MES, 2",
         "1|3|100; 1|4|30; 1|Total|130; 2|3|50; 2|4|20; 2|Total|70"},
        {"SELECT CONTA, MES, SUM(VALOR) FROM MOV WHERE CONTA < 5 GROUP BY CUBE(CONTA, MES) HAVING GROUPING(CONTA) = 1 "
         "ORDER BY 2",
         "NULL|1|130; NULL|2|70; NULL|NULL|200"},
    });
}

// Hierarchical queries, first on the chart as set up and then with a loop in it. The loop has to
// come last, because the cases in the table need the tree intact.
TEST_F(OracleSql, ConnectByWalksTheChartOfAccounts)
{
    // WHERE filters after the walk, so LEVEL > 1 drops the first row but the paths still begin
    // with /1. ORDER SIBLINGS BY sorts among children of one parent and keeps each subtree
    // together: NAO CIRCULANTE comes before CIRCULANTE, whose own children follow it. The
    // generator's 3000 levels check a deep walk; their sum is 3000 * 3001 / 2 = 4501500.
    ExpectRows({
        // depth first, children after their parent
        {"SELECT LEVEL, LPAD(' ', 2 * (LEVEL - 1)) || NOME FROM CONTA START WITH PAI IS NULL CONNECT BY PRIOR ID = PAI",
         "1|ATIVO; 2|  CIRCULANTE; 3|    CAIXA; 3|    BANCOS; 2|  NAO CIRCULANTE; 1|PASSIVO"},
        {"SELECT SYS_CONNECT_BY_PATH(NOME, '/') FROM CONTA WHERE LEVEL = 3 START WITH ID = 1 CONNECT BY PAI = PRIOR ID "
         "ORDER SIBLINGS BY NOME",
         "/ATIVO/CIRCULANTE/BANCOS; /ATIVO/CIRCULANTE/CAIXA"},
        {"SELECT NOME FROM CONTA START WITH ID = 1 CONNECT BY PRIOR ID = PAI ORDER SIBLINGS BY NOME DESC",
         "ATIVO; NAO CIRCULANTE; CIRCULANTE; CAIXA; BANCOS"},
        // up from a leaf
        {"SELECT ID FROM CONTA START WITH ID = 4 CONNECT BY ID = PRIOR PAI", "4; 2; 1"},
        {"SELECT COUNT(*), MAX(LEVEL) FROM CONTA START WITH PAI IS NULL CONNECT BY PRIOR ID = PAI", "6|3"},
        // the row generator
        {"SELECT LEVEL FROM DUAL CONNECT BY LEVEL <= 4", "1; 2; 3; 4"},
        {"SELECT COUNT(*), SUM(L), MIN(L) FROM (SELECT LEVEL L FROM DUAL CONNECT BY LEVEL <= 3000)", "3000|4501500|1"},
        {"SELECT LEVEL, SYS_CONNECT_BY_PATH(LEVEL, '/') FROM DUAL WHERE LEVEL > 1 CONNECT BY LEVEL <= 3",
         "2|/1/2; 3|/1/2/3"},
        // over DUAL a PRIOR condition that holds makes the one row its own child
        {"SELECT LEVEL FROM DUAL CONNECT BY NOCYCLE PRIOR 1 = 1", "1"},
        {"SELECT LEVEL FROM DUAL CONNECT BY PRIOR 1 = 0", "1"},
    });
    // The same condition as the NOCYCLE case above, but without that word the loop is an error.
    EXPECT_TRUE(db.Error("SELECT * FROM DUAL CONNECT BY PRIOR 1 = 1").startsWith("ORA-01436"))
        << db.Error("SELECT * FROM DUAL CONNECT BY PRIOR 1 = 1");
    // Makes account 3 the parent of account 1, its own grandparent, which closes the loop 1, 2, 3,
    // 1.
    db.Run("UPDATE CONTA SET PAI = 3 WHERE ID = 1");
    EXPECT_TRUE(db.Error("SELECT ID FROM CONTA START WITH ID = 1 CONNECT BY PRIOR ID = PAI").startsWith("ORA-01436"))
        << db.Error("SELECT ID FROM CONTA START WITH ID = 1 CONNECT BY PRIOR ID = PAI");
    // NOCYCLE leaves out the step from 3 back to 1, so each account of the loop appears once, and
    // the walk goes on to 4 and 5.
    EXPECT_EQ(db.Rows("SELECT ID FROM CONTA START WITH ID = 1 CONNECT BY NOCYCLE PRIOR ID = PAI").toStdString(),
              "1; 2; 3; 4; 5");
}

// Unsupported or invalid SQL must fail with an Oracle error number and a message that names the
// feature, and not reach the engine half translated.
TEST_F(OracleSql, WhatStaysRefusedNamesItselfAndWhere)
{
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT ID FROM CONTA\nFOR UPDATE", "ORA-03001: unimplemented feature: FOR UPDATE is not supported (line 2, column 1)"},
        {"SELECT ID FROM CONTA FETCH FIRST 2 ROWS ONLY",
         "ORA-03001: unimplemented feature: row limiting (FETCH/OFFSET) is not supported (line 1, column 22)"},
        {"SELECT A.ID FROM CONTA A NATURAL JOIN MOV",
         "ORA-03001: unimplemented feature: NATURAL JOIN is not supported (line 1, column 26)"},
        {"SELECT A.ID FROM CONTA A JOIN MOV M USING (ID)",
         "ORA-03001: unimplemented feature: JOIN ... USING is not supported (line 1, column 37)"},
        {"MERGE INTO CONTA USING DUAL ON (1 = 1) WHEN MATCHED THEN UPDATE SET NOME = 'x'",
         "ORA-03001: unimplemented feature: MERGE is not supported (line 1, column 1)"},
        {"SELECT LISTAGG(NOME, ',') WITHIN GROUP (ORDER BY NOME) FROM CONTA",
         "ORA-03001: unimplemented feature: WITHIN GROUP is not supported (line 1, column 27)"},
        {"SELECT * FROM MOV PIVOT (SUM(VALOR) FOR MES IN (1, 2))",
         "ORA-03001: unimplemented feature: PIVOT is not supported (line 1, column 19)"},
        {"SELECT NOME FROM (SELECT * FROM CONTA) START WITH ID = 1 CONNECT BY PRIOR ID = PAI",
         "ORA-03001: unimplemented feature: CONNECT BY over a join, an inline view or a WITH query is not supported..."},
        {"SELECT COUNT(DISTINCT MES) OVER () FROM MOV",
         "ORA-03001: unimplemented feature: DISTINCT in an analytic function is not supported (line 1, column 8)"},
        {"SELECT EXTRACT(HOUR FROM SYSDATE) FROM DUAL", "ORA-30076: invalid extract field for extract source..."},
        {"SELECT DATE '2024-02-30' FROM DUAL", "ORA-01861: literal does not match format string..."},
        {"WITH R (N) AS (SELECT 1 FROM DUAL UNION SELECT N + 1 FROM R WHERE N < 3) SELECT N FROM R",
         "ORA-32040: recursive WITH clause must use a UNION ALL operation..."},
        {"SELECT LEVEL FROM DUAL", "ORA-01788: CONNECT BY clause required in this query block..."},
        {"SELECT MES, SUM(VALOR) FROM MOV GROUP BY GROUPING SETS ((MES), ())",
         "ORA-03001: unimplemented feature: GROUPING SETS is not supported (line 1, column 42)"},
        {"SELECT CAST(MES AS VARCHAR2(2)) FROM MOV",
         "ORA-03001: unimplemented feature: CAST is not supported (line 1, column 8)"},
    };
    for (const auto& [sql, message] : cases) {
        const QString expected = QString::fromUtf8(message);
        const QString got = db.Error(QString::fromUtf8(sql));
        // The three dots are a mark of this table and not part of the message, so they are cut off
        // before the beginnings are compared; without the mark the whole text must be equal,
        // position included.
        if (expected.endsWith(QLatin1String("...")))
            EXPECT_TRUE(got.startsWith(expected.chopped(3))) << sql << "\n got: " << got;
        else
            EXPECT_EQ(got.toStdString(), expected.toStdString()) << sql;
    }
}

} // namespace
