// Exact numbers: arithmetic and the sum that keep amounts of up to six decimals exact (so that a
// balance adding up to zero is zero), TRUNC/ROUND in decimal, SIGN, MOD, ABS, GREATEST/LEAST.
#include "OraFunctions.h"

#include "NativeStatement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace db::sqlite::ora {

namespace {

// Below 2^53 in magnitude a whole number converts to double without loss. The paths that divide
// two such numbers depend on this: with both operands exact, the division is the one rounding
// step.
constexpr __int128 kExact53 = __int128(1) << 53;

inline bool Fits53(__int128 v)
{
    return v > -kExact53 && v < kExact53;
}

// Oracle's NUMBER is less than 1E+126 in magnitude: a result beyond is ORA-01426, and a product,
// quotient or power below 1E-130 is zero.
double InRange(double r, bool underflows = true)
{
    const double a = std::fabs(r);
    // Written as a negated comparison so that NaN, which compares false with everything, fails
    // here together with infinities and values of 1e126 or more.
    if (!(a < 1e126))
        Fail("ORA-01426: numeric overflow");
    // Sums pass underflows = false, so a tiny difference is returned as it is; products, quotients
    // and powers drop to zero below 1e-130.
    return underflows && a < 1e-130 ? 0.0 : r;
}

// Adds in units of 10^-6 when both operands convert, so 0.1 + 0.2 becomes 100000 + 200000 = 300000
// and comes back as 0.3 rather than the binary 0.30000000000000004. Otherwise it falls back to
// double arithmetic with the range check.
inline double Sum(double x, double y, bool subtract)
{
    __int128 sx, sy;
    if (ToScaled(x, sx) && ToScaled(y, sy))
        return ScaledToDouble(subtract ? sx - sy : sx + sy);
    return InRange(subtract ? x - y : x + y, false);
}

void Add(sqlite3_context* ctx, sqlite3_value** argv, bool subtract)
{
    const SessionState& s = Session(ctx);
    const Num a = ToNum(argv[0], s);
    if (a.kind == Num::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    // The second argument is converted after the first is known not to be NULL, so NULL plus text
    // that is not a number gives NULL without reading the text.
    const Num b = ToNum(argv[1], s);
    if (b.kind == Num::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    if (a.kind == Num::Int && b.kind == Num::Int) {
        int64_t r;
        // The builtins report overflow instead of wrapping. An overflowing pair leaves this block
        // and is added as doubles below, so the result turns from INTEGER to REAL rather than
        // failing.
        if (!(subtract ? __builtin_sub_overflow(a.i, b.i, &r) : __builtin_add_overflow(a.i, b.i, &r))) {
            sqlite3_result_int64(ctx, r);
            return;
        }
    }
    const double r = Sum(a.AsDouble(), b.AsDouble(), subtract);
    // Minus zero compares equal to zero, so this replaces it with plus zero. The other arithmetic
    // functions end the same way.
    sqlite3_result_double(ctx, r == 0 ? 0.0 : r);
}

void OraAdd(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    Add(ctx, argv, false);
}

void OraSub(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    Add(ctx, argv, true);
}

// Changes the converted value in place and lets ResultNum write it. A NULL passes through the last
// branch with its kind unchanged, so it needs no test of its own.
void OraNeg(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    Num a = ToNum(argv[0], Session(ctx));
    if (a.kind == Num::Int) {
        // The smallest int64 has no positive counterpart: negating it would overflow. It becomes
        // the double 2^63, which is exact.
        if (a.i == INT64_MIN) {
            a.kind = Num::Real;
            a.d = -double(a.i);
        } else {
            a.i = -a.i;
        }
    } else {
        a.d = -a.d;
    }
    ResultNum(ctx, a);
}

// A value with up to six decimals as mantissa x 10^-decimals, with the fewest decimals.
bool ToMantissa(double value, int64_t& mantissa, int& decimals)
{
    __int128 scaled;
    // The 2^53 bound limits this path to values of about 9.007e9, and it also makes the narrowing
    // to int64 lossless.
    if (!ToScaled(value, scaled) || !Fits53(scaled))
        return false;
    int64_t m = int64_t(scaled);
    int d = 6;
    // Starts from six decimals and removes trailing zeros: 1.25 is scaled to 1250000 and ends as
    // mantissa 125 with 2 decimals. Small mantissas keep the product of two of them below 2^53
    // more often. Zero divides at each step and ends as 0 with 0 decimals.
    while (d > 0 && m % 10 == 0) {
        m /= 10;
        --d;
    }
    mantissa = m;
    decimals = d;
    return true;
}

// Powers of ten up to 10^22 are exact as doubles, so dividing by an entry adds no error beyond the
// rounding of the quotient. The mantissa product needs indexes up to 12, storing at a scale up to
// 18.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Tries three ways in turn: int64, decimal mantissas, plain double. For 1.25 * 0.4 the mantissas
// are 125 and 4 with 2 and 1 decimals, so the result is 500 / 10^3 = 0.5.
void OraMul(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const SessionState& s = Session(ctx);
    const Num a = ToNum(argv[0], s);
    const Num b = ToNum(argv[1], s);
    if (a.kind == Num::Null || b.kind == Num::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    if (a.kind == Num::Int && b.kind == Num::Int) {
        int64_t r;
        if (!__builtin_mul_overflow(a.i, b.i, &r)) {
            sqlite3_result_int64(ctx, r);
            return;
        }
    }
    const double x = a.AsDouble(), y = b.AsDouble();
    int64_t mx, my;
    int dx, dy;
    if (ToMantissa(x, mx, dx) && ToMantissa(y, my, dy)) {
        // Both mantissas are below 2^53, so the 128-bit product cannot overflow. Whether it can
        // still be converted exactly to double is tested next.
        const __int128 p = __int128(mx) * my;
        if (Fits53(p)) {
            // One correctly rounded division: the double nearest to the exact decimal product.
            const double r = double(int64_t(p)) / kPow10[dx + dy];
            sqlite3_result_double(ctx, r == 0 ? 0.0 : r);
            return;
        }
    }
    const double r = InRange(x * y);
    sqlite3_result_double(ctx, r == 0 ? 0.0 : r);
}

// Keeps an integer when the division leaves no remainder (6 / 3 gives INTEGER 2) and otherwise
// returns a double (7 / 2 gives 3.5). NULL is tested before zero, so NULL / 0 is NULL and not an
// error.
void OraDiv(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const SessionState& s = Session(ctx);
    const Num a = ToNum(argv[0], s);
    const Num b = ToNum(argv[1], s);
    if (a.kind == Num::Null || b.kind == Num::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    if ((b.kind == Num::Int && b.i == 0) || (b.kind == Num::Real && b.d == 0))
        Fail(kDivisorZero);
    // INT64_MIN / -1 does not fit int64, and both / and % are undefined for it. The exclusion
    // therefore has to stand before the remainder test; that pair goes on to the double path.
    if (a.kind == Num::Int && b.kind == Num::Int && !(a.i == INT64_MIN && b.i == -1) && a.i % b.i == 0) {
        sqlite3_result_int64(ctx, a.i / b.i);
        return;
    }
    const double x = a.AsDouble(), y = b.AsDouble();
    __int128 sx, sy;
    // Both operands carry the same factor 10^6, which cancels in the quotient: 0.3 / 0.1 becomes
    // 300000 / 100000 = 3, where the binary values would give 2.9999999999999996.
    if (ToScaled(x, sx) && ToScaled(y, sy) && Fits53(sx) && Fits53(sy)) {
        const double r = double(int64_t(sx)) / double(int64_t(sy));  // exact ratio, rounded once
        sqlite3_result_double(ctx, r == 0 ? 0.0 : r);
        return;
    }
    const double r = InRange(x / y);
    sqlite3_result_double(ctx, r == 0 ? 0.0 : r);
}

// ---- the exact sum --------------------------------------------------------------------------

// Values of up to six decimals are added as integers scaled by 10^6; any other value goes to a
// compensated (Neumaier) double sum that is added at the end.
// SQLite hands the state over zero-filled, which is the empty sum.
struct SumState {
    // An int64 times 10^6 stays below 10^25, so 128 bits have room for more than 10^13 values of
    // the largest size.
    __int128 scaled;
    double inexact;
    // The low-order parts that rounding cut from inexact, collected separately and added back in
    // SumResult.
    double compensation;
    // Values now in the sum, NULLs excluded. Removal from a window counts down, and zero makes the
    // result NULL instead of 0.
    int64_t count;
    // Set for a REAL even when it is whole, such as 2.0, so a sum with REAL input stays REAL.
    // SumInverse does not clear it.
    bool anyFraction;  // some value was not an integer
    bool anyInexact;
};

inline void AddInexact(SumState& st, double v)
{
    const double t = st.inexact + v;
    // The rounding error is recovered by subtracting from the larger operand first. With inexact
    // at 1e20 and v at 0.1234567, t stays 1e20 and the whole of v goes into compensation. The
    // other order would lose it.
    if (std::fabs(st.inexact) >= std::fabs(v))
        st.compensation += (st.inexact - t) + v;
    else
        st.compensation += (v - t) + st.inexact;
    st.inexact = t;
    st.anyInexact = true;
}

// Adds one value with sign 1 or takes it out again with sign -1. Scaled integers cancel exactly on
// removal, so a value leaving a window leaves no residue in the exact part.
inline void Accumulate(sqlite3_context* ctx, SumState& st, sqlite3_value* value, int sign)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        // Returns before the count changes, so a NULL neither adds to the sum nor keeps it from
        // being empty.
        return;
    case SQLITE_INTEGER:
        st.scaled += __int128(sqlite3_value_int64(value)) * kScale * sign;
        break;
    case SQLITE_FLOAT: {
        const double v = sqlite3_value_double(value);
        __int128 s;
        if (ToScaled(v, s)) {
            st.scaled += s * sign;
        } else {
            AddInexact(st, sign * v);
        }
        st.anyFraction = true;
        break;
    }
    default: {
        // Text and blobs go through the same conversion as operands of the arithmetic functions,
        // then follow the integer or the REAL route.
        const Num n = ToNum(value, Session(ctx));
        if (n.kind == Num::Int) {
            st.scaled += __int128(n.i) * kScale * sign;
        } else {
            __int128 s;
            if (ToScaled(n.d, s))
                st.scaled += s * sign;
            else
                AddInexact(st, sign * n.d);
            st.anyFraction = true;
        }
        break;
    }
    }
    st.count += sign;
}

// Finds the aggregate's state in memory owned by SQLite, which hands back the same block for later
// calls of the same aggregate. With create false the requested size is 0, so an aggregate that
// never stepped yields a null pointer instead of an allocation.
SumState* StateOf(sqlite3_context* ctx, bool create)
{
    // SQLite's memory is 8-byte aligned; the 128-bit integer wants 16.
    void* raw = sqlite3_aggregate_context(ctx, create ? int(sizeof(SumState) + alignof(SumState)) : 0);
    if (!raw)
        return nullptr;
    const auto address = reinterpret_cast<uintptr_t>(raw);
    // Rounds up to the next multiple of 16: an address ending in 8 moves on by 8 bytes. The extra
    // alignof bytes requested above cover this shift. The block does not move between calls, so
    // the adjusted address stays the same.
    return reinterpret_cast<SumState*>((address + alignof(SumState) - 1) & ~uintptr_t(alignof(SumState) - 1));
}

void SumStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    SumState* st = StateOf(ctx, true);
    if (!st) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    Accumulate(ctx, *st, argv[0], 1);
}

void SumInverse(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (SumState* st = StateOf(ctx, true))
        Accumulate(ctx, *st, argv[0], -1);
}

// Serves both the final result and the running value of a window, and leaves the state unchanged
// so that stepping can go on after SumValue. No rows, or nothing but NULLs, gives NULL.
void SumResult(sqlite3_context* ctx, bool final)
{
    SumState* st = StateOf(ctx, !final);
    if (!st || st->count <= 0) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!st->anyFraction && !st->anyInexact && st->scaled % kScale == 0) {
        const __int128 v = st->scaled / kScale;
        // A sum of integers that has grown past int64 is returned as a double instead of failing.
        if (v >= INT64_MIN && v <= INT64_MAX) {
            sqlite3_result_int64(ctx, int64_t(v));
            return;
        }
    }
    double r = ScaledToDouble(st->scaled);
    // The inexact part joins after the exact part has been converted once, and the compensation is
    // added to the running sum first, while the two are of related size.
    if (st->anyInexact)
        r += st->inexact + st->compensation;
    sqlite3_result_double(ctx, r == 0 ? 0.0 : r);
}

// SQLite calls this with the context alone, a different signature from the functions wrapped in
// Guarded, so exceptions are turned into an SQL error here. They must not unwind through SQLite's
// C code.
void SumValue(sqlite3_context* ctx)
{
    try {
        SumResult(ctx, false);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void SumFinal(sqlite3_context* ctx)
{
    try {
        SumResult(ctx, true);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// ---- rounding in decimal ------------------------------------------------------------------

int Places(sqlite3_value* v, const SessionState& s, bool& isNull)
{
    const Num n = ToNum(v, s);
    isNull = n.kind == Num::Null;
    // Clamping comes before narrowing to int, so a huge argument cannot wrap. 400 lies beyond the
    // decimal exponents of a double. A fractional count is cut toward zero: 1.9 means 1.
    if (n.kind == Num::Int)
        return int(std::clamp<int64_t>(n.i, -400, 400));
    return int(std::clamp(std::trunc(n.d), -400.0, 400.0));
}

// TRUNC/ROUND of a double to `places` decimals, as Oracle does on the decimal value.
double RoundDecimal(double x, int places, bool round)
{
    if (x == 0 || !std::isfinite(x))
        return x;
    __int128 scaled;
    // Within these limits unit is at most 10^24, which 128 bits hold easily. ROUND(2.675, 2) has
    // scaled 2675000 and unit 10000, so q = 267 and r = 5000; twice r reaches unit, q becomes 268
    // and the result is 2.68.
    if (places >= -18 && places <= 6 && ToScaled(x, scaled)) {
        __int128 unit = 1;
        for (int k = places; k < 6; ++k)
            unit *= 10;
        __int128 q = scaled / unit;
        const __int128 r = scaled % unit;
        // Half rounds away from zero. The direction comes from scaled and not from q, because q
        // may be 0: for -0.6 at 0 places q is 0 and has to become -1.
        if (round && (r >= 0 ? r : -r) * 2 >= unit)
            q += scaled < 0 ? -1 : 1;
        return ScaledToDouble(q * unit);
    }
    Decimal dec = ToDecimal(x);
    // The digits stand after an implied decimal point and exponent moves that point, so exponent +
    // places is the number of digits kept. If that covers them all, x is returned without a round
    // trip through decimal.
    if (dec.exponent + places >= int(dec.digits.size()))
        return x;
    RoundDecimalDigits(dec, places, round);
    return dec.negative && dec.digits.empty() ? 0 : FromDecimal(dec);
}

int64_t RoundInteger(int64_t v, int places, bool round)
{
    if (places >= 0)
        return v;
    if (places < -18)
        return 0;
    // At most 10^18, the largest power of ten an int64 can hold.
    int64_t unit = 1;
    for (int k = places; k < 0; ++k)
        unit *= 10;
    int64_t q = v / unit;
    const int64_t r = v % unit;
    // Division truncates toward zero, so r has the sign of v and its magnitude is compared. 1250
    // at -2 places gives q = 12 and r = 50 with unit 100; the half is reached and the result is
    // 1300.
    if (round && (r >= 0 ? r : -r) >= unit - unit / 2)
        q += v < 0 ? -1 : 1;
    int64_t out;
    if (__builtin_mul_overflow(q, unit, &out))
        return v;
    return out;
}

// Without a second argument the places are 0. A NULL number or NULL places gives NULL. Integers
// stay in int64 arithmetic throughout.
void RoundNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool round)
{
    const SessionState& s = Session(ctx);
    const Num n = ToNum(argv[0], s);
    int places = 0;
    if (argc > 1) {
        bool placesNull = false;
        places = Places(argv[1], s, placesNull);
        if (placesNull) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    switch (n.kind) {
    case Num::Null:
        sqlite3_result_null(ctx);
        return;
    case Num::Int:
        sqlite3_result_int64(ctx, RoundInteger(n.i, places, round));
        return;
    case Num::Real: {
        const double r = RoundDecimal(n.d, places, round);
        // 9e15 is just under 2^53, so a whole double below it converts to int64 exactly. Larger
        // values, NaN and infinities stay REAL.
        if (places <= 0 && std::fabs(r) < 9e15) {
            sqlite3_result_int64(ctx, int64_t(r));  // a whole number stays one
            return;
        }
        sqlite3_result_double(ctx, r == 0 ? 0.0 : r);
        return;
    }
    }
}

void OraTruncNum(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    RoundNumber(ctx, argc, argv, false);
}

void OraRoundNum(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    RoundNumber(ctx, argc, argv, true);
}

void OraSign(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const Num n = ToNum(argv[0], Session(ctx));
    if (n.kind == Num::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    // Going through double may round a large integer but cannot change its sign or make it zero.
    const double v = n.AsDouble();
    sqlite3_result_int(ctx, v > 0 ? 1 : v < 0 ? -1 : 0);
}

void OraAbs(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    Num n = ToNum(argv[0], Session(ctx));
    if (n.kind == Num::Int && n.i < 0) {
        // As in OraNeg, the smallest int64 has to leave integer arithmetic before its sign
        // changes.
        if (n.i == INT64_MIN) {
            n.kind = Num::Real;
            n.d = -double(n.i);
        } else {
            n.i = -n.i;
        }
    } else if (n.kind == Num::Real) {
        n.d = std::fabs(n.d);
    }
    ResultNum(ctx, n);
}

// MOD(m, n) = m - n * TRUNC(m / n); MOD(m, 0) = m.
void OraMod(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const SessionState& s = Session(ctx);
    const Num m = ToNum(argv[0], s);
    const Num n = ToNum(argv[1], s);
    if (m.kind == Num::Null || n.kind == Num::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    if (n.AsDouble() == 0) {
        ResultNum(ctx, m);
        return;
    }
    if (m.kind == Num::Int && n.kind == Num::Int) {
        // INT64_MIN % -1 is undefined in C++, and a remainder by -1 is 0 for every integer.
        // Otherwise % gives the result the sign of m, as truncation demands: MOD(-7, 3) is -1.
        sqlite3_result_int64(ctx, n.i == -1 ? 0 : m.i % n.i);
        return;
    }
    __int128 sm, sn;
    // Scaled integers avoid binary noise: MOD(5.3, 0.1) is 5300000 % 100000 = 0, while fmod on the
    // same doubles gives nearly 0.1.
    if (ToScaled(m.AsDouble(), sm) && ToScaled(n.AsDouble(), sn)) {
        const double r = ScaledToDouble(sm % sn);
        sqlite3_result_double(ctx, r == 0 ? 0.0 : r);
        return;
    }
    const double r = std::fmod(m.AsDouble(), n.AsDouble());
    sqlite3_result_double(ctx, r == 0 ? 0.0 : r);
}

// ---- CEIL, FLOOR, POWER, SQRT --------------------------------------------------------------

// A whole number as an integer when it fits, else as a double.
void ResultWhole(sqlite3_context* ctx, double v)
{
    // The conversion also drops the sign of minus zero, which CEIL(-0.5) would otherwise show.
    if (std::fabs(v) < 9e15)
        sqlite3_result_int64(ctx, int64_t(v));
    else
        sqlite3_result_double(ctx, v);
}

void CeilOrFloor(sqlite3_context* ctx, sqlite3_value** argv, bool ceil)
{
    const Num n = ToNum(argv[0], Session(ctx));
    // Integers are their own ceiling and floor, and NULL stays NULL, so both are handed back
    // unchanged.
    if (n.kind != Num::Real)
        return ResultNum(ctx, n);
    ResultWhole(ctx, ceil ? std::ceil(n.d) : std::floor(n.d));
}

void OraCeil(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    CeilOrFloor(ctx, argv, true);
}

void OraFloor(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    CeilOrFloor(ctx, argv, false);
}

[[noreturn]] void OutOfRange(const Num& n)
{
    Fail(QStringLiteral("ORA-01428: argument '%1' is out of range")
             .arg(QString::fromStdString(n.kind == Num::Int ? NumberText(n.i) : NumberText(n.d, '.'))));
}

// POWER(m, n): exact for whole powers of whole numbers that fit; a negative base needs a whole
// exponent.
void OraPower(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const SessionState& s = Session(ctx);
    const Num m = ToNum(argv[0], s);
    const Num n = ToNum(argv[1], s);
    if (m.kind == Num::Null || n.kind == Num::Null)
        return sqlite3_result_null(ctx);
    const double x = m.AsDouble(), y = n.AsDouble();
    // pow would return NaN here, which InRange would report as an overflow; this test gives the
    // argument error instead.
    if (x < 0 && y != std::trunc(y))
        OutOfRange(n);
    // From exponent 64 on, any base other than 0, 1 and -1 overflows int64, so the loop is not
    // tried. (-2)^63 still fits exactly. An exponent of 0 skips the loop and gives 1, also for
    // base 0.
    if (m.kind == Num::Int && n.kind == Num::Int && n.i >= 0 && n.i < 64) {
        int64_t r = 1;
        bool overflow = false;
        for (int64_t k = 0; k < n.i && !overflow; ++k)
            overflow = __builtin_mul_overflow(r, m.i, &r);
        if (!overflow)
            return sqlite3_result_int64(ctx, r);
    }
    // Has to come before pow, whose infinity would be reported as a numeric overflow rather than a
    // division by zero.
    if (x == 0 && y < 0)
        Fail(kDivisorZero);
    const double r = InRange(std::pow(x, y));
    if (r == std::trunc(r))
        return ResultWhole(ctx, r);
    sqlite3_result_double(ctx, r);
}

void OraSqrt(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const Num n = ToNum(argv[0], Session(ctx));
    if (n.kind == Num::Null)
        return sqlite3_result_null(ctx);
    if (n.AsDouble() < 0)
        OutOfRange(n);
    const double r = std::sqrt(n.AsDouble());
    // The second test leaves a root REAL when it only rounded to a whole number and its square is
    // not the argument.
    if (r == std::trunc(r) && r * r == n.AsDouble())
        return ResultWhole(ctx, r);
    sqlite3_result_double(ctx, r);
}

// ---- storing into NUMBER(p,s) ------------------------------------------------------------

// 10^k for 0 <= k <= 18
constexpr auto kWholePow10 = [] {
    std::array<int64_t, 19> a{};
    a[0] = 1;
    for (size_t k = 1; k < a.size(); ++k)
        a[k] = a[k - 1] * 10;
    return a;
}();

[[noreturn]] void TooPrecise()
{
    Fail("ORA-01438: value larger than specified precision allowed for this column");
}

// A double already at the scale, the common case (an amount in cents into NUMBER(15,2)), kept
// without going through decimal digits. x * 10^s rounds to a whole n with |n| <= 2^50; when n /
// 10^s (correctly rounded) gives x back, n * 10^-s is within a quarter of 10^-s of every decimal
// that reads as x, so the decimal path would round to it too: x is kept as it is (a whole number
// as an integer), n decides the precision. False: the decimal path decides.
bool StoreAtScale(sqlite3_context* ctx, double x, int precision, int scale)
{
    // The scale indexes both power tables, and the integer one ends at 10^18.
    if (scale < 0 || scale > 18)
        return false;
    const double scaled = x * kPow10[scale];
    if (!(std::fabs(scaled) <= 0x1p50))  // NaN and infinities too
        return false;
    const double n = std::nearbyint(scaled);
    if (n / kPow10[scale] != x)
        return false;
    const auto v = int64_t(n);
    // The precision limits the digits of n, decimals included: 1234.56 at scale 2 is n = 123456,
    // refused by NUMBER(5,2) because it reaches 10^5 and accepted by NUMBER(6,2). Above precision
    // 18 no test is needed, since n is at most 2^50, about 1.1e15.
    if (precision <= 18 && (v >= kWholePow10[size_t(precision)] || v <= -kWholePow10[size_t(precision)]))
        TooPrecise();
    if (v == 0)
        sqlite3_result_int(ctx, 0);
    else if (v % kWholePow10[size_t(scale)] == 0)
        sqlite3_result_int64(ctx, v / kWholePow10[size_t(scale)]);
    else
        sqlite3_result_double(ctx, x);
    return true;
}

// ora_store_num(x, p, s): x as a NUMBER(p,s) column keeps it: rounded half away from zero to s
// decimals in decimal (2.675 -> 2.68, never the binary 2.67499...), and refused when the
// rounded value needs more than p - s integer digits.
void OraStoreNum(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int precision = sqlite3_value_int(argv[1]);
    const int scale = sqlite3_value_int(argv[2]);
    Decimal dec;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER: {
        const int64_t v = sqlite3_value_int64(argv[0]);
        if (scale >= 0) {
            // |v| < 10^(p - s)
            const int digits = precision - scale;
            // NUMBER(5,2) leaves 3 integer digits, so 999 passes and 1000 is refused. With no
            // integer digits left just 0 fits. From 19 digits on, every int64 fits and limit
            // itself would overflow.
            if (digits < 19) {
                int64_t limit = 1;
                for (int k = 0; k < digits; ++k)
                    limit *= 10;
                if (digits <= 0 ? v != 0 : (v >= limit || v <= -limit))
                    TooPrecise();
            }
            sqlite3_result_int64(ctx, v);
            return;
        }
        // A negative scale rounds to the left of the decimal point, so the integer takes the
        // decimal path. Cutting the minus sign from the text avoids negating the value, which
        // would overflow for INT64_MIN.
        dec.digits = NumberText(v);
        if (v < 0) {
            dec.negative = true;
            dec.digits.erase(0, 1);
        }
        dec.exponent = int(dec.digits.size());
        while (!dec.digits.empty() && dec.digits.back() == '0')
            dec.digits.pop_back();
        break;
    }
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(argv[0]);
        if (StoreAtScale(ctx, d, precision, scale))
            return;
        if (!std::isfinite(d))
            TooPrecise();
        dec = ToDecimal(d);
        break;
    }
    case SQLITE_TEXT:
        // Empty text is NULL, as in Oracle, and must be caught before parsing could refuse it.
        if (sqlite3_value_bytes(argv[0]) == 0) {
            sqlite3_result_null(ctx);
            return;
        }
        if (!ParseDecimalText(TextOf(argv[0]), DecimalChar(Session(ctx)), dec))
            Fail(kInvalidNumber);
        break;
    default:
        Fail(kInvalidNumber);
    }
    // Rounding comes before the precision test because it can add a digit: 999.995 into
    // NUMBER(5,2) becomes 1000.00, has 4 integer digits where 3 are allowed, and is refused.
    RoundDecimalDigits(dec, scale);
    if (dec.digits.empty()) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    if (dec.exponent > precision - scale)
        TooPrecise();
    // No digit lies after the decimal point and 18 digits fit int64, so the value is rebuilt as an
    // integer. The missing zeros are filled in: digits 123 with exponent 5 give 12300.
    if (dec.exponent >= int(dec.digits.size()) && dec.exponent <= 18) {
        int64_t v = 0;
        for (int k = 0; k < dec.exponent; ++k)
            v = v * 10 + (k < int(dec.digits.size()) ? dec.digits[size_t(k)] - '0' : 0);
        sqlite3_result_int64(ctx, dec.negative ? -v : v);
        return;
    }
    sqlite3_result_double(ctx, FromDecimal(dec));
}

// ---- GREATEST / LEAST ---------------------------------------------------------------------

// Numbers compare as numbers, anything else as text.
void Extreme(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool greatest)
{
    const SessionState& s = Session(ctx);
    // One NULL decides the result, so the arguments are checked together before a comparison or
    // conversion starts.
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    // The type of the first argument chooses between numeric and text comparison for the whole
    // list, so the order of the arguments matters.
    const int firstType = sqlite3_value_type(argv[0]);
    if (firstType == SQLITE_INTEGER || firstType == SQLITE_FLOAT) {
        Num best = ToNum(argv[0], s);
        for (int i = 1; i < argc; ++i) {
            const Num n = ToNum(argv[i], s);
            // Two integers are compared as int64, since neighbours above 2^53 may become equal as
            // doubles. A mixed pair is compared as doubles. A tie keeps the earlier argument.
            const bool better = (n.kind == Num::Int && best.kind == Num::Int)
                                    ? (greatest ? n.i > best.i : n.i < best.i)
                                    : (greatest ? n.AsDouble() > best.AsDouble() : n.AsDouble() < best.AsDouble());
            if (better)
                best = n;
        }
        ResultNum(ctx, best);
        return;
    }
    // the translator converts every argument to the type of the first: dates arrive as
    // canonical text, which orders as the dates do
    const std::string_view first = TextOf(argv[0]);
    // best owns a copy, while text is a buffer reused for each converted argument.
    std::string best(first), text;
    for (int i = 1; i < argc; ++i) {
        ToCharText(argv[i], s, text);
        const int c = text.compare(best);  // byte order of UTF-8 = code point order
        if (greatest ? c > 0 : c < 0)
            best = text;
    }
    ResultText(ctx, best);
}

void OraGreatest(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    Extreme(ctx, argc, argv, true);
}

void OraLeast(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    Extreme(ctx, argc, argv, false);
}

} // namespace

// Makes the functions known to one connection. SQLite keeps the address of state as user data for
// ora_sum and gets no destructor for it, so state must outlive that registration.
void RegisterNumberFunctions(sqlite3* db, SessionState& state)
{
    Define(db, state, "ora_add", 2, 2, Guarded<OraAdd>);
    Define(db, state, "ora_sub", 2, 2, Guarded<OraSub>);
    Define(db, state, "ora_mul", 2, 2, Guarded<OraMul>);
    Define(db, state, "ora_div", 2, 2, Guarded<OraDiv>);
    Define(db, state, "ora_neg", 1, 1, Guarded<OraNeg>);
    Define(db, state, "ora_trunc_num", 1, 2, Guarded<OraTruncNum>);
    Define(db, state, "ora_round_num", 1, 2, Guarded<OraRoundNum>);
    Define(db, state, "ora_sign", 1, 1, Guarded<OraSign>);
    Define(db, state, "ora_abs", 1, 1, Guarded<OraAbs>);
    Define(db, state, "ora_mod", 2, 2, Guarded<OraMod>);
    Define(db, state, "ora_store_num", 3, 3, Guarded<OraStoreNum>);
    Define(db, state, "ora_ceil", 1, 1, Guarded<OraCeil>);
    Define(db, state, "ora_floor", 1, 1, Guarded<OraFloor>);
    Define(db, state, "ora_power", 2, 2, Guarded<OraPower>);
    Define(db, state, "ora_sqrt", 1, 1, Guarded<OraSqrt>);
    // At least one argument is required because Extreme reads argv[0] without looking at argc.
    Define(db, state, "ora_greatest", 1, -1, Guarded<OraGreatest>);
    Define(db, state, "ora_least", 1, -1, Guarded<OraLeast>);
    // Registered as a window function so that a moving frame can drop old rows through SumInverse
    // and read its running value through SumValue, instead of adding the frame up again for each
    // row.
    if (sqlite3_create_window_function(db, "ora_sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &state,
                                       Guarded<SumStep>, SumFinal, SumValue, Guarded<SumInverse>, nullptr) != SQLITE_OK)
        ThrowSqliteError(db);
}

} // namespace db::sqlite::ora
