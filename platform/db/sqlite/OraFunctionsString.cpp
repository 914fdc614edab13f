// String functions with Oracle semantics, counting characters (code points) rather than bytes:
// SUBSTR, INSTR, LENGTH, UPPER, LOWER, INITCAP, TRIM, LTRIM, RTRIM, LPAD, RPAD, REPLACE; and the
// bounds of the texts a LIKE pattern can match.
#include "OraFunctions.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace db::sqlite::ora {

namespace {

inline size_t CharLen(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// Byte offsets of every character start, plus the end.
std::vector<size_t> CharStarts(std::string_view s)
{
    std::vector<size_t> starts;
    starts.reserve(s.size() + 1);
    for (size_t i = 0; i < s.size(); i += CharLen(static_cast<unsigned char>(s[i])))
        starts.push_back(i);
    starts.push_back(s.size());
    return starts;
}

int64_t CountChars(std::string_view s)
{
    int64_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

bool IsAscii(std::string_view s)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

// A text argument; numbers arrive in Oracle's text form. False for NULL (and '').
bool TextArg(sqlite3_value* v, const SessionState& s, std::string& buffer, std::string_view& out)
{
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL)
        return false;
    if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
        out = TextOf(v);
    } else {
        ToCharText(v, s, buffer);
        out = buffer;
    }
    return !out.empty();
}

// An integer argument (Oracle truncates fractions). False for NULL.
bool IntArg(sqlite3_value* v, const SessionState& s, int64_t& out)
{
    const Num n = ToNum(v, s);
    if (n.kind == Num::Null)
        return false;
    if (n.kind == Num::Int) {
        out = n.i;
    } else {
        const double t = std::trunc(n.d);
        out = t > 4e18 ? int64_t(4e18) : t < -4e18 ? int64_t(-4e18) : int64_t(t);
    }
    return true;
}

void OraSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const SessionState& st = Session(ctx);
    std::string buffer;
    std::string_view s;
    int64_t pos = 0, len = INT64_MAX;
    if (!TextArg(argv[0], st, buffer, s) || !IntArg(argv[1], st, pos) || (argc > 2 && !IntArg(argv[2], st, len))) {
        sqlite3_result_null(ctx);
        return;
    }
    if (len < 1) {
        sqlite3_result_null(ctx);
        return;
    }
    if (IsAscii(s)) {
        const int64_t n = int64_t(s.size());
        int64_t start = pos == 0 ? 1 : pos > 0 ? pos : n + pos + 1;
        if (start < 1 || start > n) {
            sqlite3_result_null(ctx);
            return;
        }
        const int64_t count = std::min(len, n - start + 1);
        ResultText(ctx, s.substr(size_t(start - 1), size_t(count)));
        return;
    }
    const std::vector<size_t> starts = CharStarts(s);
    const int64_t n = int64_t(starts.size()) - 1;
    int64_t start = pos == 0 ? 1 : pos > 0 ? pos : n + pos + 1;
    if (start < 1 || start > n) {
        sqlite3_result_null(ctx);
        return;
    }
    const int64_t end = len > n - start ? n : start - 1 + len;  // no overflow for the default length
    ResultText(ctx, s.substr(starts[size_t(start - 1)], starts[size_t(end)] - starts[size_t(start - 1)]));
}

// INSTR(s, sub [, position [, occurrence]]): character position of the occurrence, 0 if none.
void OraInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const SessionState& st = Session(ctx);
    std::string b1, b2;
    std::string_view s, sub;
    int64_t pos = 1, occurrence = 1;
    const bool hasS = TextArg(argv[0], st, b1, s);
    const bool hasSub = TextArg(argv[1], st, b2, sub);
    if ((argc > 2 && !IntArg(argv[2], st, pos)) || (argc > 3 && !IntArg(argv[3], st, occurrence)) || !hasS
        || !hasSub) {
        sqlite3_result_null(ctx);
        return;
    }
    if (occurrence < 1)
        Fail(QStringLiteral("ORA-01428: argument '%1' is out of range").arg(occurrence));
    if (pos == 0) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const std::vector<size_t> starts = CharStarts(s);
    const int64_t n = int64_t(starts.size()) - 1;
    auto matchesAt = [&](int64_t charIndex) {  // 0-based
        const size_t b = starts[size_t(charIndex)];
        return s.size() - b >= sub.size() && s.compare(b, sub.size(), sub) == 0;
    };
    int64_t found = 0;
    if (pos > 0) {
        for (int64_t i = pos - 1; i < n; ++i)
            if (matchesAt(i) && ++found == occurrence) {
                sqlite3_result_int64(ctx, i + 1);
                return;
            }
    } else {
        for (int64_t i = n + pos; i >= 0; --i)
            if (matchesAt(i) && ++found == occurrence) {
                sqlite3_result_int64(ctx, i + 1);
                return;
            }
    }
    sqlite3_result_int(ctx, 0);
}

void OraLength(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    std::string buffer;
    std::string_view s;
    if (!TextArg(argv[0], Session(ctx), buffer, s))
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int64(ctx, CountChars(s));
}

enum class CaseChange { Upper, Lower, Initial };

// One character for one character, as Oracle maps case ('ß' stays 'ß', never "SS").
QString MapEachChar(const QString& text, CaseChange change)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        const char32_t mapped = change == CaseChange::Upper ? QChar::toUpper(c) : QChar::toLower(c);
        if (QChar::requiresSurrogates(mapped)) {
            out.append(QChar(QChar::highSurrogate(mapped)));
            out.append(QChar(QChar::lowSurrogate(mapped)));
        } else {
            out.append(QChar(char16_t(mapped)));
        }
    }
    return out;
}

void ChangeCase(sqlite3_context* ctx, sqlite3_value** argv, CaseChange change)
{
    std::string buffer;
    std::string_view s;
    if (!TextArg(argv[0], Session(ctx), buffer, s)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (change != CaseChange::Initial && IsAscii(s)) {
        std::string out(s);
        for (char& c : out) {
            if (change == CaseChange::Upper && c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
            else if (change == CaseChange::Lower && c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        }
        ResultText(ctx, out);
        return;
    }
    const QString text = QString::fromUtf8(s.data(), qsizetype(s.size()));
    const QByteArray out = (change == CaseChange::Initial ? InitCap(text) : MapEachChar(text, change)).toUtf8();
    ResultText(ctx, out.constData(), size_t(out.size()));
}

void OraUpper(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    ChangeCase(ctx, argv, CaseChange::Upper);
}

void OraLower(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    ChangeCase(ctx, argv, CaseChange::Lower);
}

void OraInitcap(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    ChangeCase(ctx, argv, CaseChange::Initial);
}

// Removes characters of `set` from the left and/or the right.
void TrimSet(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left, bool right)
{
    const SessionState& st = Session(ctx);
    std::string b1, b2;
    std::string_view s, set = " ";
    if (!TextArg(argv[0], st, b1, s) || (argc > 1 && !TextArg(argv[1], st, b2, set))) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::vector<size_t> setStarts = CharStarts(set);
    auto inSet = [&](std::string_view ch) {
        for (size_t k = 0; k + 1 < setStarts.size(); ++k)
            if (set.substr(setStarts[k], setStarts[k + 1] - setStarts[k]) == ch)
                return true;
        return false;
    };
    size_t b = 0, e = s.size();
    if (left) {
        while (b < e) {
            const size_t len = CharLen(static_cast<unsigned char>(s[b]));
            if (!inSet(s.substr(b, len)))
                break;
            b += len;
        }
    }
    if (right) {
        while (e > b) {
            size_t k = e - 1;
            while (k > b && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80)
                --k;
            if (!inSet(s.substr(k, e - k)))
                break;
            e = k;
        }
    }
    ResultText(ctx, s.substr(b, e - b));
}

void OraTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    TrimSet(ctx, argc, argv, true, true);
}

void OraLtrim(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    TrimSet(ctx, argc, argv, true, false);
}

void OraRtrim(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    TrimSet(ctx, argc, argv, false, true);
}

// LPAD/RPAD(s, n [, pad]): s cut or padded to n characters.
void Pad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left)
{
    const SessionState& st = Session(ctx);
    std::string b1, b2;
    std::string_view s, pad = " ";
    int64_t n = 0;
    if (!TextArg(argv[0], st, b1, s) || !IntArg(argv[1], st, n) || (argc > 2 && !TextArg(argv[2], st, b2, pad))
        || n < 1) {
        sqlite3_result_null(ctx);
        return;
    }
    // The result is a VARCHAR2: whatever lies beyond its 4,000 bytes is cut, as Oracle does,
    // before anything is built.
    n = std::min<int64_t>(n, int64_t(kMaxVarchar2));
    const std::vector<size_t> starts = CharStarts(s);
    const int64_t have = int64_t(starts.size()) - 1;
    if (have >= n) {
        ResultText(ctx, s.substr(0, starts[size_t(n)]));
        return;
    }
    const std::vector<size_t> padStarts = CharStarts(pad);
    const int64_t padChars = int64_t(padStarts.size()) - 1;
    std::string filler;
    for (int64_t k = 0, need = n - have; k < need; ++k) {
        const size_t idx = size_t(k % padChars);
        filler.append(pad.substr(padStarts[idx], padStarts[idx + 1] - padStarts[idx]));
    }
    std::string out;
    out.reserve(s.size() + filler.size());
    if (left) {
        out.append(filler);
        out.append(s);
    } else {
        out.append(s);
        out.append(filler);
    }
    if (out.size() > kMaxVarchar2) {
        size_t cut = kMaxVarchar2;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
            --cut;  // never half a character
        out.resize(cut);
    }
    ResultText(ctx, out);
}

void OraLpad(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    Pad(ctx, argc, argv, true);
}

void OraRpad(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    Pad(ctx, argc, argv, false);
}

// REPLACE(s, from [, to]): a NULL or missing `to` removes every `from`.
void OraReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const SessionState& st = Session(ctx);
    std::string b1, b2, b3;
    std::string_view s, from, to;
    if (!TextArg(argv[0], st, b1, s)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!TextArg(argv[1], st, b2, from)) {
        ResultText(ctx, s);
        return;
    }
    if (argc > 2)
        TextArg(argv[2], st, b3, to);
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    for (;;) {
        const size_t hit = s.find(from, i);
        if (hit == std::string_view::npos)
            break;
        out.append(s.substr(i, hit - i));
        out.append(to);
        i = hit + from.size();
        if (out.size() > kMaxVarchar2 && out.size() > s.size())
            Fail(kConcatTooLong);
    }
    out.append(s.substr(i));
    ResultText(ctx, out);
}

// CHR(n): the character of code n (codes are Unicode code points, which for 0-255 are the
// codes of the Latin-1 character set).
void OraChr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    int64_t code = 0;
    if (!IntArg(argv[0], Session(ctx), code))
        return sqlite3_result_null(ctx);
    if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        Fail(QStringLiteral("ORA-01428: argument '%1' is out of range").arg(code));
    const QByteArray u = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1).toUtf8();
    if (code == 0)
        return sqlite3_result_text(ctx, "", 1, SQLITE_TRANSIENT);  // the NUL character, not NULL
    ResultText(ctx, u.constData(), size_t(u.size()));
}

// ASCII(s): the code of the first character.
void OraAscii(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    std::string buffer;
    std::string_view s;
    if (!TextArg(argv[0], Session(ctx), buffer, s))
        return sqlite3_result_null(ctx);
    const size_t n = std::min(CharLen(static_cast<unsigned char>(s[0])), s.size());
    const QString first = QString::fromUtf8(s.data(), qsizetype(n));
    sqlite3_result_int64(ctx, first.isEmpty() ? 0 : int64_t(first.toUcs4().value(0)));
}

// TRANSLATE(s, from, to): each character of `from` becomes the one at its place in `to`, or
// goes away when `to` is shorter.
void OraTranslate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const SessionState& st = Session(ctx);
    std::string b1, b2, b3;
    std::string_view s, from, to;
    if (!TextArg(argv[0], st, b1, s) || !TextArg(argv[1], st, b2, from) || !TextArg(argv[2], st, b3, to))
        return sqlite3_result_null(ctx);
    const std::vector<size_t> fs = CharStarts(from), ts = CharStarts(to), ss = CharStarts(s);
    std::string out;
    out.reserve(s.size());
    for (size_t k = 0; k + 1 < ss.size(); ++k) {
        const std::string_view c = s.substr(ss[k], ss[k + 1] - ss[k]);
        size_t at = fs.size();
        for (size_t j = 0; j + 1 < fs.size(); ++j)
            if (from.substr(fs[j], fs[j + 1] - fs[j]) == c) {
                at = j;
                break;
            }
        if (at == fs.size())
            out.append(c);
        else if (at + 1 < ts.size())
            out.append(to.substr(ts[at], ts[at + 1] - ts[at]));
    }
    ResultText(ctx, out);
}

// ora_connect_by_loop(found): a hierarchical query met a row that is its own ancestor.
void OraConnectByLoop(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_int64(argv[0]) != 0)
        Fail("ORA-01436: CONNECT BY loop in user data");
    sqlite3_result_int(ctx, 1);
}

// ora_store_text(s, n, fixed, column): s as a VARCHAR2(n) (fixed 0) or CHAR(n) (fixed 1) column
// keeps it: at most n characters ("ORA-12899: value too large for column <column> (actual: a,
// maximum: n)"), a CHAR blank-padded to n.
void OraStoreText(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    std::string buffer;
    std::string_view s;
    if (!TextArg(argv[0], Session(ctx), buffer, s)) {
        sqlite3_result_null(ctx);
        return;
    }
    const int64_t max = sqlite3_value_int64(argv[1]);
    const int64_t chars = CountChars(s);
    if (chars > max)
        Fail(QStringLiteral("ORA-12899: value too large for column %1 (actual: %2, maximum: %3)")
                 .arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[3]))))
                 .arg(chars)
                 .arg(max));
    if (sqlite3_value_int(argv[2]) && chars < max) {
        std::string padded(s);
        padded.append(size_t(max - chars), ' ');
        ResultText(ctx, padded);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT)
        sqlite3_result_value(ctx, argv[0]);
    else
        ResultText(ctx, s);
}

// The text every match of a LIKE pattern starts with: its characters up to the first wildcard
// (% or _), with the escape character (when there is one) taken away before the one it
// protects. False for a NULL pattern. The pattern is read as SQLite's LIKE reads it.
bool LikePrefix(int argc, sqlite3_value** argv, std::string& prefix)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return false;
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const std::string_view pattern(p ? p : "", size_t(sqlite3_value_bytes(argv[0])));
    std::string_view escape;
    if (argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL)
        escape = TextOf(argv[1]);
    prefix.clear();
    size_t i = 0;
    while (i < pattern.size()) {
        const size_t n = std::min(CharLen(static_cast<unsigned char>(pattern[i])), pattern.size() - i);
        const std::string_view c = pattern.substr(i, n);
        if (!escape.empty() && c == escape) {
            i += n;
            if (i >= pattern.size())
                break;
            const size_t m = std::min(CharLen(static_cast<unsigned char>(pattern[i])), pattern.size() - i);
            prefix.append(pattern.substr(i, m));
            i += m;
            continue;
        }
        if (c == "%" || c == "_")
            break;
        prefix.append(c);
        i += n;
    }
    return true;
}

// ora_like_low(pattern [, escape]): the smallest text a match can be (its literal prefix; the
// empty text, not NULL, when the pattern starts with a wildcard).
void OraLikeLow(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    std::string prefix;
    if (!LikePrefix(argc, argv, prefix))
        return sqlite3_result_null(ctx);
    sqlite3_result_text64(ctx, prefix.data(), prefix.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// ora_like_high(pattern [, escape]): a text above every match in binary order: the literal
// prefix with its last byte raised by one (above every text when the prefix is empty, as no
// UTF-8 text holds the byte FF).
void OraLikeHigh(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    std::string prefix;
    if (!LikePrefix(argc, argv, prefix))
        return sqlite3_result_null(ctx);
    while (!prefix.empty() && static_cast<unsigned char>(prefix.back()) == 0xFF)
        prefix.pop_back();
    if (prefix.empty())
        prefix.assign(1, char(0xFF));
    else
        prefix.back() = char(static_cast<unsigned char>(prefix.back()) + 1);
    sqlite3_result_text64(ctx, prefix.data(), prefix.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

} // namespace

void RegisterStringFunctions(sqlite3* db, SessionState& state)
{
    Define(db, state, "ora_substr", 2, 3, Guarded<OraSubstr>);
    Define(db, state, "ora_instr", 2, 4, Guarded<OraInstr>);
    Define(db, state, "ora_length", 1, 1, Guarded<OraLength>);
    Define(db, state, "ora_upper", 1, 1, Guarded<OraUpper>);
    Define(db, state, "ora_lower", 1, 1, Guarded<OraLower>);
    Define(db, state, "ora_initcap", 1, 1, Guarded<OraInitcap>);
    Define(db, state, "ora_trim", 1, 2, Guarded<OraTrim>);
    Define(db, state, "ora_ltrim", 1, 2, Guarded<OraLtrim>);
    Define(db, state, "ora_rtrim", 1, 2, Guarded<OraRtrim>);
    Define(db, state, "ora_lpad", 2, 3, Guarded<OraLpad>);
    Define(db, state, "ora_rpad", 2, 3, Guarded<OraRpad>);
    Define(db, state, "ora_replace", 2, 3, Guarded<OraReplace>);
    Define(db, state, "ora_store_text", 4, 4, Guarded<OraStoreText>);
    Define(db, state, "ora_chr", 1, 1, Guarded<OraChr>);
    Define(db, state, "ora_connect_by_loop", 1, 1, Guarded<OraConnectByLoop>);
    Define(db, state, "ora_ascii", 1, 1, Guarded<OraAscii>);
    Define(db, state, "ora_translate", 3, 3, Guarded<OraTranslate>);
    Define(db, state, "ora_like_low", 1, 2, Guarded<OraLikeLow>);
    Define(db, state, "ora_like_high", 1, 2, Guarded<OraLikeHigh>);
}

} // namespace db::sqlite::ora
