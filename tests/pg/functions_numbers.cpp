// Exact numbers on the PostgreSQL run-time beyond the shared case tables: CEIL, FLOOR, POWER,
// SQRT, and the exact sum (an aggregate and a window function) over a table.
#include "functions_support.h"

#include <random>

using namespace functionstest;
using namespace functionstest::pg;

// I() compares the normalised text, so 1024 must come out exact, while R() compares as double. A
// negative base takes a whole exponent (-2 cubed is -8), but a fractional one is an error.
TEST(PgNumbers, CeilFloorPowerSqrt)
{
    Session s;
    ExpectAll(s, {
        {"ora_ceil(2.1)", I(3)},
        {"ora_ceil(-2.1)", I(-2)},
        {"ora_floor(-2.1)", I(-3)},
        {"ora_floor('2,9')", I(2)},
        {"ora_power(2, 10)", I(1024)},
        {"ora_power(-2, 3)", I(-8)},
        {"ora_power(4, 0.5)", I(2)},
        {"ora_power(-2, 0.5)", Err("ORA-01428: argument '.5' is out of range")},
        {"ora_power(0, -1)", Err("ORA-01476")},
        {"ora_power(NULL, 2)", Null()},
        {"ora_sqrt(2.25)", R(1.5)},
        {"ora_sqrt(-4)", Err("ORA-01428: argument '-4' is out of range")},
        {"ora_div(1234.56, 3)", R(411.52)},
    });
}

// Gives each test its own session and an empty table. The table is temporary and goes with the
// session, so tests sharing the one scratch database don't see each other's rows.
class PgExactSum : public ::testing::Test {
protected:
    void SetUp() override
    {
        s.Native().Script(QStringLiteral("CREATE TEMP TABLE t(id serial PRIMARY KEY, g int, v numeric, x text)"));
    }
    // Values are pasted in as SQL, so "NULL" stores a null. One INSERT per value makes the serial
    // ids follow the list's order, which the window test sorts by.
    void Insert(const std::vector<std::string>& values, int group = 0)
    {
        for (const std::string& v : values)
            s.Native().Script(QString::fromStdString("INSERT INTO t(g, v) VALUES (" + std::to_string(group) + ", " + v + ")"));
    }
    Session s;
};

TEST_F(PgExactSum, RandomCentsAndTheirNegationsAddUpToZero)
{
    std::mt19937_64 random(20240305);
    std::uniform_int_distribution<int64_t> cents(1, 1000000000);
    QString values;
    for (int i = 0; i < 20000; ++i) {
        // The amount is split from whole cents into text and never passes through a double. 105
        // becomes 1.05; without the padding to two digits it would read 1.5.
        const int64_t c = cents(random);
        values += QStringLiteral("%1(0, %2.%3), (0, -%2.%3)")
                      .arg(values.isEmpty() ? "" : ", ")
                      .arg(c / 100)
                      .arg(c % 100, 2, 10, QLatin1Char('0'));
    }
    s.Native().Script("INSERT INTO t(g, v) VALUES " + values);
    ExpectAll(s, {
        {"(SELECT ora_sum(v) FROM t)", I(0)},
        {"(SELECT ora_sum(v) FROM t WHERE v > 0) = (SELECT -ora_sum(v) FROM t WHERE v < 0)", I(1)},
    });
}

// Group 1 holds only a null and group 9 has no rows: both sum to NULL, not 0.
TEST_F(PgExactSum, AmountsCompareEqualToTheDecimalResult)
{
    Insert({"1234.56", "0.01", "0.01", "0.1", "0.2", "NULL", "0.3"});
    Insert({"NULL"}, 1);
    Insert({"1", "2", "3"}, 2);
    // In doubles, 1e-9 + 1 - 1 would lose digits of the small term, and 0.1 + 0.2 - 0.3 in the
    // next group would miss 0.
    Insert({"1e-9", "1", "-1"}, 3);
    Insert({"0.1", "0.2", "-0.3"}, 4);
    ExpectAll(s, {
        {"(SELECT ora_sum(v) FROM t WHERE g = 0) = 1235.18", I(1)},
        {"(SELECT ora_sum(v) FROM t WHERE g = 1)", Null()},
        {"(SELECT ora_sum(v) FROM t WHERE g = 9)", Null()},
        {"(SELECT ora_sum(v) FROM t WHERE g = 2)", I(6)},
        {"(SELECT ora_sum(v) FROM t WHERE g = 3)", R(1e-9)},
        {"(SELECT ora_sum(v) FROM t WHERE g = 4)", R(0)},
        {"(SELECT string_agg(coalesce(s::text, 'NULL'), ',') FROM (SELECT ora_sum(v) AS s FROM t GROUP BY g "
         "ORDER BY g) x)",
         T("1235.18,NULL,6,0.000000001,0.0")},
        // texts are read under the session's decimal character; '' is NULL
        {"(SELECT ora_sum(x) FROM (VALUES ('0,3'), (''), ('1,2'), (NULL)) v(x))", R(1.5)},
        {"(SELECT ora_sum(x) FROM (VALUES (''), (NULL)) v(x))", Null()},
        {"(SELECT ora_sum('abc'))", Err("ORA-01722")},
    });
}

TEST_F(PgExactSum, RunningSumsOverAWindowStayExact)
{
    // In the two-row frame the third sum is 0.2 - 0.3 = -0.1, as 0.1 has left it. The running sum
    // there is 0.0, its decimal kept because the cast to text happens inside the query.
    Insert({"0.1", "0.2", "-0.3", "0.7", "-0.4"});
    // Each row with the one before: the frame drops values as it moves (inverse step).
    ExpectAll(s, {
        {"(SELECT string_agg(s::text, ' ' ORDER BY id) FROM (SELECT id, ora_sum(v) OVER (ORDER BY id ROWS BETWEEN 1 "
         "PRECEDING AND CURRENT ROW) AS s FROM t) x)",
         T("0.1 0.3 -0.1 0.4 0.3")},
        {"(SELECT string_agg(s::text, ' ' ORDER BY id) FROM (SELECT id, ora_sum(v) OVER (ORDER BY id) AS s FROM t) x)",
         T("0.1 0.3 0.0 0.7 0.3")},
    });
}
