// Oracle outer joins written with (+): turned into LEFT JOINs, or refused when they cannot be
// turned safely (never silently made inner joins).
#include "translator_support.h"

namespace {

class OuterJoins : public ::testing::Test {
protected:
    void SetUp() override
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
    trtest::TestDb db;
};

TEST_F(OuterJoins, MarkedTablesBecomeLeftJoins)
{
    struct Case {
        const char* sql;
        const char* rows;
    };
    const Case cases[] = {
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
    for (const auto& c : cases) {
        QString sql = QString::fromUtf8(c.sql);
        try {
            EXPECT_EQ(db.Rows(sql), QString::fromUtf8(c.rows)) << sql << "\n" << db.Translated(sql);
        } catch (const db::EDatabaseError& e) {
            ADD_FAILURE() << sql << ": " << e.Message() << "\n";
        }
    }
    EXPECT_TRUE(db.Translated("SELECT A.ID FROM A, B WHERE B.A_ID(+) = A.ID").contains("LEFT JOIN \"B\" ON"));
}

TEST_F(OuterJoins, WhatCannotBeConvertedIsRefused)
{
    struct Case {
        const char* sql;
        const char* error;
    };
    const Case cases[] = {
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
    for (const auto& c : cases) {
        QString err = db.Error(QString::fromUtf8(c.sql));
        EXPECT_TRUE(err.startsWith(QString::fromUtf8(c.error))) << c.sql << "\n got: " << err;
        EXPECT_TRUE(err.contains(QLatin1String("(line 1, column"))) << err;
    }
}

} // namespace
