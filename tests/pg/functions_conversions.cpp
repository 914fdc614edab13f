// Implicit conversions of the PostgreSQL run-time on what only a server has: the typed values the
// driver binds, and the columns they are stored into.
#include "functions_support.h"

using namespace functionstest;
using namespace functionstest::pg;

// The implicit conversions take the typed values the driver binds (numeric, text, timestamp) as
// well as untyped literals, and a value stored into a column keeps what the column holds.
TEST(PgConversions, TypedValuesAndStoringIntoColumns)
{
    Session s;
    ExpectAll(s, {
        {"ora_char(1.5::numeric)", T("1,5")},
        {"ora_char(timestamp '2024-03-05 10:20:30')", T("05/03/2024")},
        {"ora_char('2024-03-05 10:20:30'::text)", T("05/03/2024")},
        {"ora_num('7,25'::varchar)", R(7.25)},
        {"ora_num(timestamp '2024-03-05 10:20:30')", Err("ORA-01722")},
        {"ora_date(timestamp '2024-03-05 10:20:30')", T("2024-03-05 10:20:30")},
        {"ora_date_char(timestamp '2024-03-05 10:20:30')", T("05/03/2024")},
        {"ora_to_char(timestamp '2024-03-05 10:20:30', 'HH24:MI')", T("10:20")},
        {"ora_to_char(timestamp '2024-03-05 10:20:30', NULL)", Null()},
        {"ora_to_char_date('2024-03-05 10:20:30', 'YYYY')", T("2024")},
        {"ora_to_char_num(1234.5, 'FM9G999D0')", T("1.234,5")},
        {"ora_to_date(20240305, 'YYYYMMDD')", T("2024-03-05 00:00:00")},
        // NUMBER(p,s): rounded half away from zero in decimal, refused past p - s whole digits
        {"ora_store_num(2.675, 15, 2)", R(2.68)},
        {"ora_store_num(-2.675, 15, 2)", R(-2.68)},
        {"ora_store_num('12,345', 4, 2)", R(12.35)},
        {"ora_store_num(99.995, 4, 2)", Err("ORA-01438: value larger than specified precision allowed for this column")},
        {"ora_store_num(99.994, 4, 2)", R(99.99)},
        {"ora_store_num(1250, 5, -2)", I(1300)},
        {"ora_store_num(0.004, 3, 2)", I(0)},
        {"ora_store_num('', 3, 2)", Null()},
        {"ora_store_num('1.5', 3, 1)", Err("ORA-01722")},
        // VARCHAR2(n) and CHAR(n): characters counted, a CHAR padded
        {"ora_store_text('ação', 4, 0, '\"T\".\"C\"')", T("ação")},
        {"ora_store_text('ab', 4, 1, '\"T\".\"C\"')", T("ab  ")},
        {"ora_store_text(1.5, 3, 0, '\"T\".\"C\"')", T("1,5")},
        {"ora_store_text('', 4, 1, '\"T\".\"C\"')", Null()},
        {"ora_store_text('açãoX', 4, 0, '\"VORTA\".\"T\".\"C\"')",
         Err("ORA-12899: value too large for column \"VORTA\".\"T\".\"C\" (actual: 5, maximum: 4)")},
    });
}
