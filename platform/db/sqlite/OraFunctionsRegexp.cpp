// Regular expressions with Oracle's REGEXP_* semantics on Qt's PCRE2-based QRegularExpression:
// REGEXP_LIKE, REGEXP_SUBSTR, REGEXP_REPLACE, REGEXP_INSTR, REGEXP_COUNT. Positions count
// characters from 1; match parameters i c n m x as Oracle reads them.
#include "OraFunctions.h"

#include <QRegularExpression>
#include <cmath>
#include <memory>

namespace db::sqlite::ora {

namespace {

// Evaluates regular expressions for SQL calls that arrive through SQLite's function interface. A
// handler settles NULL arguments first, then gets its expression from Pattern, decodes the subject
// to UTF-16 and, where the call takes a position, turns it into an index with Offset before
// matching. Text results go back as UTF-8, and match indexes go back through Position. What
// Pattern carries from one call to the next is a CompiledPattern attached to the pattern argument;
// it holds its own source text and flags so that a later call can tell whether it still applies.
struct CompiledPattern {
    QString pattern;
    QString flags;
    QRegularExpression re;
};

QRegularExpression Compile(const QString& pattern, const QString& flags)
{
    // With Unicode properties on, classes such as \w and \d also cover letters and digits outside
    // ASCII.
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    // Held apart from the options because i and c override each other and the last one wins: "ic"
    // ends case-sensitive, "ci" case-insensitive.
    bool caseless = false;
    for (QChar f : flags) {
        switch (f.unicode()) {
        case 'i': caseless = true; break;
        case 'c': caseless = false; break;
        case 'n': options |= QRegularExpression::DotMatchesEverythingOption; break;
        case 'm': options |= QRegularExpression::MultilineOption; break;
        case 'x': options |= QRegularExpression::ExtendedPatternSyntaxOption; break;
        default: Fail(QStringLiteral("ORA-01760: illegal argument for function: match parameter '%1'").arg(flags));
        }
    }
    if (caseless)
        options |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression re(pattern, options);
    if (!re.isValid())
        Fail(QStringLiteral("ORA-12722: regular expression internal error: %1").arg(re.errorString()));
    return re;
}

// The compiled pattern of argument `index` (flags from argument `flagsIndex`, -1 for none),
// kept with the statement while the pattern stays the same.
const QRegularExpression& Pattern(sqlite3_context* ctx, sqlite3_value** argv, int argc, int index, int flagsIndex,
                                  std::unique_ptr<CompiledPattern>& local)
{
    const std::string_view p = TextOf(argv[index]);
    const QString pattern = QString::fromUtf8(p.data(), qsizetype(p.size()));
    QString flags;
    // A missing or NULL match argument leaves the flags empty, which Compile reads as
    // case-sensitive with no other option set.
    if (flagsIndex >= 0 && flagsIndex < argc && sqlite3_value_type(argv[flagsIndex]) != SQLITE_NULL) {
        const std::string_view f = TextOf(argv[flagsIndex]);
        flags = QString::fromUtf8(f.data(), qsizetype(f.size()));
    }
    // The slot belongs to the pattern argument alone, so the flags have to be compared as well:
    // they may differ from row to row while the pattern stays constant.
    auto* cached = static_cast<CompiledPattern*>(sqlite3_get_auxdata(ctx, index));
    if (cached && cached->pattern == pattern && cached->flags == flags)
        return cached->re;
    auto* fresh = new CompiledPattern{pattern, flags, Compile(pattern, flags)};
    // SQLite owns the object from here on and may run the deleter at once, for instance when
    // memory is short. Asking for the slot again shows whether the object was kept; until then it
    // must not be dereferenced.
    sqlite3_set_auxdata(ctx, index, fresh, [](void* v) { delete static_cast<CompiledPattern*>(v); });
    if (sqlite3_get_auxdata(ctx, index) == fresh)
        return fresh->re;
    // Nothing was kept, so the caller's pointer owns a second compilation. The returned reference
    // is valid only while that pointer lives, which is why handlers declare it ahead of the
    // reference.
    local.reset(new CompiledPattern{pattern, flags, Compile(pattern, flags)});
    return local->re;
}

bool Null(sqlite3_value* v)
{
    // Empty text counts as NULL, as in Oracle; a zero-length blob does not.
    return sqlite3_value_type(v) == SQLITE_NULL || (sqlite3_value_type(v) == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

QString Subject(sqlite3_value* v, const SessionState& s)
{
    std::string text;
    ToCharText(v, s, text);
    return QString::fromStdString(text);
}

// A whole-number argument of at least `min` (ORA-01428 below it); `fallback` when absent.
int64_t Count(sqlite3_context* ctx, sqlite3_value** argv, int argc, int index, int64_t fallback, int64_t min)
{
    if (index >= argc)
        return fallback;
    const Num n = ToNum(argv[index], Session(ctx));
    // Truncation comes before the range check, so with a minimum of 1 the value 2.9 gives 2, while
    // 0.9 becomes 0 and is rejected.
    const double v = std::trunc(n.AsDouble());
    if (v < double(min))
        Fail(QStringLiteral("ORA-01428: argument '%1' is out of range").arg(v));
    // The cap keeps the conversion from double within the integer's range.
    return v > 1e9 ? int64_t(1e9) : int64_t(v);
}

// Character offset (0-based) of position `pos` (1-based) in `s`, as UTF-16 index.
qsizetype Offset(const QString& s, int64_t pos)
{
    qsizetype i = 0;
    // A surrogate pair is stepped over as one character: if the first character needs a pair,
    // position 2 gives index 2. A position past the end stops at the end of the text, where a
    // pattern that accepts empty text can still match.
    for (int64_t k = 1; k < pos && i < s.size(); ++k)
        i += s.at(i).isHighSurrogate() ? 2 : 1;
    return i;
}

int64_t Position(const QString& s, qsizetype offset)
{
    int64_t n = 1;
    // The inverse of Offset: low surrogates are skipped, so index 2 after one surrogate pair is
    // position 2 again.
    for (qsizetype i = 0; i < offset && i < s.size(); ++i)
        if (!s.at(i).isLowSurrogate())
            ++n;
    return n;
}

// The `occurrence`-th match at or after `from`; invalid when there is none.
QRegularExpressionMatch Find(const QRegularExpression& re, const QString& s, qsizetype from, int64_t occurrence)
{
    // Matches do not overlap: "aa" in "aaaa" has its second occurrence at index 2. Starting at an
    // offset does not cut the subject, so ^ without m still means the real start of the text and a
    // lookbehind can see earlier characters.
    auto it = re.globalMatch(s, from);
    for (int64_t k = 1; it.hasNext(); ++k) {
        QRegularExpressionMatch m = it.next();
        if (k == occurrence)
            return m;
    }
    return {};
}

void ResultQString(sqlite3_context* ctx, const QString& s)
{
    const QByteArray u = s.toUtf8();
    ResultText(ctx, u.constData(), size_t(u.size()));
}

// REGEXP_LIKE(s, pattern [, match])
void RegexpLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (Null(argv[0]) || Null(argv[1]))
        return sqlite3_result_null(ctx);
    std::unique_ptr<CompiledPattern> local;
    const QRegularExpression& re = Pattern(ctx, argv, argc, 1, 2, local);
    sqlite3_result_int(ctx, re.match(Subject(argv[0], Session(ctx))).hasMatch() ? 1 : 0);
}

// REGEXP_SUBSTR(s, pattern [, position [, occurrence [, match [, subexpression]]]])
void RegexpSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (Null(argv[0]) || Null(argv[1]))
        return sqlite3_result_null(ctx);
    std::unique_ptr<CompiledPattern> local;
    const QRegularExpression& re = Pattern(ctx, argv, argc, 1, 4, local);
    const QString s = Subject(argv[0], Session(ctx));
    const int64_t pos = Count(ctx, argv, argc, 2, 1, 1);
    const int64_t occurrence = Count(ctx, argv, argc, 3, 1, 1);
    const int64_t group = Count(ctx, argv, argc, 5, 0, 0);
    if (group > 9)
        Fail(QStringLiteral("ORA-01428: argument '%1' is out of range").arg(group));
    const QRegularExpressionMatch m = Find(re, s, Offset(s, pos), occurrence);
    // Group 0 is the whole match. A group from 1 to 9 that the pattern lacks gives NULL, whereas
    // one above 9 is an error.
    if (!m.hasMatch() || group > re.captureCount())
        return sqlite3_result_null(ctx);
    ResultQString(ctx, m.captured(int(group)));
}

// The replacement text of one match: \1 ... \9 are its groups, \\ a backslash.
QString Expand(const QString& replacement, const QRegularExpressionMatch& m)
{
    QString out;
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement.at(i);
        if (c == u'\\' && i + 1 < replacement.size()) {
            const QChar n = replacement.at(i + 1);
            // Only one digit is read, so \12 is group 1 followed by a literal 2. A group that took
            // no part adds nothing. \0, like a backslash at the very end, falls through and is
            // copied as it stands.
            if (n.isDigit() && n != u'0') {
                out += m.captured(n.digitValue());
                ++i;
                continue;
            }
            if (n == u'\\') {
                out += n;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// REGEXP_REPLACE(s, pattern [, replacement [, position [, occurrence [, match]]]]): occurrence 0
// replaces every match.
void RegexpReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (Null(argv[0]))
        return sqlite3_result_null(ctx);
    const QString s = Subject(argv[0], Session(ctx));
    if (Null(argv[1]))
        return ResultQString(ctx, s);
    std::unique_ptr<CompiledPattern> local;
    const QRegularExpression& re = Pattern(ctx, argv, argc, 1, 5, local);
    const QString replacement = argc > 2 && !Null(argv[2]) ? Subject(argv[2], Session(ctx)) : QString();
    const int64_t pos = Count(ctx, argv, argc, 3, 1, 1);
    const int64_t occurrence = Count(ctx, argv, argc, 4, 0, 0);
    QString out;
    // End of the input already copied. It starts at 0 rather than at the position, so text before
    // the position is kept.
    qsizetype done = 0;
    auto it = re.globalMatch(s, Offset(s, pos));
    for (int64_t k = 1; it.hasNext(); ++k) {
        const QRegularExpressionMatch m = it.next();
        // A skipped match leaves `done` alone, so its text is copied later with the gap. Replacing
        // occurrence 2 of X in "aXbXc" by "-" copies "aXb", adds "-", sets `done` to 4 and ends as
        // "aXb-c".
        if (occurrence != 0 && k != occurrence)
            continue;
        out += s.mid(done, m.capturedStart() - done);
        out += Expand(replacement, m);
        done = m.capturedEnd();
        if (occurrence != 0)
            break;
    }
    out += s.mid(done);
    ResultQString(ctx, out);
}

// REGEXP_INSTR(s, pattern [, position [, occurrence [, return_option [, match [, subexpression]]]]])
void RegexpInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (Null(argv[0]) || Null(argv[1]))
        return sqlite3_result_null(ctx);
    std::unique_ptr<CompiledPattern> local;
    const QRegularExpression& re = Pattern(ctx, argv, argc, 1, 5, local);
    const QString s = Subject(argv[0], Session(ctx));
    const int64_t pos = Count(ctx, argv, argc, 2, 1, 1);
    const int64_t occurrence = Count(ctx, argv, argc, 3, 1, 1);
    const int64_t after = Count(ctx, argv, argc, 4, 0, 0);
    const int64_t group = Count(ctx, argv, argc, 6, 0, 0);
    const QRegularExpressionMatch m = Find(re, s, Offset(s, pos), occurrence);
    // A group that exists but took no part in the match has start -1 and also yields 0. The group
    // number is checked against the pattern before it is used.
    if (!m.hasMatch() || group > re.captureCount() || m.capturedStart(int(group)) < 0)
        return sqlite3_result_int(ctx, 0);
    // Any nonzero return option gives the position just after the match: for "ab" in "xaby" that
    // is 4 instead of 2.
    sqlite3_result_int64(ctx, Position(s, after ? m.capturedEnd(int(group)) : m.capturedStart(int(group))));
}

// REGEXP_COUNT(s, pattern [, position [, match]])
void RegexpCount(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (Null(argv[0]) || Null(argv[1]))
        return sqlite3_result_null(ctx);
    std::unique_ptr<CompiledPattern> local;
    const QRegularExpression& re = Pattern(ctx, argv, argc, 1, 3, local);
    const QString s = Subject(argv[0], Session(ctx));
    int64_t n = 0;
    // The loop header advances the iterator and drops each match, since only their number matters.
    for (auto it = re.globalMatch(s, Offset(s, Count(ctx, argv, argc, 2, 1, 1))); it.hasNext(); it.next())
        ++n;
    sqlite3_result_int64(ctx, n);
}

} // namespace

void RegisterRegexpFunctions(sqlite3* db, SessionState& state)
{
    // The handlers read the first two arguments without checking argc, so the minimum must stay 2.
    // The maximum is one more than the highest argument index a handler uses, such as 7 for index
    // 6 in RegexpInstr.
    Define(db, state, "ora_regexp_like", 2, 3, Guarded<RegexpLike>);
    Define(db, state, "ora_regexp_substr", 2, 6, Guarded<RegexpSubstr>);
    Define(db, state, "ora_regexp_replace", 2, 6, Guarded<RegexpReplace>);
    Define(db, state, "ora_regexp_instr", 2, 7, Guarded<RegexpInstr>);
    Define(db, state, "ora_regexp_count", 2, 4, Guarded<RegexpCount>);
}

} // namespace db::sqlite::ora
