// The tab-separated text of rows that vorta-balancete --tsv and vorta-db sql print.
#include "common/TabText.h"

#include <gtest/gtest.h>

#include <limits>

TEST(TabText, CellsInTheirShortestFormWithTabNewlineAndBackslashEscaped)
{
    // The integer -9007199254740993 is -(2^53 + 1), which a double cannot hold, so integers must
    // not pass through one. Negative zero loses its sign. Whole doubles are expected plain at 1e14
    // but with an exponent at 1e15. Day 45474 gives 2024-07-01, so day 0 is 1899-12-30.
    struct Case {
        db::Value value;
        const char* text;
    } cases[] = {
        {db::Value{}, ""},
        {db::Value{int64_t(-9007199254740993)}, "-9007199254740993"},
        {db::Value{0.0}, "0"},
        {db::Value{-0.0}, "0"},
        {db::Value{0.1}, "0.1"},
        {db::Value{-1234.5}, "-1234.5"},
        {db::Value{123456789.01}, "123456789.01"},
        // amounts never in exponent form: a whole double is written as the integer it is
        {db::Value{200000.0}, "200000"},
        {db::Value{-1e14}, "-100000000000000"},
        {db::Value{0.000001}, "0.000001"},
        {db::Value{1e15}, "1e+15"},
        {db::Value{1e-7}, "1e-07"},
        {db::Value{1e21}, "1e+21"},
        {db::Value{std::numeric_limits<double>::max()}, "1.7976931348623157e+308"},
        {db::Value{QStringLiteral("Fornecedores")}, "Fornecedores"},
        {db::Value{QString::fromUtf8("a\tb\nç\\Ação\\")}, "a\\tb\\nç\\\\Ação\\\\"},
        {db::Value{QString::fromUtf8("\t")}, "\\t"},
        {db::Value{QString::fromUtf8("日本\\n")}, "日本\\\\n"},
        {db::Value{QByteArray("\x01\xff", 2)}, "0x01ff"},
        {db::Value{db::DateValue{45474}}, "2024-07-01 00:00:00"},
    };
    for (const Case& c : cases) {
        // The buffer starts with text and a raw tab: AppendCell must add after them and leave that
        // separator unescaped.
        QByteArray appended("x\t");
        tabtext::AppendCell(appended, c.value);
        EXPECT_EQ(appended, QByteArray("x\t") + c.text);
        // Both functions must agree on every value, one in UTF-8 bytes, the other as a QString.
        EXPECT_EQ(tabtext::Cell(c.value), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(tabtext::Escaped(QString::fromUtf8("SALDO\tATUAL\\")), QStringLiteral("SALDO\\tATUAL\\\\"));
    // A null string still takes its place between two tabs, so later columns do not shift.
    EXPECT_EQ(tabtext::Line({QStringLiteral("a"), QString(), QStringLiteral("c")}), QStringLiteral("a\t\tc\n"));
}
