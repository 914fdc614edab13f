// Conversions and NLS format models: ora_num, ora_date, ora_char, TO_CHAR, TO_DATE, TO_NUMBER.
#include "OraFunctions.h"

namespace db::sqlite::ora {

OraDate ParseDateText(std::string_view text, const SessionState&)
{
    OraDate d;
    if (!ParseCanonical(text.data(), int(text.size()), d))
        Fail(kLiteralMismatch);
    return d;
}

bool ToDate(sqlite3_value* v, const SessionState& s, OraDate& out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return false;
    case SQLITE_TEXT:
        out = ParseDateText(TextOf(v), s);
        return true;
    default:
        Fail("ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
    }
}

std::string DateText(OraDate d, const SessionState&)
{
    char buf[20];
    FormatCanonical(d, buf);
    return std::string(buf, 19);
}

bool ToCharText(sqlite3_value* v, const SessionState& s, std::string& out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return false;
    case SQLITE_INTEGER:
        out = NumberText(int64_t(sqlite3_value_int64(v)));
        return true;
    case SQLITE_FLOAT:
        out = NumberText(sqlite3_value_double(v), DecimalChar(s));
        return true;
    default:
        out.assign(TextOf(v));
        return true;
    }
}

void RegisterConversionFunctions(sqlite3*, SessionState&) {}

} // namespace db::sqlite::ora
