// Core of the ora_* run-time: Oracle number text, and the installation of every function theme
// on a connection.
#include "OraFunctions.h"

#include "NativeStatement.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace db::sqlite {

namespace ora {

void Fail(const char* oraMessage)
{
    throw EDatabaseError(QString::fromUtf8(oraMessage));
}

void Fail(const QString& oraMessage)
{
    throw EDatabaseError(oraMessage);
}

// ---- numbers ------------------------------------------------------------------------------

static inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool ParseNumberText(std::string_view text, char decimalChar, Num& out)
{
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    if (b == e || e - b > 200)
        return false;
    char buf[224];
    size_t n = 0;
    size_t i = b;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    if (negative)
        buf[n++] = '-';
    int intDigits = 0, fracDigits = 0;
    while (i < e && text[i] >= '0' && text[i] <= '9') {
        buf[n++] = text[i++];
        ++intDigits;
    }
    bool integral = true;
    if (i < e && text[i] == decimalChar) {
        integral = false;
        buf[n++] = '.';
        ++i;
        while (i < e && text[i] >= '0' && text[i] <= '9') {
            buf[n++] = text[i++];
            ++fracDigits;
        }
    }
    if (intDigits + fracDigits == 0)
        return false;
    if (i < e && (text[i] == 'e' || text[i] == 'E')) {
        integral = false;
        buf[n++] = 'e';
        ++i;
        if (i < e && (text[i] == '+' || text[i] == '-'))
            buf[n++] = text[i++];
        int expDigits = 0;
        while (i < e && text[i] >= '0' && text[i] <= '9') {
            buf[n++] = text[i++];
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    if (i != e)
        return false;
    if (integral && intDigits <= 18) {
        int64_t v = 0;
        std::from_chars(buf + (negative ? 1 : 0), buf + n, v);
        out.kind = Num::Int;
        out.i = negative ? -v : v;
        return true;
    }
    double d = 0;
    auto r = std::from_chars(buf, buf + n, d);
    if (r.ec != std::errc() || !std::isfinite(d))
        return false;
    out.kind = Num::Real;
    out.d = d;
    return true;
}

Num ToNum(sqlite3_value* v, const SessionState& s)
{
    Num n;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return n;
    case SQLITE_INTEGER:
        n.kind = Num::Int;
        n.i = sqlite3_value_int64(v);
        return n;
    case SQLITE_FLOAT:
        n.kind = Num::Real;
        n.d = sqlite3_value_double(v);
        return n;
    case SQLITE_TEXT:
        if (sqlite3_value_bytes(v) == 0)  // '' is NULL
            return n;
        if (ParseNumberText(TextOf(v), DecimalChar(s), n))
            return n;
        [[fallthrough]];
    default:
        Fail(kInvalidNumber);
    }
}

void ResultNum(sqlite3_context* ctx, const Num& n)
{
    switch (n.kind) {
    case Num::Null:
        sqlite3_result_null(ctx);
        break;
    case Num::Int:
        sqlite3_result_int64(ctx, n.i);
        break;
    case Num::Real:
        sqlite3_result_double(ctx, n.d == 0 ? 0.0 : n.d);  // no negative zero
        break;
    }
}

Decimal ToDecimal(double value)
{
    Decimal dec;
    if (value == 0 || !std::isfinite(value))
        return dec;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const char* p = buf;
    if (*p == '-') {
        dec.negative = true;
        ++p;
    }
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            dec.digits.push_back(*p);
    int exp10 = 0;
    if (p < r.ptr && *p == 'e') {
        ++p;
        bool neg = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        std::from_chars(p, r.ptr, exp10);
        if (neg)
            exp10 = -exp10;
    }
    while (!dec.digits.empty() && dec.digits.back() == '0')
        dec.digits.pop_back();
    dec.exponent = exp10 + 1;
    return dec;
}

double FromDecimal(const Decimal& dec)
{
    if (dec.digits.empty())
        return 0;
    std::string text;
    text.reserve(dec.digits.size() + 16);
    if (dec.negative)
        text.push_back('-');
    text.append("0.");
    text.append(dec.digits);
    text.push_back('e');
    text.append(std::to_string(dec.exponent));
    double d = 0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return d;
}

bool ParseDecimalText(std::string_view text, char decimalChar, Decimal& out)
{
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    Decimal dec;
    size_t i = b;
    if (i < e && (text[i] == '+' || text[i] == '-'))
        dec.negative = text[i++] == '-';
    // every digit as written: value = 0.digits x 10^(integer digits)
    int intDigits = 0;
    bool afterPoint = false, any = false;
    for (; i < e; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            any = true;
            dec.digits.push_back(c);
            if (!afterPoint)
                ++intDigits;
        } else if (c == decimalChar && !afterPoint) {
            afterPoint = true;
        } else {
            break;
        }
    }
    if (!any)
        return false;
    int exponent = intDigits;
    if (i < e && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negExp = false;
        if (i < e && (text[i] == '+' || text[i] == '-'))
            negExp = text[i++] == '-';
        int x = 0, n = 0;
        for (; i < e && text[i] >= '0' && text[i] <= '9'; ++i, ++n)
            x = std::min(x * 10 + (text[i] - '0'), 100000);
        if (n == 0)
            return false;
        exponent += negExp ? -x : x;
    }
    if (i != e)
        return false;
    const size_t lead = std::min(dec.digits.find_first_not_of('0'), dec.digits.size());
    dec.digits.erase(0, lead);
    exponent -= int(lead);
    while (!dec.digits.empty() && dec.digits.back() == '0')
        dec.digits.pop_back();
    if (dec.digits.empty())
        dec = Decimal{};
    else
        dec.exponent = exponent;
    out = std::move(dec);
    return true;
}

void RoundDecimalDigits(Decimal& dec, int places, bool round)
{
    const int keep = dec.exponent + places;
    if (keep >= int(dec.digits.size()))
        return;
    if (keep < 0 || (keep == 0 && !(round && dec.digits[0] >= '5'))) {
        dec = Decimal{};
        return;
    }
    const bool up = round && dec.digits[size_t(keep)] >= '5';
    dec.digits.resize(size_t(keep));
    if (up) {
        int k = keep - 1;
        while (k >= 0 && dec.digits[size_t(k)] == '9') {
            dec.digits.pop_back();
            --k;
        }
        if (k >= 0) {
            ++dec.digits[size_t(k)];
        } else {
            dec.digits.assign(1, '1');
            ++dec.exponent;
        }
    }
    while (!dec.digits.empty() && dec.digits.back() == '0')
        dec.digits.pop_back();
    if (dec.digits.empty())
        dec = Decimal{};
}

std::string NumberText(int64_t value)
{
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::string NumberText(double value, char decimalChar)
{
    if (std::isnan(value))
        return "Nan";
    if (std::isinf(value))
        return value > 0 ? "Inf" : "-Inf";
    const Decimal dec = ToDecimal(value);
    if (dec.digits.empty())
        return "0";
    std::string out;
    if (dec.negative)
        out.push_back('-');
    const int len = int(dec.digits.size());
    const int e = dec.exponent;
    if (e > 40 || e < -40) {
        // Too long to write out: mantissa and exponent.
        out.push_back(dec.digits[0]);
        if (len > 1) {
            out.push_back(decimalChar);
            out.append(dec.digits, 1);
        }
        out.push_back('E');
        const int x = e - 1;
        out.push_back(x < 0 ? '-' : '+');
        const std::string xs = std::to_string(x < 0 ? -x : x);
        if (xs.size() < 2)
            out.push_back('0');
        out.append(xs);
        return out;
    }
    if (e <= 0) {
        out.push_back(decimalChar);
        out.append(size_t(-e), '0');
        out.append(dec.digits);
    } else if (e < len) {
        out.append(dec.digits, 0, size_t(e));
        out.push_back(decimalChar);
        out.append(dec.digits, size_t(e));
    } else {
        out.append(dec.digits);
        out.append(size_t(e - len), '0');
    }
    return out;
}

bool ToScaled(double value, __int128& scaled)
{
    const double a = std::fabs(value);
    if (a < 8589934592.0) {  // 2^33: value * 10^6 stays below 2^53, checked exactly
        const int64_t s = std::llround(value * 1e6);
        if (double(s) / 1e6 != value)
            return false;
        scaled = s;
        return true;
    }
    // From 2^33 on, doubles are more than 10^-6 apart: every one is the nearest double to its
    // own value rounded to six decimals.
    if (a < 9007199254740992.0) {  // 2^53
        const double ip = std::trunc(value);
        const double frac = value - ip;
        scaled = __int128(int64_t(ip)) * kScale + std::llround(frac * 1e6);
        return true;
    }
    if (a < 1e30) {
        scaled = __int128(value) * kScale;  // integral already
        return true;
    }
    return false;
}

double ScaledToDouble(__int128 scaled)
{
    constexpr __int128 kExact = __int128(1) << 53;
    if (scaled > -kExact && scaled < kExact)
        return double(int64_t(scaled)) / 1e6;  // one correctly rounded division
    const __int128 q = scaled / kScale;
    const __int128 r = scaled % kScale;
    return double(static_cast<long double>(q) + static_cast<long double>(int64_t(r)) / 1e6L);
}

// ---- registration -------------------------------------------------------------------------

void Define(sqlite3* db, SessionState& state, const char* name, int minArgs, int maxArgs, SqlFn fn,
            bool deterministic)
{
    const int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
    const auto define = [&](int n) {
        if (sqlite3_create_function_v2(db, name, n, flags, &state, fn, nullptr, nullptr, nullptr) != SQLITE_OK)
            ThrowSqliteError(db);
    };
    if (maxArgs < 0) {
        define(-1);
        return;
    }
    for (int n = minArgs; n <= maxArgs; ++n)
        define(n);
}

} // namespace ora

void RegisterOracleFunctions(sqlite3* db, SessionState& state)
{
    state.db = db;
    // Oracle's LIKE tells capitals from small letters; the translator's LIKE and its index
    // ranges (ora_like_low/high) rely on it.
    RunNative(db, "PRAGMA case_sensitive_like=ON");
    ora::RegisterConversionFunctions(db, state);
    ora::RegisterStringFunctions(db, state);
    ora::RegisterNumberFunctions(db, state);
    ora::RegisterDateFunctions(db, state);
    ora::RegisterRegexpFunctions(db, state);
}

} // namespace db::sqlite
