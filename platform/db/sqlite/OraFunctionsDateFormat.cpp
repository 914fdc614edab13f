// Date format models (TO_CHAR and TO_DATE elements, FM and FX), month and day names in each
// NLS_DATE_LANGUAGE, the session's NLS_DATE_FORMAT, and NEXT_DAY.
#include "OraFormats.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>

namespace db::sqlite::ora {

namespace {

// Turns dates into text and text into dates under a format model. ParseDateFormat splits the model
// into elements that carry their own case, FM, FX and suffix settings; FormatDate walks these
// elements to write, and ReadDate walks the same elements to read, using a DateReader as its
// cursor. Names come from per-language tables built once by Tables. The parsed session format and
// language are cached in the session and refreshed when the setting's text differs. ToDate is the
// entry for SQL values: it tries canonical text first and falls back to the session's format.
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

// Prepares the spellings of each name once, so that writing a date only copies a ready string. The
// forms are indexed by Case, and upper serves the comparisons in MatchName.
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
        // Length in UTF-16 units, not UTF-8 bytes: "MARÇO" counts 5 although it takes 6 bytes.
        // Padding and matching both depend on this.
        n.chars = int(upper.size());
        set.longest = std::max(set.longest, n.chars);
    }
    return set;
}

} // namespace

// Builds the tables for the three languages on the first call and returns a reference that stays
// valid from then on. The enum value is the index, so Language has to keep the order of kNames:
// Portuguese, Spanish, English.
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

// Capitalises the first letter of each word and lowers the rest. Anything that is not a letter or
// digit ends a word, so "SEGUNDA-FEIRA" becomes "Segunda-Feira".
QString InitCap(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool inWord = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Characters outside the 16-bit range are joined into one code point first, because case
        // mapping of half a pair has no meaning.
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
        // Skips the second half of a pair. The test is on the source character c, not on the
        // mapped one, since it is the input that is being advanced.
        if (QChar::requiresSurrogates(c))
            ++i;
        inWord = alnum;
    }
    return out;
}

// Returns false for an unknown name and leaves out untouched; SessionLanguage relies on that to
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


namespace {

// Derives the output case from the first two letters as written: "MONTH" gives Upper, "Month"
// Initial and "month" Lower. The text must not be empty, and a single capital counts as Upper.
Case CaseOf(std::string_view written)
{
    const auto isLower = [](char c) { return c >= 'a' && c <= 'z'; };
    if (isLower(written[0]))
        return Lower;
    if (written.size() > 1 && isLower(written[1]))
        return Initial;
    return Upper;
}

// Elements written in digits, which the TH and SP suffixes may follow.
bool InDigits(El el)
{
    // "Y,YYY", Roman months and names are left out, so ParseDateFormat doesn't look for a suffix
    // after them.
    switch (el) {
    case El::DD: case El::D: case El::DDD: case El::MM: case El::YYYY: case El::YYY: case El::YY: case El::Y:
    case El::RR: case El::RRRR: case El::HH12: case El::HH24: case El::MI: case El::SS: case El::SSSSS:
    case El::Q: case El::WW: case El::W: case El::IW: case El::J:
        return true;
    default:
        return false;
    }
}

} // namespace

// Scans the model from left to right, taking a quoted literal, a run of punctuation or one element
// at each step. The caller owns the result. An empty model gives a format without elements, and
// letters or digits that match no element are an error.
std::unique_ptr<DateFormat> ParseDateFormat(std::string_view fmt)
{
    // The first match wins, so an entry must come before its own prefixes. With MON ahead of
    // MONTH, "MONTH" would be read as MON and then fail at "TH".
    static const std::pair<const char*, El> kElements[] = {
        {"Y,YYY", El::YCommaYYY}, {"SSSSS", El::SSSSS}, {"MONTH", El::MONTH}, {"YYYY", El::YYYY}, {"RRRR", El::RRRR},
        {"HH24", El::HH24}, {"HH12", El::HH12}, {"A.M.", El::AMDots}, {"P.M.", El::AMDots},
        {"DAY", El::DAY}, {"DDD", El::DDD}, {"MON", El::MON}, {"YYY", El::YYY}, {"AM", El::AM},
        {"PM", El::AM}, {"DD", El::DD}, {"DY", El::DY}, {"MM", El::MM}, {"MI", El::MI}, {"SS", El::SS},
        {"YY", El::YY}, {"RR", El::RR}, {"HH", El::HH12}, {"FM", El::FM}, {"FX", El::FX}, {"WW", El::WW},
        {"IW", El::IW}, {"RM", El::RM}, {"D", El::D}, {"Y", El::Y}, {"Q", El::Q}, {"W", El::W}, {"J", El::J},
    };
    // The same rule applies here: SPTH before SP and THSP before TH, or the rest of the suffix
    // would be taken for an element.
    static const std::pair<const char*, Suffix> kSuffixes[] = {
        {"SPTH", Suffix::SpTh}, {"THSP", Suffix::SpTh}, {"SP", Suffix::Sp}, {"TH", Suffix::Th},
    };
    auto format = std::make_unique<DateFormat>();
    // Current state of FM and FX. It is copied into each element, so a switch affects only what
    // follows it.
    bool fill = false, exact = false;
    size_t i = 0;
    while (i < fmt.size()) {
        const char c = fmt[i];
        if (c == '"') {
            const size_t end = fmt.find('"', i + 1);
            if (end == std::string_view::npos)
                Fail("ORA-01861: literal does not match format string");
            // The quotes themselves are dropped. The flag true marks the text as quoted, which
            // makes ReadDate require it instead of skipping it like punctuation.
            format->elements.push_back(
                {El::Text, Upper, fill, true, std::string(fmt.substr(i + 1, end - i - 1)), exact});
            i = end + 1;
            continue;
        }
        // The cast is needed because isalnum is undefined for negative values, which bytes of
        // non-ASCII characters have where char is signed.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            // Punctuation (and any non-ASCII character) is copied as it is.
            size_t end = i + 1;
            // The run stops at a quote so that the literal is handled by the branch above.
            while (end < fmt.size() && !std::isalnum(static_cast<unsigned char>(fmt[end])) && fmt[end] != '"')
                ++end;
            format->elements.push_back({El::Text, Upper, fill, false, std::string(fmt.substr(i, end - i)), exact});
            i = end;
            continue;
        }
        bool found = false;
        for (const auto& [name, el] : kElements) {
            const size_t len = std::strlen(name);
            if (i + len <= fmt.size() && AsciiUpper(fmt.substr(i, len)) == name) {
                // FM and FX are switches and add no element; a second FM turns the first off
                // again, so "FMDD FMMM" pads the month but not the day.
                if (el == El::FM || el == El::FX) {
                    (el == El::FM ? fill : exact) = !(el == El::FM ? fill : exact);
                    i += len;
                } else {
                    DateElement e{el, CaseOf(fmt.substr(i, len)), fill, false, std::string(name), exact};
                    const size_t start = i;
                    i += len;
                    if (InDigits(el)) {
                        for (const auto& [suffix, kind] : kSuffixes) {
                            const size_t n = std::strlen(suffix);
                            // The position is at most the size of the model here, so at its end
                            // substr gives an empty view and no suffix matches.
                            if (AsciiUpper(fmt.substr(i, n)) == suffix) {
                                e.suffix = kind;
                                // One letter decides the case of the ordinal ending: "DDth" writes
                                // 04th and "DDTH" writes 04TH.
                                e.suffixCase = CaseOf(fmt.substr(i, 1));
                                // words take the case of the element and its suffix together
                                e.letterCase = CaseOf(fmt.substr(start, len + n));
                                i += n;
                                break;
                            }
                        }
                    }
                    format->elements.push_back(std::move(e));
                }
                found = true;
                break;
            }
        }
        if (!found)
            Fail("ORA-01821: date format not recognized");
    }
    return format;
}

namespace {

// The session's NLS_DATE_FORMAT, parsed again only after ALTER SESSION changed it.
struct SessionDateFormat {
    QString text;
    std::unique_ptr<DateFormat> format;
    // The setting that language was resolved from; a different setting makes SessionLanguage
    // resolve it again.
    QString languageName;
    Language language = Language::Portuguese;
};

// The cache is filled while callers hold the session as const, hence the cast. It requires that
// the session object itself was not created const, and that one session is not used by two threads
// at once.
SessionDateFormat& SessionSlot(const SessionState& s)
{
    static const std::string kKey = "ora.nls_date";
    return const_cast<SessionState&>(s).Slot<SessionDateFormat>(kKey);
}

} // namespace

// The reference points into the session's cache and holds only until the format setting changes
// and this function is called again.
const DateFormat& NlsDateFormat(const SessionState& s)
{
    SessionDateFormat& slot = SessionSlot(s);
    if (!slot.format || slot.text != s.nls.dateFormat) {
        // Parsing comes before the text is stored. If the model is invalid, Fail leaves the old
        // pair in place, and the next call parses again and reports the error again.
        slot.format = ParseDateFormat(s.nls.dateFormat.toStdString());
        slot.text = s.nls.dateFormat;
    }
    return *slot.format;
}

Language SessionLanguage(const SessionState& s)
{
    SessionDateFormat& slot = SessionSlot(s);
    if (slot.languageName != s.nls.dateLanguage) {
        slot.language = Language::Portuguese;  // an unknown name keeps the default
        LanguageFromName(s.nls.dateLanguage.toStdString(), slot.language);
        // Stored for an unknown name as well, so the lookup is not repeated on each call.
        slot.languageName = s.nls.dateLanguage;
    }
    return slot.language;
}

namespace {

// Writes the digits with leading zeros up to width, unless fill (FM) is set. Width counts digits
// without the sign and never shortens: 7 with width 2 gives "07", 2024 gives "2024".
void AppendNumber(std::string& out, int64_t value, int width, bool fill)
{
    char buf[24];
    int n = 0;
    const bool negative = value < 0;
    uint64_t v = negative ? uint64_t(-value) : uint64_t(value);
    // The digits come out last first and are reversed by the loop at the end. The do-while makes
    // zero yield one digit.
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

// A whole number of at least zero in English words, in capitals: "TWO THOUSAND TWENTY-FOUR".
std::string Words(int64_t v)
{
    static const char* const kSmall[20] = {"ZERO", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT",
                                           "NINE", "TEN", "ELEVEN", "TWELVE", "THIRTEEN", "FOURTEEN", "FIFTEEN",
                                           "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
    static const char* const kTens[10] = {"", "", "TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY",
                                          "NINETY"};
    if (v == 0)
        return kSmall[0];
    std::string out;
    // Writes one group of up to three digits and its scale; an empty group writes nothing. 2024
    // passes 0, 2 and 24, giving "TWO THOUSAND" and then "TWENTY-FOUR". The value has to stay
    // below a billion to keep the first group under 1000; the largest element, J, has seven
    // digits.
    const auto group = [&](int64_t n, const char* scale) {
        if (n == 0)
            return;
        if (!out.empty())
            out.push_back(' ');
        if (n >= 100) {
            out += kSmall[n / 100];
            out += " HUNDRED";
            n %= 100;
            if (n)
                out.push_back(' ');
        }
        // The first two entries of kTens are never used, because numbers below 20 have words of
        // their own.
        if (n >= 20) {
            out += kTens[n / 10];
            if (n % 10) {
                out.push_back('-');
                out += kSmall[n % 10];
            }
        } else if (n > 0) {
            out += kSmall[n];
        }
        out += scale;
    };
    group(v / 1000000, " MILLION");
    group(v / 1000 % 1000, " THOUSAND");
    group(v % 1000, "");
    return out;
}

// The ordinal in words: the last word becomes its ordinal ("TWENTY-FOURTH", "ONE HUNDREDTH").
std::string OrdinalWords(int64_t v)
{
    std::string w = Words(v);
    // Only the last word changes, and it may follow a hyphen: "TWENTY-ONE" gives "TWENTY-FIRST".
    const size_t cut = w.find_last_of(" -");
    const size_t at = cut == std::string::npos ? 0 : cut + 1;
    static const std::pair<const char*, const char*> kIrregular[] = {
        {"ONE", "FIRST"}, {"TWO", "SECOND"}, {"THREE", "THIRD"}, {"FIVE", "FIFTH"},
        {"EIGHT", "EIGHTH"}, {"NINE", "NINTH"}, {"TWELVE", "TWELFTH"},
    };
    // The comparison runs to the end of the string, so it matches whole words only: "NINETEEN" is
    // not taken for NINE and becomes "NINETEENTH".
    for (const auto& [word, ordinal] : kIrregular)
        if (w.compare(at, std::string::npos, word) == 0)
            return w.replace(at, std::string::npos, ordinal);
    // Tens end in Y and change it: "THIRTY" becomes "THIRTIETH".
    if (w.back() == 'Y')
        return w.replace(w.size() - 1, 1, "IETH");
    return w + "TH";
}

// Changes ASCII letters only, which covers number words, suffixes and Roman numerals. Month and
// day names may hold accented letters, so they use the forms from MakeSet instead.
void ApplyCase(std::string& text, Case c)
{
    bool wordStart = true;
    for (char& ch : text) {
        const bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
        const bool upper = c == Upper || (c == Initial && wordStart);
        // ASCII capitals and small letters differ only in bit 0x20.
        if (letter)
            ch = upper ? char(ch & ~0x20) : char(ch | 0x20);
        wordStart = !letter;
    }
}

// A number element: its digits (zero-padded to `width` unless FM), with an ordinal suffix, or
// in words.
void AppendDigits(std::string& out, int64_t value, int width, const DateElement& e)
{
    // Words take neither zero padding nor FM into account; the width applies to digits alone.
    if (e.suffix == Suffix::Sp || e.suffix == Suffix::SpTh) {
        std::string words = e.suffix == Suffix::Sp ? Words(value) : OrdinalWords(value);
        ApplyCase(words, e.letterCase);
        out += words;
        return;
    }
    AppendNumber(out, value, width, e.fill);
    if (e.suffix == Suffix::Th) {
        // 11, 12 and 13 take "th" in spite of their last digit, so the last two digits are tested
        // first: 21 gives "st", but 11 and 111 give "th".
        const int64_t last2 = value % 100, last = value % 10;
        const char* th = last2 >= 11 && last2 <= 13 ? "th" : last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
        std::string suffix(th);
        if (e.suffixCase != Lower)
            ApplyCase(suffix, Upper);
        out += suffix;
    }
}

// ISO 8601 week: weeks from Monday, the first holding the year's first Thursday.
int IsoWeek(int64_t day)
{
    // Thursday of the same Monday-based week, whose year is the year the week belongs to. Friday 1
    // January 2021 goes back 4 days to Monday and on 3 to 31 December 2020, the 366th day of that
    // year, so the week is 365 / 7 + 1 = 53.
    const int64_t thursday = day - (DayOfWeek(day) + 6) % 7 + 3;
    int year, month, dayOfMonth;
    CivilFromDays(thursday, year, month, dayOfMonth);
    return int((thursday - DaysFromCivil(year, 1, 1)) / 7) + 1;
}

// The index counts from 0, so months are passed as month - 1 and weekdays as DayOfWeek gives them.
void AppendName(std::string& out, const NameSet& set, int index, const DateElement& e)
{
    const Name& name = set.items[index];
    out.append(name.forms[e.letterCase]);
    if (!e.fill)
        out.append(size_t(set.longest - name.chars), ' ');
}

// Counts from 1: 1 March is day 60, or 61 in a leap year.
int DayOfYear(const DateParts& p)
{
    return int(DaysFromCivil(p.year, p.month, p.day) - DaysFromCivil(p.year, 1, 1)) + 1;
}

} // namespace

// Writes the elements in order into one string. Date parts are split once up front, and weekdays
// come from the day number because DateParts is not used for them.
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
            AppendDigits(out, p.day, 2, e);
            break;
        case El::D:
            // DayOfWeek starts at 0 for Sunday, while the D element starts at 1.
            AppendDigits(out, DayOfWeek(day) + 1, 1, e);
            break;
        case El::DDD:
            AppendDigits(out, DayOfYear(p), 3, e);
            break;
        case El::DY:
            AppendName(out, names.dayAbbr, DayOfWeek(day), e);
            break;
        case El::DAY:
            AppendName(out, names.days, DayOfWeek(day), e);
            break;
        case El::MM:
            AppendDigits(out, p.month, 2, e);
            break;
        case El::MON:
            AppendName(out, names.monthAbbr, p.month - 1, e);
            break;
        case El::MONTH:
            AppendName(out, names.months, p.month - 1, e);
            break;
        case El::YYYY:
        case El::RRRR:
            AppendDigits(out, p.year, 4, e);
            break;
        case El::YCommaYYY:
            AppendNumber(out, p.year / 1000, 1, e.fill);
            out.push_back(',');
            // The digits after the comma are padded even under FM, since 2005 has to read "2,005"
            // and not "2,5".
            AppendNumber(out, p.year % 1000, 3, false);
            break;
        case El::YYY:
            AppendDigits(out, p.year % 1000, 3, e);
            break;
        case El::YY:
        case El::RR:
            AppendDigits(out, p.year % 100, 2, e);
            break;
        case El::Y:
            AppendDigits(out, p.year % 10, 1, e);
            break;
        case El::HH12:
            // Hours 0 and 12 both show as 12; 13 shows as 1.
            AppendDigits(out, p.hour % 12 == 0 ? 12 : p.hour % 12, 2, e);
            break;
        case El::HH24:
            AppendDigits(out, p.hour, 2, e);
            break;
        case El::MI:
            AppendDigits(out, p.minute, 2, e);
            break;
        case El::SS:
            AppendDigits(out, p.second, 2, e);
            break;
        case El::SSSSS:
            AppendDigits(out, d.SecondOfDay(), 5, e);
            break;
        case El::AM:
            // The hour decides the text, whichever of AM or PM the model wrote. The model supplies
            // only the case, and anything not in small letters gives capitals.
            out.append(p.hour < 12 ? (e.letterCase == Lower ? "am" : "AM") : (e.letterCase == Lower ? "pm" : "PM"));
            break;
        case El::AMDots:
            out.append(p.hour < 12 ? (e.letterCase == Lower ? "a.m." : "A.M.")
                                   : (e.letterCase == Lower ? "p.m." : "P.M."));
            break;
        case El::Q:
            AppendDigits(out, (p.month - 1) / 3 + 1, 1, e);
            break;
        case El::WW:
            // Weeks run in sevens from 1 January whatever its weekday, so week 2 starts on 8
            // January. IW is the one that follows calendar weeks.
            AppendDigits(out, (DayOfYear(p) - 1) / 7 + 1, 2, e);
            break;
        case El::W:
            AppendDigits(out, (p.day - 1) / 7 + 1, 1, e);
            break;
        case El::IW:
            AppendDigits(out, IsoWeek(day), 2, e);
            break;
        case El::RM: {
            static const char* const kRoman[12] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};
            std::string roman(kRoman[p.month - 1]);
            if (e.letterCase == Lower)
                ApplyCase(roman, Lower);
            out += roman;
            // The longest numeral, VIII, has four letters, so the subtraction can't go below zero.
            if (!e.fill)
                out.append(4 - roman.size(), ' ');
            break;
        }
        case El::J:
            // ReadDate subtracts the same constant, so a J value written here reads back as the
            // same day.
            AppendDigits(out, day + 2415019, 7, e);
            break;
        // ParseDateFormat turns these two into flags on the elements and stores none of them; the
        // cases complete the switch.
        case El::FM:
        case El::FX:
            break;
        }
    }
    return out;
}

namespace {

// ---- reading dates ------------------------------------------------------------------------

struct DateReader {
    // A view and not a copy, so the text has to outlive the reader. Positions are bytes in this
    // UTF-8 text.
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
        // In "2024-01-31" the run has 4 digits and is read whole; in "240131" it has 6, so only
        // "24" is taken and the rest is left for the next elements.
        size_t k = pos;
        while (k < in.size() && in[k] >= '0' && in[k] <= '9')
            ++k;
        return k - pos == 3 || k - pos == 4 ? int(k - pos) : 2;
    }
    // Digits taken by the last Number call. The value alone can't tell "24" from "0024", and the
    // YY, RR and RRRR elements treat these differently.
    int digitsRead = 0;
    // A number of up to maxDigits digits; with `width` (FX without FM) exactly that many.
    int Number(int maxDigits, int width = 0)
    {
        if (width == 0)
            SkipBlanks();
        bool negative = false;
        // A sign is accepted only for fields of four or more digits. In shorter fields such as a
        // day it is not a digit, so the read fails.
        if (pos < in.size() && (in[pos] == '-' || in[pos] == '+') && maxDigits >= 4) {
            negative = in[pos] == '-';
            ++pos;
        }
        int v = 0, n = 0;
        // Stopping at maxDigits is what lets "20240131" be read by YYYYMMDD as 2024, 01 and 31. No
        // element asks for more than seven digits, so int can't overflow.
        while (n < maxDigits && pos < in.size() && in[pos] >= '0' && in[pos] <= '9') {
            v = v * 10 + (in[pos++] - '0');
            ++n;
        }
        if (n == 0)
            Fail("ORA-01858: a non-numeric character was found where a numeric was expected");
        // Under FX a day written "5" fails here, because DD then requires exactly two digits.
        if (width && n != width)
            Fail(kLiteralMismatch);
        digitsRead = n;
        return negative ? -v : v;
    }
    // Index of the name of `set` (or of `alt`) that the input starts with, longest first; -1 if none.
    int MatchName(const NameSet& set, const NameSet* alt)
    {
        SkipBlanks();
        // Names are far shorter than 64 bytes, so the limit only avoids converting a long input. A
        // character cut at the limit lies beyond any possible match.
        const std::string_view rest = in.substr(pos, std::min<size_t>(in.size() - pos, 64));
        const QString upper = QString::fromUtf8(rest.data(), qsizetype(rest.size())).toUpper();
        int best = -1, bestChars = 0;
        // Both sets use the same index for the same month or day, so the caller needn't know which
        // one matched. The strict comparison keeps the longest: for "MARÇO" the full name with 5
        // characters beats "MAR".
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
            // The match was counted in characters while pos counts bytes: "março" moves it by 6,
            // not 5.
            pos += size_t(matched.toUtf8().size());
        }
        return best;
    }
};

// Used for elements that can be written but not read (Q, WW, W, IW) and for elements with a TH or
// SP suffix.
constexpr const char* kOutputOnly = "ORA-01820: format code cannot appear in date input format";

// Year and month come from one reading of the clock, so they belong together even at the turn of a
// month.
int CurrentYearMonth(int& month)
{
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    month = local.tm_mon + 1;
    return local.tm_year + 1900;
}

} // namespace

// Collects the fields in the order of the model and combines them after the loop, because an
// element may depend on a later one: a day on its month, an hour on its AM or PM.
OraDate ReadDate(std::string_view text, const DateFormat& format, Language lang)
{
    const LanguageTables& names = Tables(lang);
    DateReader r{text};
    int currentMonth = 1;
    const int currentYear = CurrentYearMonth(currentMonth);
    // Defaults for whatever the text doesn't supply: the current year and month, the first day,
    // midnight.
    int year = currentYear, month = currentMonth, day = 1, hour = 0, minute = 0, second = 0;
    // Zero or -1 means that the element did not occur; all values that can be read lie above these
    // marks.
    int dayOfYear = 0, hour12 = -1, secondsOfDay = -1;
    int64_t julian = -1;
    bool pm = false, hasMeridian = false;

    for (const DateElement& e : format.elements) {
        // FX: exact widths (unless FM) and the format's own punctuation, no extra blanks
        auto number = [&](int maxDigits, int width) { return r.Number(maxDigits, e.exact && !e.fill ? width : 0); };
        if (e.el != El::Text && !e.exact)
            r.SkipBlanks();
        // Without FX the text may end before the model does. "31/12/2024" under "DD/MM/YYYY
        // HH24:MI" stops here and keeps midnight.
        if (r.AtEnd()) {
            if (e.exact)
                Fail(kLiteralMismatch);
            break;
        }
        if (e.suffix != Suffix::None)
            Fail(kOutputOnly);
        switch (e.el) {
        case El::Text:
            if (e.quoted) {
                const std::string_view rest = r.in.substr(r.pos);
                // Quoted text has to be present, though without regard to ASCII case. The size is
                // checked first because substr would silently shorten.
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
            // A first check only, since the month and year may not be known yet. The length of the
            // month is tested after the loop.
            if (day < 1 || day > 31)
                Fail("ORA-01847: day of month must be between 1 and last day of month");
            break;
        case El::D: {
            // The weekday is consumed and checked for range, but takes no part in finding the
            // date. The same holds for the day names below.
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
            // Without FX a month number may also be written as a name: "15-MAR-2024" under
            // DD-MM-YYYY finds no digit here and falls through to the name lookup. Under FX digits
            // are required.
            if (e.exact || (!r.AtEnd() && std::isdigit(static_cast<unsigned char>(r.in[r.pos])))) {
                month = number(2, 2);
                if (month < 1 || month > 12)
                    Fail("ORA-01843: not a valid month");
                break;
            }
            [[fallthrough]];
        case El::MON:
        case El::MONTH: {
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
            // With one or two digits the century is chosen as for RR. In 2024, 30 gives 0 + 2000 +
            // 30 = 2030 and 75 gives -100 + 2000 + 75 = 1975.
            if (e.el == El::RRRR && digits <= 2)
                year = (year < 50 ? (currentYear % 100 < 50 ? 0 : 100) : (currentYear % 100 < 50 ? -100 : 0))
                       + currentYear / 100 * 100 + year;
            if (year == 0)
                Fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
            break;
        }
        case El::YCommaYYY: {
            const int thousands = number(1, 1);
            // The comma may be missing unless FX is on: "2,024" and "2024" both give 2 * 1000 +
            // 24.
            if (!r.AtEnd() && r.in[r.pos] == ',')
                ++r.pos;
            else if (e.exact)
                Fail(kLiteralMismatch);
            year = thousands * 1000 + number(3, 3);
            break;
        }
        case El::YYY:
            // The missing leading digit comes from the current year: in 2024, "031" is 2031. The Y
            // element does the same within the current decade.
            year = currentYear / 1000 * 1000 + number(3, 3);
            break;
        case El::YY: {
            // four digits are read as the whole year, as Oracle reads YY like YYYY (not under FX)
            const int yy = number(e.exact ? 2 : r.YearDigits(), 2);
            year = r.digitsRead > 2 ? yy : currentYear / 100 * 100 + yy;
            break;
        }
        case El::Y:
            year = currentYear / 10 * 10 + number(1, 1);
            break;
        case El::RR: {
            const int yy = number(e.exact ? 2 : r.YearDigits(), 2);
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
            // Kept apart from hour until the loop is done, because the AM or PM mark may stand
            // before or after it.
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
            const size_t len = e.el == El::AM ? 2 : 4;
            const std::string word = AsciiUpper(rest.substr(0, len));
            // AM and PM are accepted for either element, but the dots have to be as in the model,
            // since len is 2 for one spelling and 4 for the other.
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
        case El::RM: {
            // the longest Roman numeral of a month the input starts with, in any case
            static const char* const kRoman[12] = {"VIII", "XII", "III", "VII", "XI", "IV", "VI", "IX", "II", "I", "V", "X"};
            // Parallel to kRoman, entry by entry. The search takes the first match, so each
            // numeral stands after the longer ones that begin with it: VIII, VII and VI all come
            // before V.
            static const int kMonth[12] = {8, 12, 3, 7, 11, 4, 6, 9, 2, 1, 5, 10};
            const std::string ahead = AsciiUpper(r.in.substr(r.pos, 4));
            int found = -1;
            for (int k = 0; k < 12 && found < 0; ++k)
                if (ahead.rfind(kRoman[k], 0) == 0)
                    found = k;
            if (found < 0)
                Fail("ORA-01843: not a valid month");
            month = kMonth[found];
            r.pos += std::strlen(kRoman[found]);
            break;
        }
        case El::Q:
        case El::WW:
        case El::W:
        case El::IW:
            // Fail doesn't return, so these cases can't run on into J.
            Fail(kOutputOnly);
        case El::J:
            julian = number(7, 7);
            break;
        case El::FM:
        case El::FX:
            break;
        }
    }
    // Trailing blanks are allowed unless FX is in force at the last element. Any other text left
    // over is an error.
    if (format.elements.empty() || !format.elements.back().exact)
        r.SkipBlanks();
    if (!r.AtEnd())
        Fail("ORA-01830: date format picture ends before converting entire input string");

    // The remainder turns 12 into 0 before the half day is added: 12 AM is 0, 12 PM is 12 and 1 PM
    // is 13. This replaces an HH24 hour if both occur.
    if (hour12 >= 0)
        hour = hour12 % 12 + (hasMeridian && pm ? 12 : 0);
    // Seconds of the day override hour, minute and second read separately: 3661 becomes 01:01:01.
    if (secondsOfDay >= 0) {
        hour = secondsOfDay / 3600;
        minute = secondsOfDay / 60 % 60;
        second = secondsOfDay % 60;
    }
    if (year < 1 || year > 9999)
        Fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    int64_t dayNumber;
    // A Julian day wins over a day of the year, which wins over month and day. The fields that
    // lose are not compared with the result.
    if (julian >= 0) {
        dayNumber = julian - 2415019;
    } else if (dayOfYear > 0) {
        if (dayOfYear > (IsLeapYear(year) ? 366 : 365))
            Fail("ORA-01848: day of year must be between 1 and 365 (366 for leap year)");
        // Day 1 is 1 January itself, hence the minus one: day 60 of 2023 is 1 March.
        dayNumber = DaysFromCivil(year, 1, 1) + dayOfYear - 1;
    } else {
        // This can only be decided now that year and month are final: day 29 with month 2 passes
        // for 2024 and fails for 2023.
        if (day > DaysInMonth(year, month))
            Fail("ORA-01839: date not valid for month specified");
        dayNumber = DaysFromCivil(year, month, day);
    }
    return OraDate{dayNumber * 86400 + hour * 3600 + minute * 60 + second};
}

OraDate ParseDateText(std::string_view text, const SessionState& s)
{
    OraDate d;
    // Canonical text is tried first so that dates produced by the other functions are read the
    // same way whatever NLS_DATE_FORMAT says. Only other text goes through the session's format
    // and language.
    if (ParseCanonical(text.data(), int(text.size()), d))
        return d;
    return ReadDate(text, NlsDateFormat(s), SessionLanguage(s));
}

// Has three outcomes: true with out set, false for NULL with out unchanged, or Fail for text that
// is no date and for any other type. Callers must not use out after false.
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

// Counterpart of the fallback in ParseDateText, using the same session format and language.
std::string DateText(OraDate d, const SessionState& s)
{
    return FormatDate(d, NlsDateFormat(s), SessionLanguage(s));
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
    // The name has to fill the whole argument. Trailing text such as in "MONDAYS" leaves the
    // reader short of its end and is rejected below.
    r.SkipBlanks();
    if (wanted < 0 || !r.AtEnd())
        Fail("ORA-01846: not a valid day of the week");
    // Adding 7 keeps the remainder from going negative: from Wednesday (3) to Monday (1) it is (1
    // - 3 + 7) % 7 = 5 days.
    int ahead = (wanted - DayOfWeek(d.Day()) + 7) % 7;
    // The result has to lie after d, so a date already on the wanted weekday moves a full week.
    if (ahead == 0)
        ahead = 7;
    const OraDate next{d.seconds + int64_t(ahead) * 86400};
    // Up to seven days are added, which can carry a date from the end of December 9999 into year
    // 10000.
    if (Split(next).year > 9999)
        Fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    ResultDate(ctx, next);
}

} // namespace db::sqlite::ora
