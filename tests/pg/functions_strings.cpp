// String functions of the PostgreSQL run-time that the shared case tables leave out: CHR, ASCII,
// TRANSLATE, the LIKE ranges, the CONNECT BY loop, and the regular expressions.
#include "functions_support.h"

using namespace functionstest;
using namespace functionstest::pg;

TEST(PgStrings, ChrAsciiTranslateAndTheConnectByLoop)
{
    Session s;
    ExpectAll(s, {
        {"ora_chr(65)", T("A")},
        {"ora_chr(231.9)", T("ç")},
        {"ora_chr(66560)", T("𐐀")},
        {"ora_chr(-1)", Err("ORA-01428: argument '-1' is out of range")},
        {"ora_chr(55296)", Err("ORA-01428")},
        {"ora_chr(NULL)", Null()},
        {"ora_ascii('ção')", I(231)},
        {"ora_ascii(5)", I(53)},
        {"ora_ascii('')", Null()},
        {"ora_translate('ação', 'çã', 'ca')", T("acao")},
        {"ora_translate('abc', 'abc', 'x')", T("x")},
        {"ora_translate('abc', 'abc', '')", Null()},
        {"ora_translate('aaa', 'a', 'b')", T("bbb")},
        {"ora_connect_by_loop(0)", I(1)},
        {"ora_connect_by_loop(strpos('/1/2/', '/3/'))", I(1)},
        {"ora_connect_by_loop(strpos('/1/2/', '/2/'))", Err("ORA-01436: CONNECT BY loop in user data")},
    });
}

// Every text a pattern matches lies in [low, high) in code point order; the escape character
// protects a wildcard.
TEST(PgStrings, LikeRangesHoldEveryMatch)
{
    Session s;
    ExpectAll(s, {
        {"ora_like_low('abc%')", T("abc")},
        {"ora_like_high('abc%')", T("abd")},
        {"ora_like_low('ab_d')", T("ab")},
        {"ora_like_low('a\\%b%', '\\')", T("a%b")},
        {"ora_like_high('a\\%b%', '\\')", T("a%c")},
        {"ora_like_high('açã%')", T("açä")},  // the code point after ã
        {"ora_like_low('%x')", T("")},
        {"ora_like_low(NULL)", Null()},
        {"ora_like_high(NULL)", Null()},
    });
    const char* patterns[] = {"abc%", "ab_", "açã%", "%", "Z%", "a\\_b%"};
    const char* texts[] = {"abc", "abcz", "abd", "ab", "abz", "açã", "açãx", "açb", "Z", "Zzz", "a_b", "a_bc", "axb", ""};
    for (const char* p : patterns) {
        for (const char* t : texts) {
            const std::string expr = std::string("('") + t + "' LIKE '" + p + "' ESCAPE '\\') <= ('" + t
                                     + "' COLLATE \"C\" >= ora_like_low('" + p + "', '\\') AND '" + t
                                     + "' COLLATE \"C\" < ora_like_high('" + p + "', '\\'))";
            EXPECT_EQ(Check({expr, I(1)}, s.Eval(expr)), "");
        }
    }
}

TEST(PgStrings, RegularExpressions)
{
    Session s;
    ExpectAll(s, {
        {"ora_regexp_like('Abc', 'abc')", I(0)},
        {"ora_regexp_like('Abc', 'abc', 'i')", I(1)},
        {"ora_regexp_like('Abc', 'abc', 'ic')", I(0)},
        {"ora_regexp_like('a' || chr(10) || 'b', 'a.b')", I(0)},
        {"ora_regexp_like('a' || chr(10) || 'b', 'a.b', 'n')", I(1)},
        {"ora_regexp_like('x' || chr(10) || 'b', '^b')", I(0)},
        {"ora_regexp_like('x' || chr(10) || 'b', '^b', 'm')", I(1)},
        {"ora_regexp_like('abc', 'a', 'q')", Err("ORA-01760")},
        {"ora_regexp_like('abc', '(')", Err("ORA-12722")},
        {"ora_regexp_like(NULL, 'a')", Null()},
        {"ora_regexp_substr('ab12cd345', '[0-9]+')", T("12")},
        {"ora_regexp_substr('ab12cd345', '[0-9]+', 1, 2)", T("345")},
        {"ora_regexp_substr('ab12cd345', '[0-9]+', 5)", T("345")},
        {"ora_regexp_substr('ab12cd345', '[0-9]+', 1, 3)", Null()},
        {"ora_regexp_substr('key=value', '(\\w+)=(\\w+)', 1, 1, NULL, 2)", T("value")},
        {"ora_regexp_substr('key=value', '(\\w+)=(\\w+)', 1, 1, NULL, 3)", Null()},
        {"ora_regexp_substr('abc', 'b', 0)", Err("ORA-01428")},
        {"ora_regexp_substr(12345, '3.')", T("34")},
        {"ora_regexp_replace('banana', 'a', 'o')", T("bonono")},
        {"ora_regexp_replace('banana', 'a', 'o', 1, 2)", T("banona")},
        {"ora_regexp_replace('banana', 'a', 'o', 3)", T("banono")},
        {"ora_regexp_replace('banana', '(an)', '<\\1>')", T("b<an><an>a")},
        {"ora_regexp_replace('banana', 'a')", T("bnn")},
        {"ora_regexp_replace('aaa', 'a')", Null()},
        {"ora_regexp_replace('banana', NULL, 'x')", T("banana")},
        {"ora_regexp_instr('banana', 'an')", I(2)},
        {"ora_regexp_instr('banana', 'an', 1, 2)", I(4)},
        {"ora_regexp_instr('banana', 'an', 1, 2, 1)", I(6)},
        {"ora_regexp_instr('banana', 'x')", I(0)},
        {"ora_regexp_instr('ação', 'ã')", I(3)},
        {"ora_regexp_count('banana', 'a')", I(3)},
        {"ora_regexp_count('banana', 'a', 3)", I(2)},
        {"ora_regexp_count('BaNaNa', 'n', 1, 'i')", I(2)},
        {"ora_regexp_count('', 'a')", Null()},
    });
}
