// Conversions: ora_num, ora_date, ora_char (and their typed forms), ora_concat, TO_CHAR,
// TO_DATE and TO_NUMBER with their NLS parameters; the format models are in
// OraFunctionsDateFormat.cpp and OraFunctionsNumberFormat.cpp.
#include "db/oracle/Lru.h"
#include "OraFormats.h"

#include <QByteArray>
#include <memory>

namespace db::sqlite::ora {

namespace {

// ---- NLS parameters of a call ---------------------------------------------------------------

[[noreturn]] void BadNlsParameter()
{
    Fail("ORA-12702: invalid NLS parameter string used in SQL function");
}

struct NlsOverrides {
    bool hasLanguage = false;
    Language language = Language::Portuguese;
    bool hasNumeric = false;
    bool hasCurrency = false;
    std::string currency;
    char decimalChar = ',';
    char groupChar = '.';
};

// "NLS_DATE_LANGUAGE = Portuguese NLS_NUMERIC_CHARACTERS = ',.'" and the like.
NlsOverrides ParseNlsParams(std::string_view text)
{
    NlsOverrides o;
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == ','))
            ++i;
    };
    skipBlanks();
    while (i < text.size()) {
        size_t b = i;
        while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
            ++i;
        const std::string name = AsciiUpper(text.substr(b, i - b));
        while (i < text.size() && text[i] == ' ')
            ++i;
        if (name.empty() || i >= text.size() || text[i] != '=')
            BadNlsParameter();
        ++i;
        while (i < text.size() && text[i] == ' ')
            ++i;
        std::string_view value;
        if (i < text.size() && (text[i] == '\'' || text[i] == '"')) {
            const char quote = text[i++];
            const size_t end = text.find(quote, i);
            if (end == std::string_view::npos)
                BadNlsParameter();
            value = text.substr(i, end - i);
            i = end + 1;
        } else {
            // A bare value runs to the next parameter name or to the end.
            size_t end = text.size();
            for (size_t k = i; k + 4 < text.size(); ++k) {
                if (text[k] == ' ' && AsciiUpper(text.substr(k + 1, 4)) == "NLS_") {
                    end = k;
                    break;
                }
            }
            value = Trimmed(text.substr(i, end - i));
            i = end;
        }
        if (name == "NLS_DATE_LANGUAGE") {
            if (!LanguageFromName(value, o.language))
                BadNlsParameter();
            o.hasLanguage = true;
        } else if (name == "NLS_NUMERIC_CHARACTERS") {
            if (value.size() != 2 || value[0] == value[1])
                BadNlsParameter();
            o.hasNumeric = true;
            o.decimalChar = value[0];
            o.groupChar = value[1];
        } else if (name == "NLS_CURRENCY") {
            if (value.empty() || QString::fromUtf8(value.data(), qsizetype(value.size())).size() > 10)
                BadNlsParameter();
            o.hasCurrency = true;
            o.currency.assign(value);
        } else if (name != "NLS_ISO_CURRENCY" && name != "NLS_CALENDAR") {
            BadNlsParameter();
        }
        skipBlanks();
    }
    return o;
}

} // namespace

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

namespace {

// Parsed formats are kept with the statement while the format argument is a constant; a column
// may hold dates in some rows and numbers in others, so both kinds have their place.
struct CachedFormats {
    std::shared_ptr<const DateFormat> date;
    std::shared_ptr<const NumberFormat> number;
};

// And by their text for the connection, for a format that is no constant (read from a column,
// or built by the statement): each one is parsed once.
struct FormatsByText {
    static constexpr size_t kCapacity = 64;
    oracle::Lru<QByteArray, std::shared_ptr<const DateFormat>> dates{kCapacity};
    oracle::Lru<QByteArray, std::shared_ptr<const NumberFormat>> numbers{kCapacity};
};

template <class Format, class Parse>
std::shared_ptr<const Format> Parsed(oracle::Lru<QByteArray, std::shared_ptr<const Format>>& cache, std::string_view text,
                                     Parse parse)
{
    // looked up without copying the text
    if (auto* found = cache.Find(QByteArray::fromRawData(text.data(), qsizetype(text.size()))))
        return *found;
    std::shared_ptr<const Format> parsed = parse(text);  // throws for a bad format: nothing kept
    cache.Insert(QByteArray(text.data(), qsizetype(text.size())), parsed);
    return parsed;
}

FormatsByText& SessionFormats(sqlite3_context* ctx)
{
    static const std::string kKey = "ora.formats";
    return Session(ctx).Slot<FormatsByText>(kKey);
}

CachedFormats& FormatsOf(sqlite3_context* ctx, int argIndex, std::unique_ptr<CachedFormats>& local)
{
    if (auto* cached = static_cast<CachedFormats*>(sqlite3_get_auxdata(ctx, argIndex)))
        return *cached;
    auto* raw = new CachedFormats;
    sqlite3_set_auxdata(ctx, argIndex, raw, [](void* p) { delete static_cast<CachedFormats*>(p); });
    if (sqlite3_get_auxdata(ctx, argIndex) == raw)
        return *raw;
    local = std::make_unique<CachedFormats>();  // SQLite declined to keep it
    return *local;
}

const DateFormat& DateFormatArg(sqlite3_context* ctx, sqlite3_value** argv, int argIndex,
                                std::unique_ptr<CachedFormats>& local)
{
    CachedFormats& formats = FormatsOf(ctx, argIndex, local);
    if (!formats.date)
        formats.date = Parsed(SessionFormats(ctx).dates, TextOf(argv[argIndex]), ParseDateFormat);
    return *formats.date;
}

const NumberFormat& NumberFormatArg(sqlite3_context* ctx, sqlite3_value** argv, int argIndex,
                                    std::unique_ptr<CachedFormats>& local)
{
    CachedFormats& formats = FormatsOf(ctx, argIndex, local);
    if (!formats.number)
        formats.number = Parsed(SessionFormats(ctx).numbers, TextOf(argv[argIndex]), ParseNumberFormat);
    return *formats.number;
}

// ---- the SQL functions --------------------------------------------------------------------

void OraNum(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    ResultNum(ctx, ToNum(argv[0], Session(ctx)));
}

void OraDateFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    OraDate d;
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        const std::string_view text = TextOf(argv[0]);
        if (LooksLikeStoredDate(text.data(), int(text.size()))) {
            sqlite3_result_value(ctx, argv[0]);
            return;
        }
    }
    if (!ToDate(argv[0], Session(ctx), d))
        sqlite3_result_null(ctx);
    else
        ResultDate(ctx, d);
}

// ora_char(x): the text of a value whose type only its binding tells (a bound date arrives as
// canonical date text): a number's or a date's text, any other text as it is.
void OraChar(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_TEXT) {
        const std::string_view text = TextOf(argv[0]);
        OraDate d;
        if (LooksLikeStoredDate(text.data(), int(text.size())) && ParseCanonical(text.data(), 19, d))
            ResultText(ctx, DateText(d, Session(ctx)));
        else if (text.empty())
            sqlite3_result_null(ctx);
        else
            sqlite3_result_value(ctx, argv[0]);
        return;
    }
    std::string text;
    if (ToCharText(argv[0], Session(ctx), text))
        ResultText(ctx, text);
    else
        sqlite3_result_null(ctx);
}

// ora_date_char(d): a DATE's text under NLS_DATE_FORMAT.
void OraDateChar(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    OraDate d;
    if (!ToDate(argv[0], Session(ctx), d))
        sqlite3_result_null(ctx);
    else
        ResultText(ctx, DateText(d, Session(ctx)));
}

// ora_num_char(n): a NUMBER's text ("1,5", ",5", "-2").
void OraNumChar(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const SessionState& s = Session(ctx);
    const Num n = ToNum(argv[0], s);
    switch (n.kind) {
    case Num::Null: sqlite3_result_null(ctx); return;
    case Num::Int: ResultText(ctx, NumberText(n.i)); return;
    case Num::Real: ResultText(ctx, NumberText(n.d, DecimalChar(s))); return;
    }
}

// ||: NULL counts as empty; the translator hands every operand over as text (numbers that
// reach here as numbers are written as Oracle writes them).
void OraConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const SessionState& s = Session(ctx);
    std::string out, piece;
    for (int i = 0; i < argc; ++i) {
        const int type = sqlite3_value_type(argv[i]);
        if (type == SQLITE_NULL)
            continue;
        if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
            out.append(TextOf(argv[i]));
            continue;
        }
        if (ToCharText(argv[i], s, piece))
            out.append(piece);
    }
    if (out.size() > kMaxVarchar2)
        Fail(kConcatTooLong);
    ResultText(ctx, out);
}

// TO_CHAR(x [, fmt [, nlsparams]]) of a value of type `kind`: 'd' a DATE, 'n' a NUMBER, '?' a
// bound value (canonical date text is a date, anything else a number).
void ToCharOf(sqlite3_context* ctx, int argc, sqlite3_value** argv, char kind)
{
    const SessionState& s = Session(ctx);
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL || (argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_NULL)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (argc == 1) {
        if (kind == 'd')
            OraDateChar(ctx, argc, argv);
        else if (kind == 'n')
            OraNumChar(ctx, argc, argv);
        else
            OraChar(ctx, argc, argv);
        return;
    }
    NlsOverrides nls;
    if (argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL)
        nls = ParseNlsParams(TextOf(argv[2]));
    OraDate d;
    bool isDate = false;
    if (kind == 'd') {
        isDate = ToDate(argv[0], s, d);
    } else if (kind == '?' && type == SQLITE_TEXT) {
        const std::string_view text = TextOf(argv[0]);
        isDate = ParseCanonical(text.data(), int(text.size()), d);
    }
    if (isDate) {
        std::unique_ptr<CachedFormats> local;
        const DateFormat& format = DateFormatArg(ctx, argv, 1, local);
        ResultText(ctx, FormatDate(d, format, nls.hasLanguage ? nls.language : SessionLanguage(s)));
        return;
    }
    const Num n = ToNum(argv[0], s);
    std::unique_ptr<CachedFormats> local;
    const NumberFormat& format = NumberFormatArg(ctx, argv, 1, local);
    const std::string currency = nls.hasCurrency ? nls.currency : s.nls.currency.toStdString();
    ResultText(ctx, FormatNumber(n, format, nls.hasNumeric ? nls.decimalChar : DecimalChar(s),
                                 nls.hasNumeric ? nls.groupChar : GroupChar(s), currency));
}

void ToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    ToCharOf(ctx, argc, argv, '?');
}

void ToCharDate(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    ToCharOf(ctx, argc, argv, 'd');
}

void ToCharNum(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    ToCharOf(ctx, argc, argv, 'n');
}

// TO_DATE(s [, fmt [, nlsparams]])
void ToDateFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const SessionState& s = Session(ctx);
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL || (argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_NULL)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (type != SQLITE_TEXT) {
        // A number is read through its text, as Oracle converts it.
        std::string text;
        ToCharText(argv[0], s, text);
        std::unique_ptr<CachedFormats> local;
        if (argc == 1)
            ResultDate(ctx, ReadDate(text, NlsDateFormat(s), SessionLanguage(s)));
        else
            ResultDate(ctx, ReadDate(text, DateFormatArg(ctx, argv, 1, local), SessionLanguage(s)));
        return;
    }
    const std::string_view text = TextOf(argv[0]);
    if (argc == 1) {
        ResultDate(ctx, ParseDateText(text, s));
        return;
    }
    Language lang = SessionLanguage(s);
    if (argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        const NlsOverrides nls = ParseNlsParams(TextOf(argv[2]));
        if (nls.hasLanguage)
            lang = nls.language;
    }
    std::unique_ptr<CachedFormats> local;
    ResultDate(ctx, ReadDate(text, DateFormatArg(ctx, argv, 1, local), lang));
}

// TO_NUMBER(x [, fmt [, nlsparams]])
void ToNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const SessionState& s = Session(ctx);
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL || (argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_NULL)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (argc == 1 || type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        ResultNum(ctx, ToNum(argv[0], s));
        return;
    }
    char decimalChar = DecimalChar(s), groupChar = GroupChar(s);
    std::string currency = s.nls.currency.toStdString();
    if (argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        const NlsOverrides nls = ParseNlsParams(TextOf(argv[2]));
        if (nls.hasNumeric) {
            decimalChar = nls.decimalChar;
            groupChar = nls.groupChar;
        }
        if (nls.hasCurrency)
            currency = nls.currency;
    }
    std::unique_ptr<CachedFormats> local;
    ResultNum(ctx, ReadNumber(TextOf(argv[0]), NumberFormatArg(ctx, argv, 1, local), decimalChar, groupChar, currency));
}

} // namespace

void RegisterConversionFunctions(sqlite3* db, SessionState& state)
{
    Define(db, state, "ora_num", 1, 1, Guarded<OraNum>);
    Define(db, state, "ora_date", 1, 1, Guarded<OraDateFn>);
    Define(db, state, "ora_char", 1, 1, Guarded<OraChar>);
    Define(db, state, "ora_concat", 1, -1, Guarded<OraConcat>);
    Define(db, state, "ora_date_char", 1, 1, Guarded<OraDateChar>);
    Define(db, state, "ora_num_char", 1, 1, Guarded<OraNumChar>);
    Define(db, state, "ora_to_char", 1, 3, Guarded<ToChar>);
    Define(db, state, "ora_to_char_date", 1, 3, Guarded<ToCharDate>);
    Define(db, state, "ora_to_char_num", 1, 3, Guarded<ToCharNum>);
    Define(db, state, "ora_to_date", 1, 3, Guarded<ToDateFn>);
    Define(db, state, "ora_to_number", 1, 3, Guarded<ToNumber>);
    Define(db, state, "ora_next_day", 2, 2, Guarded<NextDay>);
}

} // namespace db::sqlite::ora
