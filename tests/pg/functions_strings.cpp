// String functions of the PostgreSQL run-time that the shared case tables leave out: the LIKE
// ranges and the CONNECT BY loop.
#include "functions_support.h"

using namespace functionstest;
using namespace functionstest::pg;

TEST(PgStrings, TheConnectByLoop)
{
    Session s;
    ExpectAll(s, {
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
        // the range is the whole answer only for a prefix and one trailing %
        {"ora_like_exact('abc%')", I(1)},
        {"ora_like_exact('%')", I(1)},
        {"ora_like_exact('abc')", I(0)},
        {"ora_like_exact('ab_%')", I(0)},
        {"ora_like_exact('a%c%')", I(0)},
        {"ora_like_exact('abc%', '!')", I(1)},
        {"ora_like_exact('a!%%', '!')", I(0)},
        {"ora_like_exact(NULL)", Null()},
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
