// What a connection does beside translating, as checks that run on every engine: global
// temporary tables per connection, session formats, binding by name, INSERT ... SELECT. `Db`
// has Run, Rows, Error, OpenAnother and conn as trtest::TestDb has.
#pragma once

#include "translator_support.h"

namespace trtest {

template <class Db>
void GlobalTemporaryTablesArePrivateToEachConnection(Db& db)
{
    auto before = db.OpenAnother();  // opened before the table exists
    db.Run("CREATE GLOBAL TEMPORARY TABLE VORTA.CLAUSULA_IN (CHAVE NUMBER, NUMERO NUMBER, DATA DATE, "
           "CARACTER VARCHAR2(100)) ON COMMIT PRESERVE ROWS");
    db.Run("INSERT INTO VORTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 5)");
    // The first connection already holds a row here, so a count of 0 shows that the definition is
    // shared and the rows are not.
    auto after = db.OpenAnother();
    EXPECT_EQ(trtest::ShowRows(after->Execute("SELECT COUNT(*) FROM VORTA.CLAUSULA_IN", {})), "0");
    after->Execute("INSERT INTO VORTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 6)", {});
    after->Execute("INSERT INTO VORTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 7)", {});
    // This connection is older than the table: it must find the table all the same, and find it
    // empty.
    EXPECT_EQ(trtest::ShowRows(before->Execute("SELECT COUNT(*) FROM VORTA.CLAUSULA_IN", {})), "0");
    EXPECT_EQ(db.Rows("SELECT NUMERO FROM VORTA.CLAUSULA_IN"), "5");
    // 6 + 7 = 13; the first connection's 5 would make it 18.
    EXPECT_EQ(trtest::ShowRows(after->Execute("SELECT SUM(NUMERO) FROM VORTA.CLAUSULA_IN", {})), "13");
    // Closing the connection ends its session, so its row must not turn up in the one opened next.
    db.conn.reset();
    auto reopened = db.OpenAnother();
    EXPECT_EQ(trtest::ShowRows(reopened->Execute("SELECT COUNT(*) FROM VORTA.CLAUSULA_IN", {})), "0");
}

template <class Db>
void AlterSessionSetsTheFormatsOfImplicitConversions(Db& db)
{
    db.Run("CREATE TABLE VORTA.T (N NUMBER, D DATE)");
    // defaults: DD/MM/YYYY and ',' as decimal character
    db.Run("INSERT INTO VORTA.T VALUES (:n, :d)", {{"n", QStringLiteral("1,5")}, {"d", QStringLiteral("05/03/2024")}});
    // N and D show the stored values in a fixed form, while TO_CHAR without a format follows the
    // session.
    EXPECT_EQ(db.Rows("SELECT N, D, TO_CHAR(D), TO_CHAR(N) FROM VORTA.T"), "1.5|2024-03-05 00:00:00|05/03/2024|1,5");
    db.Run("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = '.,'");
    db.Run("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD'");
    db.Run("INSERT INTO VORTA.T VALUES (:n, :d)", {{"n", QStringLiteral("2.25")}, {"d", QStringLiteral("2024-12-31")}});
    // The first row was stored under the old formats and now reads in the new ones, so the column
    // holds a value and not the text it came from.
    EXPECT_EQ(db.Rows("SELECT TO_CHAR(N), TO_CHAR(D) FROM VORTA.T ORDER BY N"), "1.5|2024-03-05; 2.25|2024-12-31");
    EXPECT_EQ(db.Rows("SELECT N FROM VORTA.T WHERE D = '2024-12-31'"), "2.25");
    db.Run("ALTER SESSION SET NLS_DATE_LANGUAGE = ENGLISH");
    EXPECT_EQ(db.Rows("SELECT TO_CHAR(D, 'FMMonth') FROM VORTA.T WHERE N = 2.25"), "December");
    EXPECT_TRUE(db.Error("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = 'x'").startsWith("ORA-12705"));
    EXPECT_TRUE(db.Error("ALTER SESSION SET FROB = 1").startsWith("ORA-02248"));
    // another connection keeps its own settings
    auto other = db.OpenAnother();
    // N > 2 leaves only 2.25, shown with the default decimal comma.
    EXPECT_EQ(trtest::ShowRows(other->Execute("SELECT TO_CHAR(N) FROM VORTA.T WHERE N > 2", {})), "2,25");
}

template <class Db>
void ParametersBindByNameWithOneValuePerName(Db& db)
{
    db.Run("CREATE TABLE VORTA.P (I NUMBER, T VARCHAR2(10), D DATE, B BLOB)");
    // The keys are upper case and the placeholders lower case: names match whatever their case.
    db.Run("INSERT INTO VORTA.P VALUES (:i, :t, :d, :b)",
           {{"I", int64_t(42)}, {"T", QString()}, {"D", db::DateValue{toolkit::EncodeDate(2024, 2, 29)}},
            {"B", QByteArray("\x01\x02", 2)}});
    db.Run("INSERT INTO VORTA.P (I, T) VALUES (:1, :2)", {{"1", 1.25}, {"2", QStringLiteral("x")}});
    // :v and :V are one parameter and take one value. The double 42.0 finds the row stored from an
    // integer.
    db::ResultSet r = db.Run("SELECT I, T, D, B FROM VORTA.P WHERE I = :v OR I = :V + 0 ORDER BY I", {{"v", 42.0}});
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_TRUE(db::IsNull(r.rows[0][1]));  // '' is stored as NULL
    EXPECT_EQ(trtest::Show(r.rows[0][2]), "2024-02-29 00:00:00");
    EXPECT_EQ(std::get<QByteArray>(r.rows[0][3]), QByteArray("\x01\x02", 2));
    // Text compared with a NUMBER column is read with the session's decimal comma, so "1,25" finds
    // the row holding 1.25.
    EXPECT_EQ(db.Rows("SELECT T FROM VORTA.P WHERE I = :x", {{"x", QStringLiteral("1,25")}}), "x");
    EXPECT_EQ(db.Rows("SELECT :x FROM DUAL", {{"x", db::Value()}}), "NULL");
    // a number bound where text is expected is Oracle's text of it
    db.Run("INSERT INTO VORTA.P (I, T) VALUES (3, :t)", {{"t", 2.5}});
    EXPECT_EQ(db.Rows("SELECT I FROM VORTA.P WHERE T = :t", {{"t", 2.5}}), "3");
    EXPECT_EQ(db.Rows("SELECT T FROM VORTA.P WHERE I = 3"), "2,5");
    db::ResultSet dml = db.Run("UPDATE VORTA.P P SET T = 'y' WHERE P.I > 0");
    // The rows with I = 42, 1.25 and 3 are all above 0.
    EXPECT_EQ(dml.rowsAffected, 3);
    EXPECT_FALSE(dml.isQuery);
    EXPECT_EQ(db.Run("DELETE VORTA.P WHERE I = :i", {{"i", int64_t(42)}}).rowsAffected, 1);
}

template <class Db>
void InsertSelectConvertsToTheColumnTypes(Db& db)
{
    db.Run("CREATE TABLE VORTA.SRC (S VARCHAR2(20))");
    db.Run("CREATE TABLE VORTA.DST (N NUMBER, D DATE, S VARCHAR2(20))");
    db.Run("INSERT INTO VORTA.SRC VALUES ('2,5')");
    // Conversion goes by the target column's position in both branches: '2,5' becomes the number
    // 2.5, '01/02/2024' is read day first as 1 February, and 7 becomes text.
    db.Run("INSERT INTO VORTA.DST SELECT S, '01/02/2024', 7 FROM VORTA.SRC UNION ALL SELECT '3', NULL, NULL FROM DUAL");
    EXPECT_EQ(db.Rows("SELECT N, D, S FROM VORTA.DST ORDER BY N"), "2.5|2024-02-01 00:00:00|7; 3|NULL|NULL");
}

} // namespace trtest
