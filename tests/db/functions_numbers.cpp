// Exact money arithmetic against the decimal truth, the exact sum, and doubles stored into
// NUMBER(p,s) columns, on the SQLite engine.
#include "functions_support.h"

#include <algorithm>
#include <charconv>
#include <iomanip>
#include <random>
#include <sstream>

using namespace functionstest;

// Against the decimal truth: the result must be the double nearest to the exact decimal result.
TEST(ExactNumbers, ResultsAreTheDoublesNearestToTheDecimalResults)
{
    Db db;
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.handle(), "SELECT ora_add(?1, ?2), ora_sub(?1, ?2), ora_mul(?1, ?2)", -1, &stmt,
                                 nullptr),
              SQLITE_OK);
    // The fixed seed gives the same operands on every run, so a reported mismatch can be repeated.
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int64_t> cents(-100000000, 100000000);
    std::uniform_int_distribution<int64_t> rates(-99999, 99999);  // four decimals
    int mismatches = 0;
    // Stops after five mismatches, so that a broken function does not print thousands of failures.
    for (int i = 0; i < 20000 && mismatches < 5; ++i) {
        const int64_t a = cents(random), b = cents(random), r = rates(random);
        // The integer converts to double exactly and the one division rounds once, so the bound
        // value is the double nearest to the decimal amount.
        sqlite3_bind_double(stmt, 1, double(a) / 100);
        sqlite3_bind_double(stmt, 2, double(b) / 100);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        const double sum = sqlite3_column_double(stmt, 0), difference = sqlite3_column_double(stmt, 1);
        sqlite3_reset(stmt);
        // sqlite3_reset keeps the bindings: ?1 is still a, and only ?2 changes from the amount b
        // to the rate r. The second step computes all three columns again, but only the product is
        // read.
        sqlite3_bind_double(stmt, 2, double(r) / 10000);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        const double product = sqlite3_column_double(stmt, 2);
        sqlite3_reset(stmt);
        // The expected values come from integers and round only in the final division. Cents times
        // ten-thousandths are millionths: a = 1999 (19.99) and r = 1250 (0.1250) give 2498750 /
        // 1e6 = 2.49875. The largest product is about 1e13, below 2^53, so it converts to double
        // without loss.
        if (sum != double(a + b) / 100 || difference != double(a - b) / 100 || product != double(a * r) / 1e6) {
            ADD_FAILURE() << a << " and " << b << " (rate " << r << ")";
            ++mismatches;
        }
    }
    sqlite3_finalize(stmt);
}

// Gives each test an empty table in its own database. The rising id keeps insertion order for the
// window sums, g separates independent groups of values, and the NUMERIC column keeps text it
// cannot read as a number, such as '0,3', as text.
class ExactSum : public ::testing::Test {
protected:
    void SetUp() override { db.Exec("CREATE TABLE t(id INTEGER PRIMARY KEY, g INTEGER, v NUMERIC)"); }
    void Insert(const std::vector<std::string>& values, int group = 0)
    {
        // The values are pasted in as SQL literals, so NULL and quoted text can be given as well
        // as numbers.
        for (const std::string& v : values)
            db.Exec("INSERT INTO t(g, v) VALUES (" + std::to_string(group) + ", " + v + ")");
    }
    Db db;
};

TEST_F(ExactSum, RandomCentsAndTheirNegationsAddUpToZero)
{
    std::mt19937_64 random(20240305);
    std::uniform_int_distribution<int64_t> cents(1, 1000000000);
    std::vector<double> values;
    for (int i = 0; i < 100000; ++i) {
        // Each amount goes in with its exact negation, so the true total is zero in whatever order
        // the rows are added.
        const double amount = double(cents(random)) / 100.0;
        values.push_back(amount);
        values.push_back(-amount);
    }
    // Separates the pairs, so the running total moves far from zero and rounding errors would
    // build up in a plain double sum.
    std::shuffle(values.begin(), values.end(), random);
    // One transaction for all 200000 rows; otherwise each INSERT would commit on its own.
    db.Exec("BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db.handle(), "INSERT INTO t(g, v) VALUES (0, ?)", -1, &insert, nullptr);
    for (double v : values) {
        sqlite3_bind_double(insert, 1, v);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    db.Exec("COMMIT");
    const Outcome sum = db.Query("SELECT ora_sum(v) FROM t");
    ASSERT_FALSE(sum.error) << sum.text;
    // A sum of REAL values stays REAL even when it is zero; it does not become the integer 0.
    EXPECT_EQ(sum.type, SQLITE_FLOAT);
    EXPECT_EQ(sum.number, 0.0);
    EXPECT_EQ(db.Query("SELECT ora_sum(v) FROM t WHERE v > 0").number,
              db.Query("SELECT -ora_sum(v) FROM t WHERE v < 0").number);
}

TEST_F(ExactSum, AmountsCompareEqualToTheDecimalResult)
{
    // 1234.56 + 0.01 + 0.01 + 0.1 + 0.2 + 0.3 = 1235.18: the NULL is skipped, and '0,3' is read
    // with the session's decimal comma.
    Insert({"1234.56", "0.01", "0.01", "0.1", "0.2", "NULL", "'0,3'"});
    Insert({"NULL"}, 1);
    Insert({"1", "2", "3"}, 2);
    // The tiny value must survive next to 1 and -1, and the result must be exactly 1e-9.
    Insert({"1e-9", "1", "-1"}, 3);
    Insert({"0.1", "0.2", "-0.3"}, 4);
    ExpectAll(db, {
        {"(SELECT ora_sum(v) FROM t WHERE g = 0) = 1235.18", I(1)},
        {"(SELECT ora_sum(v) FROM t WHERE g = 1)", Null()},
        {"(SELECT ora_sum(v) FROM t WHERE g = 9)", Null()},
        {"(SELECT ora_sum(v) FROM t WHERE g = 2)", I(6)},
        {"(SELECT ora_sum(v) FROM t WHERE g = 3)", R(1e-9)},
        {"(SELECT ora_sum(v) FROM t WHERE g = 4)", R(0)},
        {"(SELECT group_concat(s) FROM (SELECT ora_sum(v) AS s FROM t GROUP BY g ORDER BY g))", T("1235.18,6,1.0e-09,0.0")},
        {"(SELECT ora_sum('abc'))", Err("ORA-01722")},
    });
}

TEST_F(ExactSum, RunningSumsOverAWindowStayExact)
{
    // The two-row frames give 0.1, 0.1+0.2, 0.2-0.3, -0.3+0.7 and 0.7-0.4. In the running sum
    // below, the third row must be exactly 0.0, where plain doubles leave about 5.6e-17.
    Insert({"0.1", "0.2", "-0.3", "0.7", "-0.4"});
    // Each row with the one before: the frame drops values as it moves (inverse step).
    const Outcome o = db.Query(
        "SELECT group_concat(s, ' ') FROM (SELECT ora_sum(v) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING "
        "AND CURRENT ROW) AS s FROM t ORDER BY id)");
    EXPECT_EQ(o.text, "0.1 0.3 -0.1 0.4 0.3");
    const Outcome running = db.Query(
        "SELECT group_concat(s, ' ') FROM (SELECT ora_sum(v) OVER (ORDER BY id) AS s FROM t ORDER BY id)");
    EXPECT_EQ(running.text, "0.1 0.3 0.0 0.7 0.3");
}

// A double stored into NUMBER(p,s) is kept as the column holds the decimal it reads as: the same
// value, type and error as storing its shortest text, which always goes through decimal digits.
TEST(DecimalRounding, StoredDoublesKeepWhatTheirDecimalTextKeeps)
{
    Db db;
    // std::to_chars writes a decimal point, so the session must read one; otherwise the text side
    // would not be the same number.
    db.state.nls.decimalChar = QLatin1Char('.');
    // Many of these sit on a rounding boundary. The double for 2.675 is slightly below 2.675, so
    // rounding its binary value to two places can differ from rounding its decimal digits.
    std::vector<double> values = {0.0,    -0.0,   2.675, -2.675,  1.005,   10.0 / 3, 0.005, -0.005, 0.015, 123.89,
                                  99.995, 999.5,  1000,  -999.99, 12.5,    0.1 + 0.2, 1e15,  1e-7,   4503599627370496.5,
                                  9999999999999.99, 9999999999999.995, 99999999999999.9, 123456789012345678.0};
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int64_t> cents(-10000000000, 10000000000);
    for (int i = 0; i < 2000; ++i) {
        const int64_t c = cents(random);
        // From the same c: hundredths fit scale 2 as they are, thousandths need rounding there,
        // and sevenths mostly have long fractions.
        values.push_back(double(c) / 100.0);
        values.push_back(double(c) / 1000.0);
        values.push_back(double(c) / 7.0);
    }
    struct Column {
        int precision, scale;
    };
    // Small precisions such as NUMBER(4,2), which holds at most 99.99, bring in the overflow
    // errors; the negative scale in NUMBER(5,-2) rounds to hundreds.
    const Column columns[] = {{15, 2}, {12, 2}, {6, 1}, {3, 0}, {4, 2}, {18, 4}, {38, 10}, {5, -2}};

    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.handle(), "SELECT ora_store_num(?1, ?2, ?3)", -1, &stmt, nullptr), SQLITE_OK);
    // the stored value's type and value, or the error
    auto store = [&](auto bind, const Column& c) {
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so the
        // reset comes before bind().
        sqlite3_reset(stmt);
        bind();
        sqlite3_bind_int(stmt, 2, c.precision);
        sqlite3_bind_int(stmt, 3, c.scale);
        // Seventeen significant digits tell any two different doubles apart, so comparing the
        // strings compares the exact values. The type in front also separates the integer 1 from
        // the real 1.0.
        std::ostringstream s;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            s << sqlite3_column_type(stmt, 0) << ' ' << std::setprecision(17) << sqlite3_column_double(stmt, 0);
        else
            s << sqlite3_errmsg(db.handle());
        return s.str();
    };
    for (const Column& c : columns) {
        for (const double v : values) {
            char text[400];
            // Without a precision, to_chars writes the shortest digits that read back as the same
            // double, here without an exponent. It adds no terminating zero, so the string below
            // is built from the range.
            const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed).ptr;
            const std::string shortest(text, end);
            EXPECT_EQ(store([&] { sqlite3_bind_double(stmt, 1, v); }, c),
                      store([&] { sqlite3_bind_text(stmt, 1, shortest.c_str(), -1, SQLITE_TRANSIENT); }, c))
                << shortest << " into NUMBER(" << c.precision << "," << c.scale << ")";
        }
    }
    sqlite3_finalize(stmt);
}
