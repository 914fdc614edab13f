// Column types hold what is written into them as Oracle's do, whoever writes: NUMBER(p,s)
// rounds to its scale and refuses what exceeds its precision, VARCHAR2(n)/CHAR(n) refuse longer
// text, CHAR(n) is blank-padded and compares blank-padded.
#include "translator_support.h"

namespace {

// Every test starts with an empty table that has a column for each kind of limit: scale,
// precision, negative scale, fixed and variable text length. Values are written as literals,
// expressions, bound parameters and INSERT ... SELECT, then read back to see what the column kept
// or which ORA error refused them. Two tests walk tables of Case entries, and their failure
// messages include the SQL to tell the entries apart.
class StoredValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The precision counts all digits, so P as NUMBER(4,2) has two before the point and ends
        // at 99.99. The negative scale of H rounds to hundreds.
        db.Run("CREATE TABLE VORTA_FIS.M (ID NUMBER, V NUMBER(12,2), I NUMBER(3), D NUMBER(6,1), P NUMBER(4,2), "
               "H NUMBER(5,-2), C CHAR(5), S VARCHAR2(5))");
    }

    trtest::TestDb db;
};

// An empty rows text means that no row is found. Only the number test reads a text starting with
// "ORA-" as an expected error.
struct Case {
    const char* sql;
    const char* rows;  // rows of "SELECT ... FROM VORTA_FIS.M" after the statement, or the error's start
};

// Rounding is by decimal digits, halves away from zero. As a double, 2.675 lies slightly below its
// written value, so rounding in binary would give 2.67 and not 2.68.
TEST_F(StoredValues, NumbersAreRoundedToTheirScaleInDecimal)
{
    // The precision is checked after rounding. In NUMBER(3), 999.5 becomes 1000 and is refused,
    // while in NUMBER(4,2) 99.994 becomes 99.99 and fits but 99.995 becomes 100.00 and does not.
    // In H, 1250 goes up to 1300 and -1249.9 goes to -1200.
    const Case cases[] = {
        {"INSERT INTO VORTA_FIS.M (ID, V) VALUES (1, 2.675)", "2.68"},
        {"INSERT INTO VORTA_FIS.M (ID, V) VALUES (1, 1.005)", "1.01"},
        {"INSERT INTO VORTA_FIS.M (ID, V) VALUES (1, -2.675)", "-2.68"},
        {"INSERT INTO VORTA_FIS.M (ID, V) VALUES (1, 10/3)", "3.33"},
        {"INSERT INTO VORTA_FIS.M (ID, V) VALUES (1, 0.005)", "0.01"},
        {"INSERT INTO VORTA_FIS.M (ID, V) VALUES (1, 0.004)", "0"},
        {"INSERT INTO VORTA_FIS.M (ID, V) VALUES (1, '2,675')", "2.68"},
        {"INSERT INTO VORTA_FIS.M (ID, V) VALUES (1, 9999999999.994)", "9999999999.99"},
        {"INSERT INTO VORTA_FIS.M (ID, I) VALUES (1, 123.89)", "124"},
        {"INSERT INTO VORTA_FIS.M (ID, I) VALUES (1, 999.5)", "ORA-01438: value larger than specified precision"},
        {"INSERT INTO VORTA_FIS.M (ID, I) VALUES (1, 1000)", "ORA-01438"},
        {"INSERT INTO VORTA_FIS.M (ID, I) VALUES (1, -999)", "-999"},
        {"INSERT INTO VORTA_FIS.M (ID, D) VALUES (1, 123.89)", "123.9"},
        {"INSERT INTO VORTA_FIS.M (ID, P) VALUES (1, 123.89)", "ORA-01438"},
        {"INSERT INTO VORTA_FIS.M (ID, P) VALUES (1, 99.994)", "99.99"},
        {"INSERT INTO VORTA_FIS.M (ID, P) VALUES (1, 99.995)", "ORA-01438"},
        {"INSERT INTO VORTA_FIS.M (ID, H) VALUES (1, 1250)", "1300"},
        {"INSERT INTO VORTA_FIS.M (ID, H) VALUES (1, -1249.9)", "-1200"},
        {"INSERT INTO VORTA_FIS.M (ID, V) VALUES (1, 'x')", "ORA-01722"},
        {"INSERT INTO VORTA_FIS.M (ID, V) VALUES (1, NULL)", "NULL"},
        {"INSERT INTO VORTA_FIS.M (ID, V) SELECT 1, 2.675 FROM DUAL", "2.68"},
        {"INSERT INTO VORTA_FIS.M (ID, I) SELECT 1, 1000 FROM DUAL", "ORA-01438"},
    };
    for (const auto& c : cases) {
        // The SELECT below has no WHERE, so the row of the previous case must be gone.
        db.Run("DELETE FROM VORTA_FIS.M");
        const QString sql = QString::fromUtf8(c.sql);
        const QString expected = QString::fromUtf8(c.rows);
        // Picks the second name of the column list: "(ID, V) VALUES (1, ..." gives "ID, V) VALUES
        // ", then "ID, V", then "V". Each case must therefore list ID first, then the tested
        // column, separated by a comma and one blank.
        const QString column = sql.section(QLatin1Char('('), 1, 1).section(QLatin1Char(')'), 0, 0).section(QLatin1String(", "), 1, 1);
        // The expected text is a prefix, so a case may give the bare code or part of the message
        // too.
        if (expected.startsWith(QLatin1String("ORA-"))) {
            EXPECT_TRUE(db.Error(sql).startsWith(expected)) << sql << ": " << db.Error(sql);
            continue;
        }
        try {
            db.Run(sql);
            EXPECT_EQ(db.Rows("SELECT " + column + " FROM VORTA_FIS.M"), expected) << sql << "\n" << db.Translated(sql);
        } catch (const db::EDatabaseError& e) {
            ADD_FAILURE() << sql << ": " << e.Message();
        }
    }
}

TEST_F(StoredValues, UpdatesAndBoundValuesAreHeldToo)
{
    db.Run("INSERT INTO VORTA_FIS.M (ID) VALUES (1)");
    db.Run("INSERT INTO VORTA_FIS.M (ID) VALUES (2)");
    db.Run("INSERT INTO VORTA_FIS.M (ID) VALUES (3)");
    db.Run("UPDATE VORTA_FIS.M SET V = 10 / 3");
    // Each row keeps 3.33, so the sum is 9.99; unrounded thirds would add up to 10.
    EXPECT_EQ(db.Rows("SELECT SUM(V), COUNT(*) FROM VORTA_FIS.M"), "9.99|3");
    // The three bound types, text, double and integer, must all end up rounded as literals are.
    // The text is read with the decimal comma.
    db.Run("UPDATE VORTA_FIS.M SET V = :v WHERE ID = 1", {{"v", QStringLiteral("1,005")}});
    db.Run("UPDATE VORTA_FIS.M SET V = :v WHERE ID = 2", {{"v", 2.675}});
    db.Run("UPDATE VORTA_FIS.M SET V = :v WHERE ID = 3", {{"v", int64_t(7)}});
    EXPECT_EQ(db.Rows("SELECT V FROM VORTA_FIS.M ORDER BY ID"), "1.01; 2.68; 7");
    // 123,89 already fits the scale of 2, but its three digits before the comma exceed the two
    // that P allows.
    EXPECT_TRUE(db.Error("UPDATE VORTA_FIS.M SET P = :v", {{"v", QStringLiteral("123,89")}}).startsWith("ORA-01438"));
    db.Run("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = '.,'");
    // The point is now the decimal character, and the half rounds away from zero to -2.68.
    db.Run("UPDATE VORTA_FIS.M SET V = :v WHERE ID = 1", {{"v", QStringLiteral("-2.675")}});
    EXPECT_EQ(db.Rows("SELECT V FROM VORTA_FIS.M WHERE ID = 1"), "-2.68");
    // a failed statement changes nothing
    EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM VORTA_FIS.M WHERE P IS NOT NULL"), "0");
}

TEST_F(StoredValues, TextLengthsAndBlankPaddedChar)
{
    db.Run("INSERT INTO VORTA_FIS.M (ID, C, S) VALUES (1, 'ab', 'ab')");
    db.Run("INSERT INTO VORTA_FIS.M (ID, C, S) VALUES (2, 'ação', 'ação')");  // characters, not bytes
    // 'ação' has 4 characters but 6 bytes in UTF-8, so counting bytes would refuse it in both
    // columns. The '|' makes the padding of C visible.
    EXPECT_EQ(db.Rows("SELECT LENGTH(C), LENGTH(S), C || '|' FROM VORTA_FIS.M ORDER BY ID"), "5|2|ab   |; 5|4|ação |");
    EXPECT_EQ(db.Error("INSERT INTO VORTA_FIS.M (ID, S) VALUES (3, 'abcdef')"),
              "ORA-12899: value too large for column \"VORTA_FIS\".\"M\".\"S\" (actual: 6, maximum: 5)");
    EXPECT_EQ(db.Error("UPDATE VORTA_FIS.M SET C = :c", {{"c", QStringLiteral("abcdef")}}),
              "ORA-12899: value too large for column \"VORTA_FIS\".\"M\".\"C\" (actual: 6, maximum: 5)");
    EXPECT_TRUE(db.Error("INSERT INTO VORTA_FIS.M (ID, S) SELECT 3, 'abcdef' FROM DUAL").startsWith("ORA-12899"));
    // The number is turned into text first, and its six digits are too long for S.
    EXPECT_TRUE(db.Error("INSERT INTO VORTA_FIS.M (ID, S) VALUES (3, 123456)").startsWith("ORA-12899"));
    // S is VARCHAR2, so its 'ab' does not equal 'ab  '. In the self-join each row matches only
    // itself, which gives 2.
    const Case cases[] = {
        // CHAR against literals and CHAR: blank-padded; against a bound value: as it is
        {"SELECT ID FROM VORTA_FIS.M WHERE C = 'ab'", "1"},
        {"SELECT ID FROM VORTA_FIS.M WHERE C = 'ab   '", "1"},
        {"SELECT ID FROM VORTA_FIS.M WHERE C IN ('x', 'ab')", "1"},
        {"SELECT ID FROM VORTA_FIS.M WHERE S = 'ab  '", ""},
        {"SELECT ID FROM VORTA_FIS.M WHERE DECODE(C, 'ab', 1, 0) = 1", "1"},
        {"SELECT CASE C WHEN 'ab' THEN 'sim' ELSE 'não' END FROM VORTA_FIS.M WHERE ID = 1", "sim"},
        {"SELECT COUNT(*) FROM DUAL WHERE 'a ' = 'a'", "1"},
        {"SELECT COUNT(*) FROM VORTA_FIS.M A, VORTA_FIS.M B WHERE A.C = B.C", "2"},
    };
    for (const auto& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        EXPECT_EQ(db.Rows(sql), QString::fromUtf8(c.rows)) << sql << "\n" << db.Translated(sql);
    }
    // The bound 'ab' is not padded, so it differs from the stored 'ab   ' and finds no row; only
    // the fully padded value below does.
    EXPECT_EQ(db.Rows("SELECT ID FROM VORTA_FIS.M WHERE C = :c", {{"c", QStringLiteral("ab")}}), "");
    EXPECT_EQ(db.Rows("SELECT ID FROM VORTA_FIS.M WHERE C = :c", {{"c", QStringLiteral("ab   ")}}), "1");
}

} // namespace
