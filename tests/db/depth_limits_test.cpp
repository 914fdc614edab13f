// Statements nested or chained deeper than the translator's limits are refused with an error
// that says where, before any recursive pass can run out of stack; statements within the limits
// run.
#include "translator_support.h"

#include <QThread>

namespace {

using trtest::TestDb;

QString Repeat(const char* piece, int times)
{
    return QString::fromLatin1(piece).repeated(times);
}

// Wraps inner in depth pairs: Nested("NVL(", "1", ", 2)", 2) gives NVL(NVL(1, 2), 2).
QString Nested(const char* open, const char* inner, const char* close, int depth)
{
    return Repeat(open, depth) + QLatin1String(inner) + Repeat(close, depth);
}

// Puts op between the terms, so there is one operator fewer than terms: Chain("1", " + ", 3) gives
// 1 + 1 + 1. No parentheses are written, yet the refusals below show that a long chain counts as
// depth too.
QString Chain(const char* term, const char* op, int terms)
{
    QStringList parts;
    for (int i = 0; i < terms; ++i)
        parts << QLatin1String(term);
    return parts.join(QLatin1String(op));
}

TEST(DepthLimits, TooDeepIsRefusedWithItsPlace)
{
    struct Case {
        const char* what;
        QString sql;
    };
    // Each case grows one construct alone, far past its limit, so that a recursive pass left
    // without a check would show up under its own name.
    const Case cases[] = {
        {"parentheses", "SELECT " + Nested("(", "1", ")", 100000) + " FROM DUAL"},
        {"function calls", "SELECT " + Nested("NVL(", "1", ", 2)", 8000) + " FROM DUAL"},
        {"sub-queries", Nested("SELECT (", "SELECT 1 FROM DUAL", ") FROM DUAL", 3000)},
        {"NOT", "SELECT 1 FROM DUAL WHERE " + Repeat("NOT ", 50000) + "1 = 1"},
        {"signs", "SELECT " + Repeat("- ", 50000) + "1 FROM DUAL"},
        {"sums", "SELECT " + Chain("1", " + ", 200000) + " FROM DUAL"},
        {"concatenations", "SELECT " + Chain("'a'", " || ", 200000) + " FROM DUAL"},
        {"conditions", "SELECT 1 FROM DUAL WHERE " + Chain("1 = 1", " AND ", 200000)},
        {"unions", Chain("SELECT 1 FROM DUAL", " UNION ALL ", 50000)},
    };
    TestDb db;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString sql = QStringLiteral("\n\n  ") + c.sql;
        const QString error = db.Error(sql);
        EXPECT_TRUE(error.startsWith("ORA-03001: unimplemented feature:")) << error.left(200);
        EXPECT_TRUE(error.contains("(line 3, column ")) << error.left(200);
    }
}

// The counterpart of the refusals: moderate depths must still give right results. The last
// statement, 900 conditions, is refused by SQLite and not by the translator.
TEST(DepthLimits, WithinTheLimitsStatementsRun)
{
    TestDb db;
    EXPECT_EQ(db.Rows("SELECT " + Nested("(", "1", ")", 150) + " FROM DUAL"), "1");
    EXPECT_EQ(db.Rows("SELECT " + Nested("NVL(", "1", ", 2)", 20) + " FROM DUAL"), "1");
    EXPECT_EQ(db.Rows("SELECT 1 FROM DUAL WHERE " + Repeat("NOT ", 20) + "1 = 1"), "1");
    EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM (" + Chain("SELECT 1 FROM DUAL", " UNION ALL ", 300) + ")"), "300");
    // SQLite's parser takes less nesting than the translator: its refusal says so in the same words
    const QString error = db.Error("SELECT 1 FROM DUAL WHERE " + Chain("1 = 1", " AND ", 900));
    EXPECT_TRUE(error.startsWith("ORA-03001: unimplemented feature: statement nested too deeply")) << error;
}

} // namespace
