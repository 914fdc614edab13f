// Statements the translator cannot accept: the message names what it did not understand and
// where it was written.
#include "translator_support.h"

namespace {

// One statement and the error it must give. The dots of a shortened message are a marker for the
// loop below, not part of the text.
struct ErrorCase {
    const char* sql;
    const char* message;  // the whole message, or its start when it ends with "..."
};

TEST(TranslatorErrors, NameWhatAndWhere)
{
    trtest::TestDb db;
    // Both tables have CODIGO_EMPRESA on purpose: the ambiguity cases need a column that two
    // tables share.
    db.Run("CREATE TABLE VORTA_FIS.EMPRESA (CODIGO_EMPRESA NUMBER(4), RAZAO_SOCIAL VARCHAR2(60))");
    db.Run("CREATE TABLE VORTA_FIS.FILIAL (CODIGO_EMPRESA NUMBER(4), CODIGO_FILIAL NUMBER(4))");
    // Lines and columns count from 1 in the statement as written, comments and line breaks
    // included: in SELECT XYZ the X is the eighth character, so column 8. When something is
    // missing at the end, the position is one past the text: SELECT 1 DUAL has 13 characters and
    // reports column 14. Where a clause goes on too long, the first stray word is named: in E F G,
    // E is the alias and F, at column 48, is the error.
    const ErrorCase cases[] = {
        {"SELECT XYZ FROM VORTA_FIS.EMPRESA", "ORA-00904: \"XYZ\": invalid identifier (line 1, column 8)"},
        {"SELECT CODIGO_EMPRESA\n  FROM VORTA_FIS.EMPRESA\n WHERE RAZAO_SOCIAL = 'x'\n   AND XYZ = 1",
         "ORA-00904: \"XYZ\": invalid identifier (line 4, column 8)"},
        {"SELECT E.NADA FROM VORTA_FIS.EMPRESA E", "ORA-00904: \"E\".\"NADA\": invalid identifier (line 1, column 8)"},
        {"SELECT * FROM VORTA_FIS.NADA", "ORA-00942: table or view does not exist: VORTA_FIS.NADA (line 1, column 15)"},
        {"SELECT /*PRG # 8364*/ 1\nFROM DUAL, vorta_fis.nada n",
         "ORA-00942: table or view does not exist: VORTA_FIS.NADA (line 2, column 12)"},
        {"SELECT CODIGO_EMPRESA FROM VORTA_FIS.EMPRESA E F G", "ORA-00933: SQL command not properly ended (line 1, column 48)"},
        {"SELECT CODIGO_EMPRESA FROM VORTA_FIS.EMPRESA, VORTA_FIS.FILIAL",
         "ORA-00918: column ambiguously defined: \"CODIGO_EMPRESA\" (line 1, column 8)"},
        {"SELECT * FROM (SELECT E.CODIGO_EMPRESA, F.CODIGO_EMPRESA FROM VORTA_FIS.EMPRESA E, VORTA_FIS.FILIAL F)",
         "ORA-00918: column ambiguously defined: \"CODIGO_EMPRESA\" (line 1, column 8)"},
        {"SELECT 1 FROM DUAL WHERE (1 = 1", "ORA-00907: missing right parenthesis (line 1, column 32)"},
        {"SELECT 1, FROM DUAL", "ORA-00936: missing expression (line 1, column 11)"},
        {"SELECT 1 DUAL", "ORA-00923: FROM keyword not found where expected (line 1, column 14)"},
        {"SELECT FOO(1) FROM DUAL", "ORA-00904: \"FOO\": invalid identifier (line 1, column 8)"},
        {"SELECT VORTA.PKG_NADA.F(1) FROM DUAL", "ORA-00904: \"VORTA\".\"PKG_NADA\".\"F\": invalid identifier (line 1, column 8)"},
        {"SELECT SUBSTR('a') FROM DUAL", "ORA-00909: invalid number of arguments: SUBSTR (line 1, column 8)"},
        {"SELECT 'abc FROM DUAL", "ORA-01756: quoted string not properly terminated (line 1, column 8)"},
        {"SELECT 1 FROM DUAL /* sem fim", "ORA-01742: comment not terminated properly (line 1, column 20)"},
        {"SELECT 1 FROM DUAL UNION SELECT 1, 2 FROM DUAL",
         "ORA-01789: query block has incorrect number of result columns (line 1, column 26)"},
        {"INSERT INTO VORTA_FIS.FILIAL (CODIGO_EMPRESA) VALUES (1, 2)", "ORA-00913: too many values..."},
        {"UPDATE VORTA_FIS.FILIAL SET NADA = 1", "ORA-00904: \"NADA\": invalid identifier..."},
        {"FROB THE TABLE", "ORA-00900: invalid SQL statement (line 1, column 1)"},
        {"SELECT CODIGO_EMPRESA FROM VORTA_FIS.EMPRESA ORDER BY 3",
         "ORA-01785: ORDER BY item must be the number of a SELECT-list expression (line 1, column 55)"},
        {"SELECT ID FROM T WHERE ROWNUM > 1", "ORA-00942: table or view does not exist: T..."},
        {"SELECT 1 FROM DUAL WHERE ROWNUM > 1 OR 1 = 1",
         "ORA-00900: invalid SQL statement: ROWNUM is supported compared with a number (=, <>, <, <=, >, >=, BETWEEN) "
         "or with a bind variable (<, <=) as a condition of its own (line 1, column 26)"},
        {"SELECT 1 FROM DUAL WHERE ROWNUM > :n", "ORA-00900: invalid SQL statement: ROWNUM is supported..."},
        {"SELECT COUNT(SUM(1)) FROM DUAL", "ORA-00935: group function is nested too deeply..."},
        {"SELECT 1 FROM DUAL UNION SELECT 'a' FROM DUAL",
         "ORA-01790: expression must have same datatype as corresponding expression (line 1, column 26)"},
        {"SELECT SYSDATE FROM DUAL MINUS SELECT 'a' FROM DUAL", "ORA-01790..."},
        // refused here rather than by SQLite with a message of its own
        {"DELETE VORTA_FIS.FILIAL WHERE ROWNUM = 1",
         "ORA-03001: unimplemented feature: ROWNUM in INSERT, UPDATE or DELETE outside a sub-query (line 1, column 31)"},
        {"UPDATE VORTA_FIS.FILIAL SET CODIGO_FILIAL = ROWNUM", "ORA-03001: unimplemented feature: ROWNUM..."},
        {"UPDATE VORTA_FIS.FILIAL SET CODIGO_FILIAL = 1 WHERE COUNT(*) > 1",
         "ORA-00934: group function is not allowed here (line 1, column 1)"},
        {"INSERT INTO VORTA_FIS.FILIAL (CODIGO_EMPRESA) VALUES (MAX(1))", "ORA-00934: group function is not allowed here..."},
        {"SELECT CODIGO_EMPRESA FROM VORTA_FIS.EMPRESA ORDER BY -1",
         "ORA-01785: ORDER BY item must be the number of a SELECT-list expression (line 1, column 55)"},
        {"SELECT 1 FROM DUAL WHERE 'a' LIKE 'a' ESCAPE 'ab'",
         "ORA-01425: escape character must be character string of length 1 (line 1, column 46)"},
    };
    for (const auto& c : cases) {
        QString sql = QString::fromUtf8(c.sql);
        QString expected = QString::fromUtf8(c.message);
        QString got = db.Error(sql);
        // Three dots at the end mean compare the start only: chopped(3) removes them, so
        // "ORA-01790..." accepts any message beginning with ORA-01790. The others must match to
        // the last character, position included.
        if (expected.endsWith(QLatin1String("...")))
            EXPECT_TRUE(got.startsWith(expected.chopped(3))) << sql << "\n got: " << got;
        else
            EXPECT_EQ(got, expected) << sql;
    }
}

// Here the translator must find another form instead of refusing: a concatenation too long for one
// call, and ROWNUM or aggregates that belong to a sub-query inside an UPDATE.
TEST(TranslatorErrors, StatementsThatSqliteWouldRefuseUnlessWrittenOtherwiseRun)
{
    trtest::TestDb db;
    db.Run("CREATE TABLE T (ID NUMBER, N NUMBER)");
    db.Run("INSERT INTO T VALUES (1, 2)");
    // far more terms than SQLite takes as arguments of one call
    QStringList terms;
    // The terms are '0' to '9' thirty times over, so the result has 300 characters and a lost or
    // swapped term shows up in the comparison.
    for (int i = 0; i < 300; ++i)
        terms << QStringLiteral("'%1'").arg(i % 10);
    QString expected;
    for (int i = 0; i < 300; ++i)
        expected += QString::number(i % 10);
    EXPECT_EQ(db.Rows("SELECT " + terms.join(" || ") + " FROM DUAL"), expected);
    // 130 terms: 128 digits, a NULL and ID. NULL adds nothing, as in Oracle, where SQLite's own ||
    // would make the whole result NULL; ID then adds the final 1.
    EXPECT_EQ(db.Rows("SELECT " + terms.mid(0, 128).join(" || ") + " || NULL || ID FROM T"), expected.left(128) + "1");
    // a sub-query keeps its own ROWNUM and aggregates
    db.Run("UPDATE T SET N = (SELECT MAX(ID) + 10 FROM T WHERE ROWNUM = 1) WHERE ID IN (SELECT MIN(ID) FROM T)");
    // The one row has ID 1, so MAX(ID) + 10 gives 11 in place of the 2 inserted above.
    EXPECT_EQ(db.Rows("SELECT N FROM T"), "11");
}

// A variable without a value is an error, not a silent NULL. Names match without regard to case,
// so A serves :a and b serves :B, giving 1 + 2.5 = 3.5, and a value the statement does not mention
// is ignored.
TEST(TranslatorErrors, MissingBindVariableIsNotBound)
{
    trtest::TestDb db;
    EXPECT_TRUE(db.Error("SELECT :a + :b FROM DUAL", {{"a", int64_t(1)}}).startsWith("ORA-01008: not all variables bound"));
    EXPECT_EQ(db.Rows("SELECT :a + :B FROM DUAL", {{"A", int64_t(1)}, {"b", 2.5}, {"unused", QStringLiteral("x")}}), "3.5");
}

// These statements are well formed and fail on their values. SQLite alone would answer NULL for 1
// / 0, so the Oracle error has to be raised on purpose.
TEST(TranslatorErrors, RunTimeErrorsComeBackAsDatabaseErrors)
{
    trtest::TestDb db;
    EXPECT_TRUE(db.Error("SELECT 1 / 0 FROM DUAL").startsWith("ORA-01476")) << db.Error("SELECT 1 / 0 FROM DUAL");
    // February has no day 31. Only the ORA- prefix is checked, so the exact number is not fixed by
    // this test.
    EXPECT_TRUE(db.Error("SELECT TO_DATE('31/02/2024', 'DD/MM/YYYY') FROM DUAL").startsWith("ORA-"));
}

} // namespace
