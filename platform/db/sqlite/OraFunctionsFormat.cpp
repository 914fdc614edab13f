// Conversions and NLS format models: ora_num, ora_date, ora_char, ora_concat, TO_CHAR, TO_DATE,
// TO_NUMBER, with Oracle's date and number format elements and month/day names per language.
#include "OraFunctions.h"

#include <QDateTime>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace db::sqlite::ora {

// ---- languages ----------------------------------------------------------------------------

namespace {

// Tables casts a Language to an index into kNames, so the rows (Portuguese, Spanish, English) must
// stay in the order of the enum's values.
struct LanguageNames {
    const char* months[12];
    const char* monthAbbr[12];
    const char* days[7];  // Sunday first
    const char* dayAbbr[7];
};

// As Oracle writes them under each NLS_DATE_LANGUAGE.
const LanguageNames kNames[3] = {
    {{"JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL", "MAIO", "JUNHO", "JULHO", "AGOSTO", "SETEMBRO", "OUTUBRO",
      "NOVEMBRO", "DEZEMBRO"},
     {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"},
     {"DOMINGO", "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA", "QUINTA-FEIRA", "SEXTA-FEIRA", "SÁBADO"},
     {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"}},
    {{"ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO", "JULIO", "AGOSTO", "SEPTIEMBRE", "OCTUBRE",
      "NOVIEMBRE", "DICIEMBRE"},
     {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN", "JUL", "AGO", "SEP", "OCT", "NOV", "DIC"},
     {"DOMINGO", "LUNES", "MARTES", "MIÉRCOLES", "JUEVES", "VIERNES", "SÁBADO"},
     {"DOM", "LUN", "MAR", "MIÉ", "JUE", "VIE", "SÁB"}},
    {{"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY", "AUGUST", "SEPTEMBER", "OCTOBER",
      "NOVEMBER", "DECEMBER"},
     {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"},
     {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"},
     {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"}},
};

// The values index Name::forms, so their order and the size of that array belong together.
enum Case { Lower, Initial, Upper };

// A name in its three cases, with its length in characters.
struct Name {
    // Ready UTF-8 output, built once, so that formatting a date only appends bytes.
    std::string forms[3];
    // Matching is done on upper-cased input, so this is the form MatchName compares with.
    QString upper;
    // Counts QString units, not UTF-8 bytes: "MARÇO" is 5 here but 6 bytes in forms. Padding and
    // name matching both depend on the character count.
    int chars = 0;
};

struct NameSet {
    // Sized for months; a day set fills the first 7 entries and leaves the rest blank, so loops
    // must stop at count.
    Name items[12];
    int count = 0;
    // Length of the longest name in the set, the width to which AppendName pads: 9 for English
    // months because of SEPTEMBER.
    int longest = 0;
};

struct LanguageTables {
    NameSet months, monthAbbr, days, dayAbbr;
};

// Derives all three cases from the upper-case spelling, so kNames needs one form per name. InitCap
// starts a new word after a hyphen, which makes SEGUNDA-FEIRA "Segunda-Feira".
NameSet MakeSet(const char* const* names, int count)
{
    NameSet set;
    set.count = count;
    for (int i = 0; i < count; ++i) {
        const QString upper = QString::fromUtf8(names[i]);
        Name& n = set.items[i];
        n.upper = upper;
        n.forms[Upper] = upper.toStdString();
        n.forms[Lower] = upper.toLower().toStdString();
        n.forms[Initial] = InitCap(upper).toStdString();
        n.chars = int(upper.size());
        set.longest = std::max(set.longest, n.chars);
    }
    return set;
}

// The tables for the three languages are built together on the first call and then shared; the
// static initialisation runs once even with several threads. The returned reference stays valid
// for the life of the program.
const LanguageTables& Tables(Language lang)
{
    static const std::array<LanguageTables, 3> tables = [] {
        std::array<LanguageTables, 3> t;
        for (int i = 0; i < 3; ++i) {
            t[size_t(i)].months = MakeSet(kNames[i].months, 12);
            t[size_t(i)].monthAbbr = MakeSet(kNames[i].monthAbbr, 12);
            t[size_t(i)].days = MakeSet(kNames[i].days, 7);
            t[size_t(i)].dayAbbr = MakeSet(kNames[i].dayAbbr, 7);
        }
        return t;
    }();
    return tables[size_t(lang)];
}

// Changes the bytes a to z and leaves the rest, so UTF-8 sequences stay intact and the length does
// not change. The format parser and the literal matching compare equal-length slices and rely on
// that.
std::string AsciiUpper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

// Returns a view into the caller's buffer, which must outlive the result. Text made of blanks
// gives an empty view.
std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace

// A word is a run of letters or digits: its first character is upper-cased and the rest
// lower-cased, while everything else is copied and ends the word. Works on code points, so a
// character stored as a surrogate pair is mapped as one.
QString InitCap(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool inWord = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t c = text.at(i).isHighSurrogate() && i + 1 < text.size()
                               ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                               : char32_t(text.at(i).unicode());
        const bool alnum = QChar::isLetterOrNumber(c);
        const char32_t mapped = alnum ? (inWord ? QChar::toLower(c) : QChar::toUpper(c)) : c;
        if (QChar::requiresSurrogates(mapped)) {
            out.append(QChar(QChar::highSurrogate(mapped)));
            out.append(QChar(QChar::lowSurrogate(mapped)));
        } else {
            out.append(QChar(char16_t(mapped)));
        }
        // The low surrogate was already consumed together with the high one.
        if (QChar::requiresSurrogates(c))
            ++i;
        inWord = alnum;
    }
    return out;
}

// On an unknown name it returns false and leaves out untouched; SessionLanguage relies on that to
// keep its default.
bool LanguageFromName(std::string_view name, Language& out)
{
    const std::string up = AsciiUpper(Trimmed(name));
    if (up == "PORTUGUESE" || up == "BRAZILIAN PORTUGUESE" || up == "PORTUGUÊS") {
        out = Language::Portuguese;
    } else if (up == "SPANISH" || up == "LATIN AMERICAN SPANISH" || up == "MEXICAN SPANISH"
               || up == "ESPAÑOL") {
        out = Language::Spanish;
    } else if (up == "ENGLISH" || up == "AMERICAN") {
        out = Language::English;
    } else {
        return false;
    }
    return true;
}


// ---- NLS parameters of a call ---------------------------------------------------------------

namespace {

[[noreturn]] void BadNlsParameter()
{
    Fail("ORA-12702: invalid NLS parameter string used in SQL function");
}

// The values count only when the matching has flag is set; otherwise callers fall back to the
// session's settings. The two separators share one flag because a single parameter sets both.
struct NlsOverrides {
    bool hasLanguage = false;
    Language language = Language::Portuguese;
    bool hasNumeric = false;
    char decimalChar = ',';
    char groupChar = '.';
};

// "NLS_DATE_LANGUAGE = Portuguese NLS_NUMERIC_CHARACTERS = ',.'" and the like.
NlsOverrides ParseNlsParams(std::string_view text)
{
    NlsOverrides o;
    size_t i = 0;
    // Commas count as blanks here, so parameters may be separated by either.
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
        // An empty name is refused here, which also guarantees that each pass of the loop moves i
        // forward.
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
            // Looks for a blank followed by NLS_ rather than for the first blank, because a
            // language name can hold blanks: in "NLS_DATE_LANGUAGE = LATIN AMERICAN SPANISH
            // NLS_CALENDAR = X" the value is the three words. The bound keeps the four-character
            // slice inside the text.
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
            // Exactly two different bytes, decimal mark first: ",." gives decimal ',' and group
            // '.'. Equal marks would make a number's text ambiguous.
            if (value.size() != 2 || value[0] == value[1])
                BadNlsParameter();
            o.hasNumeric = true;
            o.decimalChar = value[0];
            o.groupChar = value[1];
        } else if (name != "NLS_CURRENCY" && name != "NLS_ISO_CURRENCY" && name != "NLS_CALENDAR") {
            // The three names in the condition are accepted and their values dropped; any other
            // name is an error.
            BadNlsParameter();
        }
        skipBlanks();
    }
    return o;
}

// ---- date format models -------------------------------------------------------------------

enum class El {
    Text,  // punctuation or quoted literal
    DD, D, DDD, DY, DAY, MM, MON, MONTH, YYYY, YCommaYYY, YYY, YY, Y, RR, RRRR, HH12, HH24, MI, SS, SSSSS,
    AM, AMDots, Q, WW, W, J, FM, FX
};

// One parsed piece of a date format. FM and FX do not become elements: each element carries the
// state of both switches at the place where it stood, so the formatter and the reader need no
// running state.
struct DateElement {
    El el;
    Case letterCase = Upper;
    // True suppresses leading zeros and trailing blanks, the reverse of what the word may suggest.
    bool fill = false;   // FM in force: no padding
    bool quoted = false; // quoted literal (matched exactly by TO_DATE)
    // The literal for Text elements; for the others, the name from the parser's table.
    std::string text;
    bool exact = false;  // FX in force: TO_DATE input must match the format exactly
};

} // namespace

struct DateFormat {
    std::vector<DateElement> elements;
};

namespace {

// Judges by the first two characters: "month" gives Lower, "Month" Initial and "MONTH" Upper. The
// text must not be empty.
Case CaseOf(std::string_view written)
{
    const auto isLower = [](char c) { return c >= 'a' && c <= 'z'; };
    if (isLower(written[0]))
        return Lower;
    // One-letter elements such as D or Y have no second character to look at.
    if (written.size() > 1 && isLower(written[1]))
        return Initial;
    return Upper;
}

std::unique_ptr<DateFormat> ParseDateFormat(std::string_view fmt)
{
    // The first name that fits wins, so a longer name must stand before any name it starts with:
    // SSSSS before SS, MONTH before MON, DDD before DD before D. Put new elements in accordingly,
    // or "MONTH" would be read as MON followed by an unknown T.
    static const std::pair<const char*, El> kElements[] = {
        {"Y,YYY", El::YCommaYYY}, {"SSSSS", El::SSSSS}, {"MONTH", El::MONTH}, {"YYYY", El::YYYY}, {"RRRR", El::RRRR},
        {"HH24", El::HH24}, {"HH12", El::HH12}, {"A.M.", El::AMDots}, {"P.M.", El::AMDots},
        {"DAY", El::DAY}, {"DDD", El::DDD}, {"MON", El::MON}, {"YYY", El::YYY}, {"AM", El::AM},
        {"PM", El::AM}, {"DD", El::DD}, {"DY", El::DY}, {"MM", El::MM}, {"MI", El::MI}, {"SS", El::SS},
        {"YY", El::YY}, {"RR", El::RR}, {"HH", El::HH12}, {"FM", El::FM}, {"FX", El::FX}, {"WW", El::WW},
        {"D", El::D}, {"Y", El::Y}, {"Q", El::Q}, {"W", El::W}, {"J", El::J},
    };
    auto format = std::make_unique<DateFormat>();
    // Both are toggles: a second FM or FX in the format turns the mode off again for the elements
    // after it.
    bool fill = false, exact = false;
    size_t i = 0;
    while (i < fmt.size()) {
        const char c = fmt[i];
        // The quotes are dropped and the text between them is kept as written, marked as quoted so
        // that ReadDate demands it. A missing closing quote is an error.
        if (c == '"') {
            const size_t end = fmt.find('"', i + 1);
            if (end == std::string_view::npos)
                Fail("ORA-01861: literal does not match format string");
            format->elements.push_back(
                {El::Text, Upper, fill, true, std::string(fmt.substr(i + 1, end - i - 1)), exact});
            i = end + 1;
            continue;
        }
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            // Punctuation (and any non-ASCII character) is copied as it is.
            size_t end = i + 1;
            // Stops at a quote as well, so that the branch above handles the literal.
            while (end < fmt.size() && !std::isalnum(static_cast<unsigned char>(fmt[end])) && fmt[end] != '"')
                ++end;
            format->elements.push_back({El::Text, Upper, fill, false, std::string(fmt.substr(i, end - i)), exact});
            i = end;
            continue;
        }
        bool found = false;
        for (const auto& [name, el] : kElements) {
            const size_t len = std::strlen(name);
            // Matching ignores case, but the case is still read from the original slice through
            // CaseOf. Elements need no separators: "YYYYMMDD" splits into YYYY, MM and DD.
            if (i + len <= fmt.size() && AsciiUpper(fmt.substr(i, len)) == name) {
                if (el == El::FM) {
                    fill = !fill;
                } else if (el == El::FX) {
                    exact = !exact;
                } else {
                    format->elements.push_back({el, CaseOf(fmt.substr(i, len)), fill, false, std::string(name), exact});
                }
                i += len;
                found = true;
                break;
            }
        }
        if (!found)
            Fail("ORA-01821: date format not recognized");
    }
    return format;
}

// The session's NLS_DATE_FORMAT, parsed again only after ALTER SESSION changed it.
struct SessionDateFormat {
    // The format and the language are cached independently: text is the key for format,
    // languageName the key for language.
    QString text;
    std::unique_ptr<DateFormat> format;
    QString languageName;
    Language language = Language::Portuguese;
};

// The const_cast lets callers that hold a const session fill this cache, which does not change the
// settings themselves.
SessionDateFormat& SessionSlot(const SessionState& s)
{
    static const std::string kKey = "ora.nls_date";
    return const_cast<SessionState&>(s).Slot<SessionDateFormat>(kKey);
}

// The reference points into the session's slot and is valid until a later call finds a changed
// dateFormat and replaces the parsed format.
const DateFormat& NlsDateFormat(const SessionState& s)
{
    SessionDateFormat& slot = SessionSlot(s);
    if (!slot.format || slot.text != s.nls.dateFormat) {
        slot.format = ParseDateFormat(s.nls.dateFormat.toStdString());
        // Set after parsing succeeded, so a format that cannot be parsed is not recorded as the
        // cached one and is tried again on the next call.
        slot.text = s.nls.dateFormat;
    }
    return *slot.format;
}

} // namespace

// Looks the name up again when the session's setting differs from the cached one. The language is
// reset first because LanguageFromName does not write on failure; without that an unknown name
// would keep the previous language.
Language SessionLanguage(const SessionState& s)
{
    SessionDateFormat& slot = SessionSlot(s);
    if (slot.languageName != s.nls.dateLanguage) {
        slot.language = Language::Portuguese;  // an unknown name keeps the default
        LanguageFromName(s.nls.dateLanguage.toStdString(), slot.language);
        slot.languageName = s.nls.dateLanguage;
    }
    return slot.language;
}

namespace {

// Digits are produced from the right into buf and then copied out in reverse. The width is a
// minimum for the digits and does not count the sign: 7 at width 2 gives "07", or "7" under FM,
// and a longer number is not cut.
void AppendNumber(std::string& out, int64_t value, int width, bool fill)
{
    char buf[24];
    int n = 0;
    const bool negative = value < 0;
    uint64_t v = negative ? uint64_t(-value) : uint64_t(value);
    do {
        buf[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    if (negative)
        out.push_back('-');
    if (!fill)
        for (int k = n; k < width; ++k)
            out.push_back('0');
    while (n)
        out.push_back(buf[--n]);
}

// Without FM the name is padded with blanks to the longest of its set, so columns line up: English
// "MAY" under MONTH gets 9 - 3 = 6 blanks. The padding uses character counts, since byte counts
// would be off for accented names.
void AppendName(std::string& out, const NameSet& set, int index, const DateElement& e)
{
    const Name& name = set.items[index];
    out.append(name.forms[e.letterCase]);
    if (!e.fill)
        out.append(size_t(set.longest - name.chars), ' ');
}

// Counts from 1 for 1 January. Subtracting day numbers takes care of leap years: 1 March is 60 in
// a common year and 61 in a leap year.
int DayOfYear(const DateParts& p)
{
    return int(DaysFromCivil(p.year, p.month, p.day) - DaysFromCivil(p.year, 1, 1)) + 1;
}

// Writes the elements from left to right. The language matters to day and month names only; AM and
// PM are the same in the three languages.
std::string FormatDate(OraDate d, const DateFormat& format, Language lang)
{
    const LanguageTables& names = Tables(lang);
    const DateParts p = Split(d);
    const int64_t day = d.Day();
    std::string out;
    out.reserve(32);
    for (const DateElement& e : format.elements) {
        switch (e.el) {
        case El::Text:
            out.append(e.text);
            break;
        case El::DD:
            AppendNumber(out, p.day, 2, e.fill);
            break;
        case El::D:
            // DayOfWeek counts from 0 for Sunday, the order of the name tables, while D prints 1
            // to 7.
            AppendNumber(out, DayOfWeek(day) + 1, 1, e.fill);
            break;
        case El::DDD:
            AppendNumber(out, DayOfYear(p), 3, e.fill);
            break;
        case El::DY:
            AppendName(out, names.dayAbbr, DayOfWeek(day), e);
            break;
        case El::DAY:
            AppendName(out, names.days, DayOfWeek(day), e);
            break;
        case El::MM:
            AppendNumber(out, p.month, 2, e.fill);
            break;
        case El::MON:
            AppendName(out, names.monthAbbr, p.month - 1, e);
            break;
        case El::MONTH:
            AppendName(out, names.months, p.month - 1, e);
            break;
        case El::YYYY:
        case El::RRRR:
            AppendNumber(out, p.year, 4, e.fill);
            break;
        case El::YCommaYYY:
            // FM removes padding from the thousands only. The last three digits keep their zeros
            // because they follow a comma: 2005 gives "2,005".
            AppendNumber(out, p.year / 1000, 1, e.fill);
            out.push_back(',');
            AppendNumber(out, p.year % 1000, 3, false);
            break;
        case El::YYY:
            AppendNumber(out, p.year % 1000, 3, e.fill);
            break;
        case El::YY:
        case El::RR:
            AppendNumber(out, p.year % 100, 2, e.fill);
            break;
        case El::Y:
            AppendNumber(out, p.year % 10, 1, e.fill);
            break;
        case El::HH12:
            // Hours 0 and 12 both print as 12, and 13 prints as 1.
            AppendNumber(out, p.hour % 12 == 0 ? 12 : p.hour % 12, 2, e.fill);
            break;
        case El::HH24:
            AppendNumber(out, p.hour, 2, e.fill);
            break;
        case El::MI:
            AppendNumber(out, p.minute, 2, e.fill);
            break;
        case El::SS:
            AppendNumber(out, p.second, 2, e.fill);
            break;
        case El::SSSSS:
            AppendNumber(out, d.SecondOfDay(), 5, e.fill);
            break;
        case El::AM:
            // The hour decides between the two texts, not whether the format said AM or PM.
            // Anything but a lower-case first letter gives upper case, so "Am" prints "AM".
            out.append(p.hour < 12 ? (e.letterCase == Lower ? "am" : "AM") : (e.letterCase == Lower ? "pm" : "PM"));
            break;
        case El::AMDots:
            out.append(p.hour < 12 ? (e.letterCase == Lower ? "a.m." : "A.M.")
                                   : (e.letterCase == Lower ? "p.m." : "P.M."));
            break;
        case El::Q:
            // Months 1 to 3 give 1, and May gives (5 - 1) / 3 + 1 = 2.
            AppendNumber(out, (p.month - 1) / 3 + 1, 1, e.fill);
            break;
        case El::WW:
            // Weeks are counted from 1 January whatever its weekday: day 7 is in week 1, day 8 in
            // week 2. W does the same within the month.
            AppendNumber(out, (DayOfYear(p) - 1) / 7 + 1, 2, e.fill);
            break;
        case El::W:
            AppendNumber(out, (p.day - 1) / 7 + 1, 1, e.fill);
            break;
        case El::J:
            // ReadDate subtracts the same constant, so a date written with J reads back as the
            // same day; change both together.
            AppendNumber(out, day + 2415019, 7, e.fill);
            break;
        // ParseDateFormat emits no such elements; the cases complete the switch.
        case El::FM:
        case El::FX:
            break;
        }
    }
    return out;
}

// ---- reading dates ------------------------------------------------------------------------

struct DateReader {
    // A view, so the text read must outlive the reader. All positions are byte offsets into it.
    std::string_view in;
    size_t pos = 0;

    bool AtEnd() const { return pos >= in.size(); }
    void SkipBlanks()
    {
        while (pos < in.size() && (in[pos] == ' ' || in[pos] == '\t'))
            ++pos;
    }
    // Digits a YY or RR element reads: a whole run of three or four digits is a full year,
    // anything else (as in YYMMDD) two.
    int YearDigits() const
    {
        // Looks ahead without moving pos. "1999" gives 4 and "199" gives 3, but in "990115" the
        // run has six digits, so the year takes two and leaves the rest to the next elements.
        size_t k = pos;
        while (k < in.size() && in[k] >= '0' && in[k] <= '9')
            ++k;
        return k - pos == 3 || k - pos == 4 ? int(k - pos) : 2;
    }
    // How many digits the last Number call read. The year elements need it because the value alone
    // cannot tell "0030" from "30".
    int digitsRead = 0;
    // A number of up to maxDigits digits; with `width` (FX without FM) exactly that many.
    int Number(int maxDigits, int width = 0)
    {
        // Exact mode demands digits right at this position, so a blank must not be skipped there.
        if (width == 0)
            SkipBlanks();
        bool negative = false;
        // A sign is taken for elements of four or more digits, such as YYYY, SSSSS and J. In
        // shorter ones it is left in place and the read ends with ORA-01858.
        if (pos < in.size() && (in[pos] == '-' || in[pos] == '+') && maxDigits >= 4) {
            negative = in[pos] == '-';
            ++pos;
        }
        int v = 0, n = 0;
        // Callers ask for 7 digits at most, so v cannot overflow an int.
        while (n < maxDigits && pos < in.size() && in[pos] >= '0' && in[pos] <= '9') {
            v = v * 10 + (in[pos++] - '0');
            ++n;
        }
        if (n == 0)
            Fail("ORA-01858: a non-numeric character was found where a numeric was expected");
        // Reached with too few digits; the loop above already stops at too many, and the surplus
        // is left for the next element.
        if (width && n != width)
            Fail(kLiteralMismatch);
        digitsRead = n;
        return negative ? -v : v;
    }
    // Index of the name of `set` (or of `alt`) that the input starts with, longest first; -1 if none.
    int MatchName(const NameSet& set, const NameSet* alt)
    {
        SkipBlanks();
        // Converting at most 64 bytes keeps the work small on long input and is ample for the
        // longest name in the tables.
        const std::string_view rest = in.substr(pos, std::min<size_t>(in.size() - pos, 64));
        const QString upper = QString::fromUtf8(rest.data(), qsizetype(rest.size())).toUpper();
        int best = -1, bestChars = 0;
        // Both sets compete and a strictly longer match wins, so "MARCH" is consumed whole and
        // does not leave "CH" behind after MAR. The sets share their indexes, so it does not
        // matter which one matched.
        for (const NameSet* s : {&set, alt}) {
            if (!s)
                continue;
            for (int i = 0; i < s->count; ++i) {
                const Name& name = s->items[i];
                if (name.chars > bestChars && upper.startsWith(name.upper)) {
                    best = i;
                    bestChars = name.chars;
                }
            }
        }
        if (best >= 0) {
            // Advance by the characters matched (the input may be in any case).
            const QString matched = QString::fromUtf8(rest.data(), qsizetype(rest.size())).left(bestChars);
            // bestChars counts characters while pos counts bytes, so the matched part of the
            // original input is encoded again to measure it: "março" is 5 characters and moves pos
            // by 6.
            pos += size_t(matched.toUtf8().size());
        }
        return best;
    }
};

// Year and month come from one reading of the clock in local time, so they agree even around
// midnight at a month's end.
int CurrentYearMonth(int& month)
{
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    month = local.tm_mon + 1;
    return local.tm_year + 1900;
}

// Walks the format and collects fields first, then combines them after the loop, because elements
// may come in any order: a day can be checked against its month, or a 12-hour clock against AM/PM,
// only once everything is read.
OraDate ReadDate(std::string_view text, const DateFormat& format, Language lang)
{
    const LanguageTables& names = Tables(lang);
    DateReader r{text};
    int currentMonth = 1;
    const int currentYear = CurrentYearMonth(currentMonth);
    // Fields the format or the input leaves out keep these defaults: the current year and month,
    // day 1, midnight. "03/2024" under MM/YYYY is 1 March 2024 at 00:00:00.
    int year = currentYear, month = currentMonth, day = 1, hour = 0, minute = 0, second = 0;
    // -1, or 0 for dayOfYear, means not given; the valid values of the first two and of
    // secondsOfDay and julian do not collide with these marks.
    int dayOfYear = 0, hour12 = -1, secondsOfDay = -1;
    int64_t julian = -1;
    bool pm = false, hasMeridian = false;

    for (const DateElement& e : format.elements) {
        // FX: exact widths (unless FM) and the format's own punctuation, no extra blanks
        auto number = [&](int maxDigits, int width) { return r.Number(maxDigits, e.exact && !e.fill ? width : 0); };
        // Text elements are left out here because unquoted punctuation consumes blanks itself and
        // a quoted literal must match at this very position.
        if (e.el != El::Text && !e.exact)
            r.SkipBlanks();
        // Input that ends early is accepted outside FX and the remaining elements keep their
        // defaults: "2024-05-01" under YYYY-MM-DD HH24:MI is midnight.
        if (r.AtEnd()) {
            if (e.exact)
                Fail(kLiteralMismatch);
            break;
        }
        switch (e.el) {
        case El::Text:
            // A quoted literal must be present even outside FX, though the case of ASCII letters
            // does not matter.
            if (e.quoted) {
                const std::string_view rest = r.in.substr(r.pos);
                if (rest.size() < e.text.size() || AsciiUpper(rest.substr(0, e.text.size())) != AsciiUpper(e.text))
                    Fail(kLiteralMismatch);
                r.pos += e.text.size();
            } else if (e.exact) {
                if (r.in.substr(r.pos, e.text.size()) != e.text)
                    Fail(kLiteralMismatch);
                r.pos += e.text.size();
            } else {
                // Any run of punctuation matches any punctuation of the format; it may be left out.
                while (!r.AtEnd() && !std::isalnum(static_cast<unsigned char>(r.in[r.pos]))
                       && static_cast<unsigned char>(r.in[r.pos]) < 0x80)
                    ++r.pos;
            }
            break;
        case El::DD:
            day = number(2, 2);
            // A first check; the real length of the month is tested after the loop, when month and
            // year are known.
            if (day < 1 || day > 31)
                Fail("ORA-01847: day of month must be between 1 and last day of month");
            break;
        case El::D: {
            // The digit is checked and then dropped: it neither selects the date nor is compared
            // with it. DY and DAY are treated the same way.
            const int dow = number(1, 1);
            if (dow < 1 || dow > 7)
                Fail("ORA-01846: not a valid day of the week");
            break;
        }
        case El::DDD:
            dayOfYear = number(3, 3);
            if (dayOfYear < 1 || dayOfYear > 366)
                Fail("ORA-01848: day of year must be between 1 and 365 (366 for leap year)");
            break;
        case El::DY:
        case El::DAY:
            if (r.MatchName(names.days, &names.dayAbbr) < 0)
                Fail("ORA-01846: not a valid day of the week");
            break;
        case El::MM:
            // Outside FX a month name is accepted where MM stands, so "15/MAR/2024" reads under
            // DD/MM/YYYY. The fall-through hands it to the name matching.
            if (e.exact || (!r.AtEnd() && std::isdigit(static_cast<unsigned char>(r.in[r.pos])))) {
                month = number(2, 2);
                if (month < 1 || month > 12)
                    Fail("ORA-01843: not a valid month");
                break;
            }
            [[fallthrough]];
        case El::MON:
        case El::MONTH: {
            // MON and MONTH each accept the full name and the abbreviation.
            const int m = r.MatchName(names.months, &names.monthAbbr);
            if (m < 0)
                Fail("ORA-01843: not a valid month");
            month = m + 1;
            break;
        }
        case El::YYYY:
        case El::RRRR: {
            year = number(4, 4);
            const int digits = r.digitsRead;
            // With one or two digits the century depends on which half of the century both years
            // fall in. If the current year is 2024, "30" gives 2000 + 30 = 2030 and "75" gives
            // -100 + 2000 + 75 = 1975; in 2060 "30" would give 2130.
            if (e.el == El::RRRR && digits <= 2)
                year = (year < 50 ? (currentYear % 100 < 50 ? 0 : 100) : (currentYear % 100 < 50 ? -100 : 0))
                       + currentYear / 100 * 100 + year;
            if (year == 0)
                Fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
            break;
        }
        case El::YCommaYYY: {
            const int thousands = number(1, 1);
            // Outside FX the comma may be missing, so both "2,024" and "2024" give 2 * 1000 + 24.
            if (!r.AtEnd() && r.in[r.pos] == ',')
                ++r.pos;
            else if (e.exact)
                Fail(kLiteralMismatch);
            year = thousands * 1000 + number(3, 3);
            break;
        }
        case El::YYY:
            // Missing leading digits come from the current year: in 2024, "998" under YYY gives
            // 2998 and "7" under Y gives 2027.
            year = currentYear / 1000 * 1000 + number(3, 3);
            break;
        case El::YY: {
            // four digits are read as the whole year, as Oracle reads YY like YYYY (not under FX)
            const int yy = number(e.exact ? 2 : r.YearDigits(), 2);
            // Two digits stay in the current century, unlike RR: in 2024, "99" is 2099 here and
            // 1999 under RR.
            year = r.digitsRead > 2 ? yy : currentYear / 100 * 100 + yy;
            break;
        }
        case El::Y:
            year = currentYear / 10 * 10 + number(1, 1);
            break;
        case El::RR: {
            const int yy = number(e.exact ? 2 : r.YearDigits(), 2);
            // The same rule as in RRRR above, written out case by case; a change to one must be
            // made to the other.
            const int century = currentYear / 100 * 100;
            if (r.digitsRead > 2)
                year = yy;  // RR reads a whole year like RRRR
            else if (currentYear % 100 < 50)
                year = yy < 50 ? century + yy : century - 100 + yy;
            else
                year = yy < 50 ? century + 100 + yy : century + yy;
            break;
        }
        case El::HH12:
            // Kept apart from hour because AM or PM may stand before or after it in the format.
            hour12 = number(2, 2);
            if (hour12 < 1 || hour12 > 12)
                Fail("ORA-01849: hour must be between 1 and 12");
            break;
        case El::HH24:
            hour = number(2, 2);
            if (hour > 23)
                Fail("ORA-01850: hour must be between 0 and 23");
            break;
        case El::MI:
            minute = number(2, 2);
            if (minute > 59)
                Fail("ORA-01851: minutes must be between 0 and 59");
            break;
        case El::SS:
            second = number(2, 2);
            if (second > 59)
                Fail("ORA-01852: seconds must be between 0 and 59");
            break;
        case El::SSSSS:
            secondsOfDay = number(5, 5);
            if (secondsOfDay > 86399)
                Fail("ORA-01853: seconds in day must be between 0 and 86399");
            break;
        case El::AM:
        case El::AMDots: {
            const std::string_view rest = r.in.substr(r.pos);
            // The element fixes how much is read. Near the end substr returns less, so "AM" as the
            // last input also satisfies A.M., and pos then moves past the end; AtEnd compares with
            // >= and still sees the end.
            const size_t len = e.el == El::AM ? 2 : 4;
            const std::string word = AsciiUpper(rest.substr(0, len));
            if (word == "AM" || word == "A.M.") {
                pm = false;
            } else if (word == "PM" || word == "P.M.") {
                pm = true;
            } else {
                Fail("ORA-01855: AM/A.M. or PM/P.M. required");
            }
            hasMeridian = true;
            r.pos += len;
            break;
        }
        case El::Q:
        case El::WW:
        case El::W:
            // These elements do not identify a single date, so they serve for output only.
            Fail("ORA-01820: format code cannot appear in date input format");
        case El::J:
            julian = number(7, 7);
            break;
        case El::FM:
        case El::FX:
            break;
        }
    }
    // Trailing blanks are forgiven unless the last element is under FX. The empty test must come
    // first, since back() needs an element.
    if (format.elements.empty() || !format.elements.back().exact)
        r.SkipBlanks();
    if (!r.AtEnd())
        Fail("ORA-01830: date format picture ends before converting entire input string");

    // Replaces an HH24 value if both were given. The remainder turns 12 into 0, so 12 AM is hour 0
    // and 12 PM is 0 + 12 = 12; without a meridian the hour counts as morning.
    if (hour12 >= 0)
        hour = hour12 % 12 + (hasMeridian && pm ? 12 : 0);
    // SSSSS overrides every other time field: 45296 becomes 12:34:56.
    if (secondsOfDay >= 0) {
        hour = secondsOfDay / 3600;
        minute = secondsOfDay / 60 % 60;
        second = secondsOfDay % 60;
    }
    // Number accepts a minus sign for YYYY, so negative years are turned away here.
    if (year < 1 || year > 9999)
        Fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    int64_t dayNumber;
    // J takes precedence over DDD, and DDD over month and day; the fields that lose are not
    // compared with the winner.
    if (julian >= 0) {
        dayNumber = julian - 2415019;
    } else if (dayOfYear > 0) {
        // Day 366 passed the earlier check and can be judged only now, since the year may come
        // after DDD in the format.
        if (dayOfYear > (IsLeapYear(year) ? 366 : 365))
            Fail("ORA-01848: day of year must be between 1 and 365 (366 for leap year)");
        dayNumber = DaysFromCivil(year, 1, 1) + dayOfYear - 1;
    } else {
        if (day > DaysInMonth(year, month))
            Fail("ORA-01839: date not valid for month specified");
        dayNumber = DaysFromCivil(year, month, day);
    }
    // dayNumber is 64 bits wide, which makes the whole sum 64-bit.
    return OraDate{dayNumber * 86400 + hour * 3600 + minute * 60 + second};
}

} // namespace

// Canonical text is tried first, so dates in that form read the same whatever NLS_DATE_FORMAT
// says. Other text must fit the session's format and language.
OraDate ParseDateText(std::string_view text, const SessionState& s)
{
    OraDate d;
    if (ParseCanonical(text.data(), int(text.size()), d))
        return d;
    return ReadDate(text, NlsDateFormat(s), SessionLanguage(s));
}

// Returns false for NULL and for empty text, leaving out untouched; text that is not a date fails
// with an error instead. Numbers and blobs are refused.
bool ToDate(sqlite3_value* v, const SessionState& s, OraDate& out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return false;
    case SQLITE_TEXT:
        if (sqlite3_value_bytes(v) == 0)  // '' is NULL
            return false;
        out = ParseDateText(TextOf(v), s);
        return true;
    default:
        Fail("ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
    }
}

std::string DateText(OraDate d, const SessionState& s)
{
    return FormatDate(d, NlsDateFormat(s), SessionLanguage(s));
}

// False means NULL and leaves out unchanged. Text and blobs are copied as they are, so an empty
// text returns true with an empty result.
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

// ---- number format models -----------------------------------------------------------------

namespace {

// A parsed number model. FM, the dollar sign and the sign element are peeled off into flags, so
// body holds digit positions, group marks and at most one decimal mark, in the order they print.
struct NumberFormat {
    enum Sign { Default, LeadingS, TrailingS, TrailingMI, Brackets };
    std::vector<char> body;  // '9', '0', 'G', 'D' (NLS characters) or ',' '.' (as written)
    bool fill = false;
    bool dollar = false;
    bool textMinimum = false;  // TM: Oracle's plain text of the number
    Sign sign = Default;
    int intPositions = 0;
    int fracPositions = 0;
    // -1 when there is none. In "9099" it is 1: from that position on, zeros are printed instead
    // of blanks.
    int firstZero = -1;      // index among integer positions of the first '0'
    // -1 when there is none. Under FM the fraction is not shortened below this position.
    int lastFracZero = -1;   // index among fraction positions of the last '0'
    // The number of '#' characters shown when the integer part does not fit.
    int width = 0;           // characters of the unfilled result
};

[[noreturn]] void BadNumberFormat()
{
    Fail("ORA-01481: invalid number format model");
}

std::unique_ptr<NumberFormat> ParseNumberFormat(std::string_view fmt)
{
    auto f = std::make_unique<NumberFormat>();
    std::string up = AsciiUpper(fmt);
    // A view of up, which must therefore live as long as s is used.
    std::string_view s = up;
    if (s == "TM" || s == "TM9" || s == "FMTM" || s == "FMTM9") {
        f->textMinimum = true;
        return f;
    }
    // The prefixes are peeled in a fixed order, FM then S then $, so "FMS$999" is understood while
    // "$S999" reaches the loop below and is refused.
    if (s.substr(0, 2) == "FM") {
        f->fill = true;
        s.remove_prefix(2);
    }
    if (!s.empty() && s.front() == 'S') {
        f->sign = NumberFormat::LeadingS;
        s.remove_prefix(1);
    }
    if (!s.empty() && s.front() == '$') {
        f->dollar = true;
        s.remove_prefix(1);
    }
    if (s.size() >= 2 && s.substr(s.size() - 2) == "MI") {
        // A model has one sign element at most, so "S999MI" is refused.
        if (f->sign != NumberFormat::Default)
            BadNumberFormat();
        f->sign = NumberFormat::TrailingMI;
        s.remove_suffix(2);
    } else if (s.size() >= 2 && s.substr(s.size() - 2) == "PR") {
        if (f->sign != NumberFormat::Default)
            BadNumberFormat();
        f->sign = NumberFormat::Brackets;
        s.remove_suffix(2);
    } else if (!s.empty() && s.back() == 'S') {
        if (f->sign != NumberFormat::Default)
            BadNumberFormat();
        f->sign = NumberFormat::TrailingS;
        s.remove_suffix(1);
    }
    bool afterDecimal = false;
    for (char c : s) {
        switch (c) {
        case '9':
        case '0':
            if (afterDecimal) {
                // Stored before the count goes up, so it is an index: in "9.09" the value is 0.
                if (c == '0')
                    f->lastFracZero = f->fracPositions;
                ++f->fracPositions;
            } else {
                if (c == '0' && f->firstZero < 0)
                    f->firstZero = f->intPositions;
                ++f->intPositions;
            }
            break;
        case 'D':
        case '.':
            if (afterDecimal)
                BadNumberFormat();
            afterDecimal = true;
            break;
        case 'G':
        case ',':
            // Group marks belong to the integer part.
            if (afterDecimal)
                BadNumberFormat();
            break;
        default:
            BadNumberFormat();
        }
        f->body.push_back(c);
    }
    // A model without any digit position is refused unless it has a decimal mark.
    if (f->intPositions + f->fracPositions == 0 && !afterDecimal)
        BadNumberFormat();
    // One place is reserved for the sign, or two for brackets: "$9,990.00" is 8 + 1 + 1 = 10.
    f->width = int(f->body.size()) + (f->dollar ? 1 : 0)
               + (f->sign == NumberFormat::Brackets ? 2 : 1);
    return f;
}

// Parsed formats are kept with the statement while the format argument is a constant; a column
// may hold dates in some rows and numbers in others, so both kinds have their place.
struct CachedFormats {
    std::unique_ptr<DateFormat> date;
    std::unique_ptr<NumberFormat> number;
};

// Returns the cache attached to this argument, creating it on first use. When SQLite does not keep
// it, the cache goes into local, which the caller must hold for as long as it uses the returned
// reference.
CachedFormats& FormatsOf(sqlite3_context* ctx, int argIndex, std::unique_ptr<CachedFormats>& local)
{
    if (auto* cached = static_cast<CachedFormats*>(sqlite3_get_auxdata(ctx, argIndex)))
        return *cached;
    auto* raw = new CachedFormats;
    // From here SQLite owns raw and may run the deleter during this very call, so raw must not be
    // touched before the check below.
    sqlite3_set_auxdata(ctx, argIndex, raw, [](void* p) { delete static_cast<CachedFormats*>(p); });
    if (sqlite3_get_auxdata(ctx, argIndex) == raw)
        return *raw;
    local = std::make_unique<CachedFormats>();  // SQLite declined to keep it
    return *local;
}

// Parses the argument only when no date format is cached for it. argIndex serves both as the
// position in argv and as the key of the cached data.
const DateFormat& DateFormatArg(sqlite3_context* ctx, sqlite3_value** argv, int argIndex,
                                std::unique_ptr<CachedFormats>& local)
{
    CachedFormats& formats = FormatsOf(ctx, argIndex, local);
    if (!formats.date)
        formats.date = ParseDateFormat(TextOf(argv[argIndex]));
    return *formats.date;
}

// The counterpart for numbers; it shares the cache entry with DateFormatArg but fills the other
// member.
const NumberFormat& NumberFormatArg(sqlite3_context* ctx, sqlite3_value** argv, int argIndex,
                                    std::unique_ptr<CachedFormats>& local)
{
    CachedFormats& formats = FormatsOf(ctx, argIndex, local);
    if (!formats.number)
        formats.number = ParseNumberFormat(TextOf(argv[argIndex]));
    return *formats.number;
}

// Integer and fraction digits of |value| rounded half away from zero to `places` decimals.
void RoundedDigits(const Num& n, int places, std::string& intDigits, std::string& fracDigits, bool& negative)
{
    Decimal dec;
    if (n.kind == Num::Int) {
        negative = n.i < 0;
        dec.digits = NumberText(n.i);
        if (negative)
            dec.digits.erase(0, 1);
        dec.exponent = int(dec.digits.size());
        // Trailing zeros go but the exponent keeps the magnitude: 1500 is digits "15" with
        // exponent 4. Zero ends as no digits with exponent 0.
        while (!dec.digits.empty() && dec.digits.back() == '0')
            dec.digits.pop_back();
        if (dec.digits.empty())
            dec.exponent = 0;
    } else {
        dec = ToDecimal(n.d);
        negative = dec.negative;
    }
    // digits d1 d2 ... with value 0.d1d2... x 10^exponent; keep exponent + places digits.
    std::string digits = dec.digits;
    int exponent = dec.exponent;
    // For 2.345 with 2 places, digits are "2345" and the exponent is 1, so 3 digits stay; the next
    // one is 5, which turns "234" into "235", that is 2.35.
    const int keep = exponent + places;
    // The value is below a tenth of the last place and rounds to zero: 0.004 with 1 place has
    // exponent -2, so keep is -1.
    if (keep < 0) {
        digits.clear();
    } else if (int(digits.size()) > keep) {
        const bool roundUp = digits[size_t(keep)] >= '5';
        digits.resize(size_t(keep));
        if (roundUp) {
            int k = keep - 1;
            while (k >= 0 && digits[size_t(k)] == '9') {
                digits[size_t(k)] = '0';
                --k;
            }
            if (k >= 0) {
                ++digits[size_t(k)];
            } else {
                // The carry ran through all kept digits. 9.99 with 1 place becomes "00", then
                // "100" with exponent 2, which is 10.0. With keep at 0 it turns 0.06 into 0.1.
                digits.insert(digits.begin(), '1');
                ++exponent;
            }
        }
    }
    intDigits.clear();
    fracDigits.clear();
    for (int k = 0; k < exponent; ++k)
        intDigits.push_back(k < int(digits.size()) ? digits[size_t(k)] : '0');
    for (int k = 0; k < places; ++k) {
        const int idx = exponent + k;
        // A negative index is a zero between the decimal mark and the first digit: 0.05 has
        // exponent -1, so the first place is '0' and the second '5'.
        fracDigits.push_back(idx >= 0 && idx < int(digits.size()) ? digits[size_t(idx)] : '0');
    }
    // A value below 1 leaves intDigits empty rather than "0"; FormatNumber uses its length as the
    // number of significant integer digits.
    const size_t nz = intDigits.find_first_not_of('0');
    intDigits = nz == std::string::npos ? std::string() : intDigits.substr(nz);
    if (intDigits.empty() && fracDigits.find_first_not_of('0') == std::string::npos)
        negative = false;  // rounds to zero: no sign
}

std::string FormatNumber(const Num& n, const NumberFormat& f, char decimalChar, char groupChar)
{
    if (f.textMinimum)
        return n.kind == Num::Int ? NumberText(n.i) : NumberText(n.d, decimalChar);
    std::string intDigits, fracDigits;
    bool negative = false;
    RoundedDigits(n, f.fracPositions, intDigits, fracDigits, negative);
    // Tested after rounding: 99.6 under "99" becomes 100 and gives "###". Surplus fraction digits
    // are rounded and do not cause this.
    if (int(intDigits.size()) > f.intPositions)
        return std::string(size_t(f.width), '#');

    // In fill mode trailing zeros of '9' fraction positions go away.
    int fracShown = f.fracPositions;
    // Under "FM0.099", 1.5 has the digits "500" and is cut to one, giving "1.5"; the '0' position
    // would keep a zero there.
    if (f.fill)
        while (fracShown > f.lastFracZero + 1 && fracDigits[size_t(fracShown - 1)] == '0')
            --fracShown;

    // Integer positions print from the first significant digit or the first '0' of the format.
    const int digitCount = int(intDigits.size());
    int firstPrinted = f.intPositions - digitCount;  // index of the first integer position printed
    // A '0' in the model to the left of the first significant digit starts the printing earlier:
    // 42 prints from position 3 under "99999" but from position 0 under "00999", giving "00042".
    if (f.firstZero >= 0 && f.firstZero < firstPrinted)
        firstPrinted = f.firstZero;
    // Zero under "999" would otherwise print blanks only. With fraction digits shown no zero is
    // added, so 0.5 under "999.99" prints ".50".
    if (firstPrinted >= f.intPositions && fracShown == 0 && f.intPositions > 0)
        firstPrinted = f.intPositions - 1;  // a lone zero rather than nothing

    std::string body;
    int intIndex = 0, fracIndex = 0;
    bool afterDecimal = false;
    for (char c : f.body) {
        switch (c) {
        case '9':
        case '0':
            if (!afterDecimal) {
                if (intIndex < firstPrinted) {
                    body.push_back(' ');
                } else {
                    // Counts positions from the units digit, since the number is right-aligned in
                    // the model; positions beyond its digits print '0'.
                    const int fromRight = f.intPositions - 1 - intIndex;
                    body.push_back(fromRight < digitCount ? intDigits[size_t(digitCount - 1 - fromRight)] : '0');
                }
                ++intIndex;
            } else {
                if (fracIndex < fracShown)
                    body.push_back(fracDigits[size_t(fracIndex)]);
                ++fracIndex;
            }
            break;
        case 'G':
        case ',':
            // A group mark appears only after a printed digit. Under "9,999", 42 has firstPrinted
            // 2 and the comma comes at intIndex 1, so it becomes a blank; for 1234 firstPrinted is
            // 0 and the comma prints.
            if (intIndex <= firstPrinted)
                body.push_back(' ');
            else
                body.push_back(c == 'G' ? groupChar : ',');
            break;
        case 'D':
        case '.':
            // Printed even when FM removed all fraction digits, so 5 under "FM990.99" gives "5.".
            body.push_back(c == 'D' ? decimalChar : '.');
            afterDecimal = true;
            break;
        }
    }
    if (f.fill)
        while (!body.empty() && body.back() == ' ')
            body.pop_back();

    // Splits off the leading blanks so that the sign and the dollar stand next to the first digit:
    // -42 under "9,999" gives three blanks and then "-42". The min covers a body of blanks only,
    // where the search finds nothing.
    const size_t firstChar = std::min(body.find_first_not_of(' '), body.size());
    std::string lead = body.substr(0, firstChar);
    std::string number = body.substr(firstChar);
    if (f.dollar)
        number.insert(number.begin(), '$');
    std::string out;
    switch (f.sign) {
    case NumberFormat::Default:
        // A positive number gets a blank in the sign's place, so both signs give the same width.
        out = lead + (negative ? "-" : " ") + number;
        break;
    case NumberFormat::LeadingS:
        out = lead + (negative ? "-" : "+") + number;
        break;
    case NumberFormat::TrailingS:
        out = lead + number + (negative ? "-" : "+");
        break;
    case NumberFormat::TrailingMI:
        out = lead + number + (negative ? "-" : " ");
        break;
    case NumberFormat::Brackets:
        out = lead + (negative ? "<" : " ") + number + (negative ? ">" : " ");
        break;
    }
    // Also removes the blank that stands for a positive sign.
    if (f.fill) {
        const size_t b = out.find_first_not_of(' ');
        const size_t e = out.find_last_not_of(' ');
        out = b == std::string::npos ? std::string() : out.substr(b, e - b + 1);
    }
    return out;
}

// TO_NUMBER with a format: the characters the format allows, then Oracle's number.
Num ReadNumber(std::string_view text, const NumberFormat& f, char decimalChar, char groupChar)
{
    Num n;
    if (f.textMinimum) {
        if (!ParseNumberText(text, decimalChar, n))
            Fail(kInvalidNumber);
        return n;
    }
    std::string_view s = Trimmed(text);
    bool negative = false;
    // Takes one sign at most from the chosen end; a second one is refused by the character loop
    // below.
    auto takeSign = [&](bool front) {
        if (s.empty())
            return;
        const char c = front ? s.front() : s.back();
        if (c == '-' || c == '+') {
            negative = c == '-';
            front ? s.remove_prefix(1) : s.remove_suffix(1);
        }
    };
    switch (f.sign) {
    case NumberFormat::Default:
    // A sign in front is optional for both, and S is not required to be matched by one.
    case NumberFormat::LeadingS:
        takeSign(true);
        break;
    case NumberFormat::TrailingS:
    case NumberFormat::TrailingMI:
        takeSign(false);
        break;
    case NumberFormat::Brackets:
        // Text without brackets is read as a positive number.
        if (s.size() >= 2 && s.front() == '<' && s.back() == '>') {
            negative = true;
            s = s.substr(1, s.size() - 2);
        }
        break;
    }
    // The dollar is optional in the input and is expected after the sign, as in "-$5".
    if (f.dollar && !s.empty() && s.front() == '$')
        s.remove_prefix(1);
    const bool hasG = std::find(f.body.begin(), f.body.end(), 'G') != f.body.end();
    const bool hasComma = std::find(f.body.begin(), f.body.end(), ',') != f.body.end();
    const bool dotIsDecimal = std::find(f.body.begin(), f.body.end(), '.') != f.body.end();
    // A '.' in the model stands for itself; otherwise the decimal mark is the one passed in.
    const char decimal = dotIsDecimal ? '.' : decimalChar;
    std::string clean;
    if (negative)
        clean.push_back('-');
    int intDigits = 0, fracDigits = 0;
    bool afterDecimal = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            clean.push_back(c);
            (afterDecimal ? fracDigits : intDigits)++;
        } else if (c == decimal && !afterDecimal) {
            // The text is rewritten with ',' whatever the input used, to match the mark given to
            // ParseNumberText below.
            clean.push_back(',');
            afterDecimal = true;
        } else if ((hasG && c == groupChar && !afterDecimal) || (hasComma && c == ',' && !afterDecimal)) {
            continue;
        } else {
            Fail(kInvalidNumber);
        }
    }
    // The input may have fewer digits than the model but not more: "1234" fails under "999".
    if (intDigits > f.intPositions || fracDigits > f.fracPositions || !ParseNumberText(clean, ',', n))
        Fail(kInvalidNumber);
    return n;
}

// ---- the SQL functions --------------------------------------------------------------------

void OraNum(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    ResultNum(ctx, ToNum(argv[0], Session(ctx)));
}

// Text already in the stored form is handed back as it is, without being parsed and written again.
// Everything else goes through ToDate, so NULL and empty text give NULL.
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
        // Both tests must pass for the value to count as a date; otherwise the text is returned
        // unchanged below.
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
    // piece is reused across operands to save allocations; ToCharText replaces its content.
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
    // The size is in bytes, so accented characters count more than once toward the limit.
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
    // A NULL format gives NULL even when the value is present, and this is settled before any
    // parsing.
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
    // A NULL third argument leaves the session's settings in force.
    if (argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL)
        nls = ParseNlsParams(TextOf(argv[2]));
    OraDate d;
    bool isDate = false;
    if (kind == 'd') {
        isDate = ToDate(argv[0], s, d);
    } else if (kind == '?' && type == SQLITE_TEXT) {
        const std::string_view text = TextOf(argv[0]);
        // The value decides for a bound parameter: text that parses as canonical becomes a date,
        // and anything else goes on to ToNum.
        isDate = ParseCanonical(text.data(), int(text.size()), d);
    }
    if (isDate) {
        // Declared here so that a format SQLite did not keep lives until the result is built.
        std::unique_ptr<CachedFormats> local;
        const DateFormat& format = DateFormatArg(ctx, argv, 1, local);
        ResultText(ctx, FormatDate(d, format, nls.hasLanguage ? nls.language : SessionLanguage(s)));
        return;
    }
    const Num n = ToNum(argv[0], s);
    std::unique_ptr<CachedFormats> local;
    const NumberFormat& format = NumberFormatArg(ctx, argv, 1, local);
    // Both separators are replaced together or not at all, so an override is not mixed with a
    // session setting.
    ResultText(ctx, FormatNumber(n, format, nls.hasNumeric ? nls.decimalChar : DecimalChar(s),
                                 nls.hasNumeric ? nls.groupChar : GroupChar(s)));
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
        // NULL was handled above, so this yields text: the number 20240115 reads under YYYYMMDD as
        // 15 January 2024.
        ToCharText(argv[0], s, text);
        std::unique_ptr<CachedFormats> local;
        if (argc == 1)
            ResultDate(ctx, ReadDate(text, NlsDateFormat(s), SessionLanguage(s)));
        else
            ResultDate(ctx, ReadDate(text, DateFormatArg(ctx, argv, 1, local), SessionLanguage(s)));
        return;
    }
    const std::string_view text = TextOf(argv[0]);
    // Without a format canonical text is accepted too; with one the text must follow that format,
    // since ReadDate is called directly.
    if (argc == 1) {
        ResultDate(ctx, ParseDateText(text, s));
        return;
    }
    Language lang = SessionLanguage(s);
    if (argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        const NlsOverrides nls = ParseNlsParams(TextOf(argv[2]));
        // Only the language affects how a date is read; numeric characters given along with it are
        // checked by the parser but not used.
        if (nls.hasLanguage)
            lang = nls.language;
    }
    std::unique_ptr<CachedFormats> local;
    ResultDate(ctx, ReadDate(text, DateFormatArg(ctx, argv, 1, local), lang));
}

// NEXT_DAY(d, day): the first date after d that falls on `day`, a day name (or its abbreviation)
// in the session's date language; the time of d is kept.
void NextDay(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const SessionState& s = Session(ctx);
    OraDate d;
    if (!ToDate(argv[0], s, d) || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const LanguageTables& names = Tables(SessionLanguage(s));
    DateReader r{Trimmed(TextOf(argv[1]))};
    const int wanted = r.MatchName(names.days, &names.dayAbbr);
    r.SkipBlanks();
    // The name must make up the whole argument, so "MONDAYS" is refused although it starts with a
    // name.
    if (wanted < 0 || !r.AtEnd())
        Fail("ORA-01846: not a valid day of the week");
    // Adding 7 keeps the remainder from going negative: from Friday (5) to Monday (1) it is (1 - 5
    // + 7) % 7 = 3. The same weekday gives 0 and is moved a full week on, because the result must
    // lie after d.
    int ahead = (wanted - DayOfWeek(d.Day()) + 7) % 7;
    if (ahead == 0)
        ahead = 7;
    // Whole days are added to the seconds, which keeps the time of day.
    const OraDate next{d.seconds + int64_t(ahead) * 86400};
    if (Split(next).year > 9999)
        Fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    ResultDate(ctx, next);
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
    // A value that is already a number needs no reading, so the format is neither applied nor
    // parsed.
    if (argc == 1 || type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        ResultNum(ctx, ToNum(argv[0], s));
        return;
    }
    char decimalChar = DecimalChar(s), groupChar = GroupChar(s);
    if (argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        const NlsOverrides nls = ParseNlsParams(TextOf(argv[2]));
        if (nls.hasNumeric) {
            decimalChar = nls.decimalChar;
            groupChar = nls.groupChar;
        }
    }
    std::unique_ptr<CachedFormats> local;
    ResultNum(ctx, ReadNumber(TextOf(argv[0]), NumberFormatArg(ctx, argv, 1, local), decimalChar, groupChar));
}

} // namespace

// The two numbers are the least and the greatest argument count, with -1 for no upper limit. The
// handlers read argv up to the minimum without checking argc, and test argc only for the optional
// format and NLS arguments, so the counts here must agree with them.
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
