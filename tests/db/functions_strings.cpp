// String functions count characters, treat '' as NULL and follow Oracle's argument rules.
#include "functions_support.h"

using namespace functionstest;

TEST(Strings, SubstrAndInstrPositions)
{
    Db db;
    ExpectAll(db, {
        {"ora_substr('abcdef', 0, 2)", T("ab")},
        {"ora_substr('abcdef', 1, 2)", T("ab")},
        {"ora_substr('abcdef', 3)", T("cdef")},
        {"ora_substr('abcdef', -2)", T("ef")},
        {"ora_substr('abcdef', -3, 2)", T("de")},
        {"ora_substr('abcdef', -10)", Null()},
        {"ora_substr('abcdef', 7)", Null()},
        {"ora_substr('abcdef', 2, 0)", Null()},
        {"ora_substr('abcdef', 2, -1)", Null()},
        {"ora_substr('abcdef', 2.9, 1.9)", T("b")},
        {"ora_substr('abcdef', 5, 100)", T("ef")},
        {"ora_substr('ação', 2, 2)", T("çã")},
        {"ora_substr('ação', -1)", T("o")},
        {"ora_substr('ação', 2)", T("ção")},  // to the end, whatever the length type's maximum
        {"ora_substr(12345, 2, 3)", T("234")},
        {"ora_substr(1.5, 1, 2)", T("1,")},
        {"ora_substr('abc', NULL)", Null()},
        {"ora_substr('abc', 1, NULL)", Null()},
        {"ora_substr('abc', 'x')", Err("ORA-01722")},
        {"ora_instr('banana', 'an')", I(2)},
        {"ora_instr('banana', 'an', 3)", I(4)},
        {"ora_instr('banana', 'an', 1, 2)", I(4)},
        {"ora_instr('banana', 'an', -1)", I(4)},
        {"ora_instr('banana', 'an', -1, 2)", I(2)},
        {"ora_instr('banana', 'an', -3)", I(4)},
        {"ora_instr('banana', 'an', -4)", I(2)},
        {"ora_instr('banana', 'x')", I(0)},
        {"ora_instr('banana', 'an', 0)", I(0)},
        {"ora_instr('banana', NULL)", Null()},
        {"ora_instr('ação', 'ã')", I(3)},
        {"ora_instr('banana', 'a', 1, 0)", Err("ORA-01428")},
    });
}

TEST(Strings, LengthAndCase)
{
    Db db;
    ExpectAll(db, {
        {"ora_length('ação')", I(4)},
        {"ora_length(NULL)", Null()},
        {"ora_length('')", Null()},
        {"ora_length(12.5)", I(4)},
        {"ora_upper('ção')", T("ÇÃO")},
        {"ora_upper('abc')", T("ABC")},
        {"ora_upper('straße')", T("STRAßE")},  // one character for one
        {"ora_upper('ção 𐐨')", T("ÇÃO 𐐀")},     // beyond the 16-bit range too
        {"ora_length('𐐨a')", I(2)},
        {"ora_substr('𐐨ab', 2)", T("ab")},
        {"ora_lower('ÁÉÍÓÚ Ç ÑÜ')", T("áéíóú ç ñü")},
        {"ora_upper(NULL)", Null()},
        {"ora_initcap('JOÃO DA silva')", T("João Da Silva")},
        {"ora_initcap('o''neil-smith x2y éDSON')", T("O'Neil-Smith X2y Édson")},
        {"ora_initcap('')", Null()},
    });
}

TEST(Strings, TrimPadReplace)
{
    Db db;
    ExpectAll(db, {
        {"ora_trim('  a b  ')", T("a b")},
        {"ora_trim('   ')", Null()},
        {"ora_ltrim('  a ')", T("a ")},
        {"ora_rtrim('  a ')", T("  a")},
        {"ora_ltrim('xyxaxy', 'xy')", T("axy")},
        {"ora_rtrim('xyxaxy', 'xy')", T("xyxa")},
        {"ora_rtrim('abcçç', 'ç')", T("abc")},
        {"ora_ltrim('aaa', 'a')", Null()},
        {"ora_rtrim('a', NULL)", Null()},
        {"ora_rtrim(1.50, '0')", T("1,5")},
        {"ora_lpad('7', 3, '0')", T("007")},
        {"ora_lpad(5, 3, 0)", T("005")},
        {"ora_rpad('ab', 5)", T("ab   ")},
        {"ora_rpad('abcdef', 3)", T("abc")},
        {"ora_lpad('ab', 7, 'xy')", T("xyxyxab")},
        {"ora_rpad(' ', 0)", Null()},
        {"ora_rpad('a', -1)", Null()},
        {"ora_rpad('ação', 6, '*')", T("ação**")},
        {"ora_rpad('a', 3, 'çã')", T("açã")},
        {"ora_lpad('ação', 2)", T("aç")},
        {"ora_rpad(NULL, 3)", Null()},
        {"ora_lpad('a', 3, NULL)", Null()},
        {"ora_replace('banana', 'an', 'AN')", T("bANANa")},
        {"ora_replace('banana', 'a')", T("bnn")},
        {"ora_replace('banana', 'a', NULL)", T("bnn")},
        {"ora_replace('banana', NULL, 'x')", T("banana")},
        {"ora_replace('aaa', 'a')", Null()},
        {"ora_replace(NULL, 'a', 'b')", Null()},
        {"ora_replace('São Paulo', 'ã', 'a')", T("Sao Paulo")},
        // a VARCHAR2 result holds 4,000 bytes: padding is cut there (never inside a character),
        // a longer concatenation or replacement is refused
        {"length(ora_lpad('x', 1000000000))", I(4000)},
        {"length(ora_rpad('x', 9223372036854775807, 'ab'))", I(4000)},
        {"length(ora_lpad('x', 5000, 'ç'))", I(2000)},
        {"ora_lpad('x', 4000) = ora_lpad('x', 4001)", I(1)},
        {"ora_replace(ora_rpad('a', 4000, 'a'), 'a', 'bb')", Err("ORA-01489")},
        {"length(ora_concat(ora_rpad('a', 4000), NULL))", I(4000)},
        {"ora_concat(ora_rpad('a', 4000), 'b')", Err("ORA-01489")},
    });
}
