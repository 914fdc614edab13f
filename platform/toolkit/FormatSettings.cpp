// Number formats of the toolkit (general, fixed, number, exponent, format strings) and their parsing.
#include "FormatSettings.h"

#include "DecimalText.h"
#include "Exceptions.h"

#include <QLocale>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <vector>

namespace toolkit {

using detail::DecimalDigits;

namespace {

QString LocaleNameFromEnvironment(const char* category)
{
    // POSIX order of precedence: LC_ALL overrides the single category, and LANG is the last
    // resort. A variable set to an empty string counts as unset.
    for (const char* name : {"LC_ALL", category, "LANG"}) {
        QByteArray value = qgetenv(name);
        if (!value.isEmpty())
            return QString::fromLocal8Bit(value);
    }
    return QStringLiteral("C");
}

// "pt_BR.UTF-8@euro" -> "pt_BR"; the C and POSIX locales -> "C".
QString BareLocaleName(QString name)
{
    int cut = name.indexOf(QLatin1Char('.'));
    if (cut >= 0)
        name.truncate(cut);
    // Searched separately because a modifier can follow the name without any encoding, as in
    // "pt_PT@euro".
    cut = name.indexOf(QLatin1Char('@'));
    if (cut >= 0)
        name.truncate(cut);
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return QStringLiteral("C");
    return name;
}

// Qt date pattern ("dd/MM/yyyy", "M/d/yy", "dd.MM.yy") -> the toolkit's letters with "/" standing
// for the date separator. Two-digit years are widened: an accounting date needs its century.
void ApplyQtDateFormat(const QString& pattern, FormatSettings& fs)
{
    // Built aside and stored only at the end, so each early return leaves the format and the
    // separator in fs as they were.
    QString out;
    QChar separator;
    for (int i = 0; i < pattern.size();) {
        QChar c = pattern[i];
        int run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        if (c == QLatin1Char('d')) {
            out += QString(qMin(run, 4), QLatin1Char('d'));
        } else if (c == QLatin1Char('M')) {
            out += QString(qMin(run, 4), QLatin1Char('m'));
        } else if (c == QLatin1Char('y')) {
            out += QStringLiteral("yyyy");
        } else if (c.isLetter()) {
            return;  // a pattern we do not understand: keep the default
        } else if (c == QLatin1Char('\'')) {
            return;
        } else {
            // The first character that is neither a letter nor a space becomes the separator.
            // Other punctuation and spaces are copied as they are, so "d. M. yyyy" turns into "d/
            // m/ yyyy" with "." as separator.
            if (separator.isNull() && !c.isSpace())
                separator = c;
            out += c == separator ? QLatin1Char('/') : c;
        }
        i += run;
    }
    // Exactly two separators are required. A pattern with a closing one, such as "yyyy. MM. dd.",
    // has three and is therefore refused as well.
    if (separator.isNull() || out.count(QLatin1Char('/')) != 2)
        return;  // long forms such as "d MMM yyyy" are not short date formats
    fs.ShortDateFormat = out;
    fs.DateSeparator = separator;
}

// Some locales abbreviate names with a closing dot ("jan."); the short names are kept without it.
// One dot at most is removed.
QString StripDot(QString name)
{
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name;
}

// Fills the name tables, months from January at index 0 and days from Sunday at index 0. The
// standalone forms are used, which in some languages differ from the form a month takes inside a
// full date.
void ApplyLocaleNames(const QLocale& locale, FormatSettings& fs)
{
    for (int m = 1; m <= 12; ++m) {
        fs.ShortMonthNames[m - 1] = StripDot(locale.standaloneMonthName(m, QLocale::ShortFormat));
        fs.LongMonthNames[m - 1] = locale.standaloneMonthName(m, QLocale::LongFormat);
    }
    for (int d = 0; d < 7; ++d) {
        // Sunday is 7 in Qt but comes first in these tables; Monday to Saturday have the same
        // number in both.
        int qtDay = d == 0 ? 7 : d;  // Qt counts from Monday = 1
        fs.ShortDayNames[d] = StripDot(locale.standaloneDayName(qtDay, QLocale::ShortFormat));
        fs.LongDayNames[d] = locale.standaloneDayName(qtDay, QLocale::LongFormat);
    }
}

// Each separator field holds a single QChar, so a locale whose symbol is empty or longer than one
// character leaves the value already in fs.
void ApplyNumbers(const QLocale& locale, FormatSettings& fs)
{
    QString point = locale.decimalPoint();
    QString group = locale.groupSeparator();
    if (point.size() == 1)
        fs.DecimalSeparator = point[0];
    if (group.size() == 1)
        fs.ThousandSeparator = group[0];
}

// For the C locale only the names are taken; the short date format and its separator stay at the
// defaults of FormatSettings.
void ApplyDates(const QLocale& locale, bool cLocale, FormatSettings& fs)
{
    ApplyLocaleNames(locale, fs);
    if (!cLocale)
        ApplyQtDateFormat(locale.dateFormat(QLocale::ShortFormat), fs);
}

QString NonFinite(double value)
{
    // NaN has to be tested first: it compares false with everything and would otherwise come out
    // as "INF".
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString Digits(const std::string& s)
{
    return QString::fromLatin1(s.data(), int(s.size()));
}

// Places separators by the number of digits still to come, so groups count from the right:
// "1234567" gets one after the 1 (six left) and one after the 4 (three left).
QString Grouped(const std::string& digits, QChar separator)
{
    QString out;
    int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        out += QLatin1Char(digits[size_t(i)]);
        int rest = n - 1 - i;
        if (rest > 0 && rest % 3 == 0)
            out += separator;
    }
    return out;
}

// Pads with zeros up to minDigits and never cuts: 5 with two digits and a forced sign gives "+05",
// while 123 keeps all three digits. A minimum of 0 means no padding.
QString ExponentText(int exponent, bool alwaysSign, int minDigits)
{
    QString out;
    if (exponent < 0)
        out += QLatin1Char('-');
    else if (alwaysSign)
        out += QLatin1Char('+');
    QString digits = QString::number(std::abs(exponent));
    if (digits.size() < minDigits)
        digits.prepend(QString(minDigits - digits.size(), QLatin1Char('0')));
    return out + digits;
}

// The toolkit converts doubles with at most 15 significant digits; rounding a wider request on
// the binary value would turn 2.675 into 2.67.
DecimalDigits Decimal15(double value, int precision)
{
    DecimalDigits d = detail::ToDecimal(value, 15);
    // The second rounding works on the decimal digits, where 2.675 really ends in 5, so three
    // digits give 2.68.
    if (precision < 15)
        detail::RoundToSignificant(d, qMax(precision, 1));
    return d;
}

// Writes one digit, the separator, the remaining digits and the exponent. With keepZeros the
// mantissa is filled up to precision digits: 1234.5 with precision 6, a forced sign and two
// exponent digits gives 1.23450E+03. The caller must already have rounded d.
QString ScientificText(const DecimalDigits& d, int precision, bool alwaysSign, int minExpDigits, bool keepZeros,
                       const FormatSettings& fs)
{
    QString out;
    if (d.negative && !d.IsZero())
        out += QLatin1Char('-');
    std::string digits = d.IsZero() ? std::string("0") : d.digits;
    if (keepZeros && int(digits.size()) < precision)
        digits.append(size_t(precision - int(digits.size())), '0');
    out += QLatin1Char(digits[0]);
    if (digits.size() > 1) {
        out += fs.DecimalSeparator;
        out += Digits(digits.substr(1));
    }
    out += QLatin1Char('E');
    // The stored form has no digit before the point and the printed one has one, so the exponent
    // drops by one. Zero has no meaningful exponent and prints 0.
    out += ExponentText(d.IsZero() ? 0 : d.exponent - 1, alwaysSign, minExpDigits);
    return out;
}

// Shortest form with at most precision digits: plain notation while the value fits, scientific
// beyond that, and no trailing zeros, since the digit string holds none.
QString GeneralText(double value, int precision, int minExpDigits, const FormatSettings& fs)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    precision = qBound(1, precision, 15);
    DecimalDigits d = Decimal15(value, precision);
    if (d.IsZero())
        return QStringLiteral("0");
    // Plain notation needs the integer part to fit into precision digits and at most three zeros
    // straight after the point. 0.0001 has exponent -3 and stays plain; 0.00001 has -4 and becomes
    // 1E-5.
    if (d.exponent > precision || d.exponent < -3)
        return ScientificText(d, precision, false, minExpDigits, false, fs);
    QString out;
    if (d.negative)
        out += QLatin1Char('-');
    std::string integer = detail::IntegerDigits(d);
    out += integer.empty() ? QStringLiteral("0") : Digits(integer);
    // Digits left over after the integer part: 12.5 has 3 - 2 = 1, 0.05 has 1 + 1 = 2. For 1200
    // the result is negative and no separator is written.
    int decimals = int(d.digits.size()) - d.exponent;
    if (decimals > 0) {
        out += fs.DecimalSeparator;
        out += Digits(detail::FractionDigits(d, decimals));
    }
    return out;
}

// --- format strings ---------------------------------------------------------------------------

struct FormatToken {
    // Digit is one "0" or "#", and Point marks where the fraction starts. Grouping commas leave no
    // token, only a flag in the section.
    enum Kind { Digit, Point, Literal, Exponent } kind;
    bool zero = false;       // "0" placeholder (else "#")
    QString text;            // literal text
    bool expSign = false;    // "E+" shows "+" too
    QChar expLetter;
    // Zeros written after the exponent sign, which is the least number of exponent digits printed.
    int expDigits = 0;
};

// One section of a format string after parsing: the tokens in the order they are written, plus the
// totals ApplySection needs before it can place the first digit.
struct FormatSection {
    std::vector<FormatToken> tokens;
    bool grouping = false;
    bool scientific = false;
    int intPlaceholders = 0;
    // Counted from the leftmost "0" to the point, so a "#" to the right of a "0" counts too:
    // "#0##" demands three digits.
    int minIntDigits = 0;
    int fracPlaceholders = 0;
    // Counted from the point to the rightmost "0": ".0#0#" demands three decimals.
    int minFracDigits = 0;
};

// Splits at semicolons outside quotes into at most three sections; a further semicolon stays in
// the third as text. The quote marks are kept because ParseSection has to recognise the same
// literals again. There is always at least one section, possibly empty.
QStringList SplitSections(const QString& format)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            current += c;
        } else if (c == QLatin1Char(';') && sections.size() < 2) {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    return sections;
}

// Turns one section into tokens in a single pass and collects the placeholder counts on the way.
// Once an exponent has been read, further "0", "#", ".", "," and "E" characters are plain text.
FormatSection ParseSection(const QString& text)
{
    FormatSection s;
    bool afterPoint = false;
    int firstIntZero = -1;
    int lastFracZero = -1;
    // Neighbouring text is merged into one token, so a run of ordinary characters does not produce
    // a token per character.
    auto literal = [&](const QString& t) {
        if (!s.tokens.empty() && s.tokens.back().kind == FormatToken::Literal)
            s.tokens.back().text += t;
        else
            s.tokens.push_back({FormatToken::Literal, false, t, false, QChar(), 0});
    };
    for (int i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int end = text.indexOf(c, i + 1);
            // A quote that is never closed takes the rest of the section as literal text.
            if (end < 0)
                end = text.size();
            literal(text.mid(i + 1, end - i - 1));
            // Stops on the closing quote; the loop's own increment then steps over it.
            i = end;
        } else if ((c == QLatin1Char('0') || c == QLatin1Char('#')) && !s.scientific) {
            bool zero = c == QLatin1Char('0');
            s.tokens.push_back({FormatToken::Digit, zero, {}, false, QChar(), 0});
            if (afterPoint) {
                if (zero)
                    lastFracZero = s.fracPlaceholders;
                ++s.fracPlaceholders;
            } else {
                if (zero && firstIntZero < 0)
                    firstIntZero = s.intPlaceholders;
                ++s.intPlaceholders;
            }
        } else if (c == QLatin1Char('.') && !s.scientific) {
            // Only the first point counts; later ones are dropped without being printed.
            if (!afterPoint) {
                afterPoint = true;
                s.tokens.push_back({FormatToken::Point, false, {}, false, QChar(), 0});
            }
        } else if (c == QLatin1Char(',') && !s.scientific) {
            // A comma anywhere before the exponent turns grouping on for the whole integer part;
            // its position has no effect.
            s.grouping = true;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && !s.scientific && i + 1 < text.size()
                   && (text[i + 1] == QLatin1Char('+') || text[i + 1] == QLatin1Char('-'))) {
            s.scientific = true;
            FormatToken t{FormatToken::Exponent, false, {}, text[i + 1] == QLatin1Char('+'), c, 0};
            i += 2;
            // Reads at most four zeros; a fifth one falls through to the literal branch and is
            // printed as text.
            while (i < text.size() && text[i] == QLatin1Char('0') && t.expDigits < 4) {
                ++t.expDigits;
                ++i;
            }
            // The inner loop already stands on the next character, so one step back makes up for
            // the loop's increment.
            --i;
            s.tokens.push_back(t);
        } else {
            literal(QString(c));
        }
    }
    // Both counts need the final totals. In "#0##" the first "0" has index 1 of 4, giving 3;
    // without any "0" both minimums are 0.
    s.minIntDigits = firstIntZero < 0 ? 0 : s.intPlaceholders - firstIntZero;
    s.minFracDigits = lastFracZero + 1;
    return s;
}

bool HasPlaceholders(const FormatSection& s)
{
    return s.intPlaceholders + s.fracPlaceholders > 0;
}

// The value (already rounded for the section) written into the section's placeholders.
QString ApplySection(const FormatSection& s, DecimalDigits d, bool minus, const FormatSettings& fs)
{
    std::string integer;
    std::string fraction;
    int exponent = 0;
    // Scientific sections fill all integer placeholders with mantissa digits. 1234.5 in
    // "#0.00E+00" is rounded to four digits, 1235, and the exponent is 4 - 2 = 2, so it prints
    // 12.35E+02.
    if (s.scientific) {
        int intDigits = qMax(s.intPlaceholders, 1);
        if (!d.IsZero()) {
            detail::RoundToSignificant(d, intDigits + s.fracPlaceholders);
            // Read after rounding because a carry can raise the exponent: 9.996 in "0.00E+00"
            // becomes 1.00E+01.
            exponent = d.exponent - intDigits;
            std::string all = d.digits;
            // Trailing zeros are not stored, so they are restored before the digits are cut into
            // integer and fraction.
            if (int(all.size()) < intDigits + s.fracPlaceholders)
                all.append(size_t(intDigits + s.fracPlaceholders) - all.size(), '0');
            integer = all.substr(0, size_t(intDigits));
            fraction = all.substr(size_t(intDigits), size_t(s.fracPlaceholders));
            size_t nonZero = integer.find_first_not_of('0');
            integer = nonZero == std::string::npos ? std::string() : integer.substr(nonZero);
        } else {
            // Zero has no digits to split; its integer part stays empty and is padded below like
            // any other.
            fraction.assign(size_t(s.fracPlaceholders), '0');
        }
    } else {
        integer = detail::IntegerDigits(d);
        fraction = detail::FractionDigits(d, s.fracPlaceholders);
    }
    // A value below 1 arrives with an empty integer part: 0.5 prints as 0.50 under "0.00" but as
    // .50 under "#.00".
    if (int(integer.size()) < s.minIntDigits)
        integer.insert(0, size_t(s.minIntDigits - int(integer.size())), '0');
    // Zeros that stand only under "#" are removed from the end: 1.5 under "0.0##" has the fraction
    // "500", which shrinks to "5".
    while (int(fraction.size()) > s.minFracDigits && fraction.back() == '0')
        fraction.pop_back();

    QString out;
    if (minus)
        out += QLatin1Char('-');
    const int digitCount = int(integer.size());
    int intIndex = 0;   // integer placeholders seen
    int fracIndex = 0;  // fraction placeholders seen
    bool integerWritten = false;
    // Writes the integer digits from (included) to to (excluded), with a separator wherever a
    // multiple of three digits is still to come, no matter which placeholder a digit belongs to.
    auto putInteger = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            out += QLatin1Char(integer[size_t(i)]);
            int rest = digitCount - 1 - i;
            if (s.grouping && rest > 0 && rest % 3 == 0)
                out += fs.ThousandSeparator;
        }
    };
    // Needed for sections without integer placeholders: 12.5 under ".00" still has to show its 12,
    // written when the point or the exponent is reached.
    auto flushInteger = [&] {
        if (!integerWritten) {
            putInteger(0, digitCount);
            integerWritten = true;
        }
    };
    bool pointSeen = false;
    for (const FormatToken& t : s.tokens) {
        switch (t.kind) {
        case FormatToken::Literal:
            out += t.text;
            break;
        case FormatToken::Digit:
            if (!pointSeen) {
                // The first placeholder takes the digits that have no placeholder of their own.
                int position = digitCount - s.intPlaceholders + intIndex;
                // Digits line up with the placeholders from the right. 12345 under "00-00" has one
                // digit too many, so the first placeholder writes "12" and the result is 123-45.
                if (intIndex == 0 && position > 0)
                    putInteger(0, position);
                // A negative position means there are fewer digits than placeholders, and this one
                // prints nothing: 5 under "##0" skips two.
                if (position >= 0)
                    putInteger(position, position + 1);
                ++intIndex;
                if (intIndex == s.intPlaceholders)
                    integerWritten = true;
            } else {
                // Trailing zeros may have been removed from the fraction, so the last placeholders
                // can find no digit and print nothing.
                if (fracIndex < int(fraction.size()))
                    out += QLatin1Char(fraction[size_t(fracIndex)]);
                ++fracIndex;
            }
            break;
        case FormatToken::Point:
            flushInteger();
            pointSeen = true;
            // No separator without decimals after it: 5 under "0.##" prints 5.
            if (!fraction.empty())
                out += fs.DecimalSeparator;
            break;
        case FormatToken::Exponent:
            flushInteger();
            out += t.expLetter;
            out += ExponentText(exponent, t.expSign, t.expDigits);
            break;
        }
    }
    return out;
}

} // namespace

FormatSettings FormatSettings::ForLocale(const QString& localeName)
{
    FormatSettings fs;
    QString name = BareLocaleName(localeName);
    bool cLocale = name == QLatin1String("C");
    // The C locale takes its separators and names from Qt's own C locale; its currency string is
    // left at the default.
    QLocale locale = cLocale ? QLocale::c() : QLocale(name);
    ApplyNumbers(locale, fs);
    ApplyDates(locale, cLocale, fs);
    if (!cLocale)
        fs.CurrencyString = locale.currencySymbol(QLocale::CurrencySymbol);
    return fs;
}

FormatSettings FormatSettings::FromEnvironment()
{
    // The locale a category of the process follows; without regional settings, the program's own.
    auto localeOf = [](const char* category) {
        // Both an unset environment and an explicit C or POSIX locale end up as "C" here and are
        // replaced by Brazilian Portuguese.
        QString name = BareLocaleName(LocaleNameFromEnvironment(category));
        return name == QLatin1String("C") ? QLocale(QLocale::Portuguese, QLocale::Brazil) : QLocale(name);
    };
    FormatSettings fs;
    // Numbers, dates and currency follow separate categories, so one settings object can mix, for
    // example, the numbers of one country with the dates of another.
    ApplyNumbers(localeOf("LC_NUMERIC"), fs);
    // The flag is false even for a C environment, because localeOf has already replaced that
    // locale and its date pattern should be applied.
    ApplyDates(localeOf("LC_TIME"), false, fs);
    fs.CurrencyString = localeOf("LC_MONETARY").currencySymbol(QLocale::CurrencySymbol);
    return fs;
}

FormatSettings& DefaultFormatSettings()
{
    // Read from the environment at the first call and kept for the life of the process. The
    // reference is writable: a change shows in every later call of the overloads that take no
    // settings, while later changes to the environment are not noticed.
    static FormatSettings settings = FormatSettings::FromEnvironment();
    return settings;
}

QString FloatToStr(double value)
{
    return FloatToStr(value, DefaultFormatSettings());
}

QString FloatToStr(double value, const FormatSettings& fs)
{
    // Fifteen significant digits hide binary noise, so 0.1 prints as 0.1. The exponent, when one
    // is needed, is not padded.
    return GeneralText(value, 15, 0, fs);
}

QString FloatToStrF(double value, FloatFormat format, int precision, int digits)
{
    return FloatToStrF(value, format, precision, digits, DefaultFormatSettings());
}

QString FloatToStrF(double value, FloatFormat format, int precision, int digits, const FormatSettings& fs)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    // Up to 18 integer digits print in fixed notation; digits past the 15th are zeros.
    const int integerRoom = qBound(1, precision, 18);
    // integerRoom has to be taken from the caller's precision before this line lowers it to 15.
    precision = qBound(1, precision, 15);
    // For General and Exponent, digits is the minimum number of exponent digits, limited to 4; for
    // the formats handled below it is the number of decimals.
    if (format == FloatFormat::General)
        return GeneralText(value, precision, qBound(0, digits, 4), fs);
    if (format == FloatFormat::Exponent)
        return ScientificText(Decimal15(value, precision), precision, true, qBound(0, digits, 4), true, fs);

    digits = qBound(0, digits, 18);
    DecimalDigits d = Decimal15(value, precision);
    // An integer part that does not fit the requested precision switches to scientific notation:
    // 12345 with precision 4 gives 1.235E+4.
    if (d.exponent > integerRoom)
        return ScientificText(d, precision, true, 0, false, fs);
    // Rounded before the sign is decided, so that -0.004 with two decimals prints 0.00 and not
    // -0.00.
    detail::RoundToDecimals(d, digits);
    QString out;
    if (d.negative && !d.IsZero())
        out += QLatin1Char('-');
    std::string integer = detail::IntegerDigits(d);
    if (integer.empty())
        integer.assign(1, '0');
    out += format == FloatFormat::Number ? Grouped(integer, fs.ThousandSeparator) : Digits(integer);
    if (digits > 0) {
        out += fs.DecimalSeparator;
        out += Digits(detail::FractionDigits(d, digits));
    }
    return out;
}

QString FormatFloat(const QString& format, double value)
{
    return FormatFloat(format, value, DefaultFormatSettings());
}

// Sections are, in order, for positive, negative and zero values. The value picks one, is rounded
// to its decimals and is then written by ApplySection. A negative value without a section of its
// own uses the first.
QString FormatFloat(const QString& format, double value, const FormatSettings& fs)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    const QStringList sections = SplitSections(format);
    auto section = [&](int i) { return i < sections.size() ? sections[i] : QString(); };

    DecimalDigits d = detail::ToDecimal(value, 15);
    const bool hasZeroSection = !section(2).isEmpty();
    int chosen = 0;
    if (d.IsZero() && hasZeroSection)
        chosen = 2;
    else if (d.negative && !d.IsZero() && !section(1).isEmpty())
        chosen = 1;
    // A missing or empty section falls back to the general form; an empty format string therefore
    // behaves like FloatToStr.
    if (section(chosen).isEmpty())
        return FloatToStr(value, fs);

    FormatSection parsed = ParseSection(section(chosen));
    // A section of plain text prints just that text; neither the digits nor a minus sign appear.
    if (!HasPlaceholders(parsed))
        return ApplySection(parsed, {}, false, fs);
    // Decimals of a scientific section count from the mantissa's point, not the value's, so
    // ApplySection does that rounding itself.
    if (!parsed.scientific) {
        detail::RoundToDecimals(d, parsed.fracPlaceholders);
        // -0.004 under "0.00;(0.00);nil" first picks the negative section, rounds to zero there
        // and moves on to print "nil".
        if (d.IsZero() && chosen != 2 && hasZeroSection) {
            // A value that rounds to zero prints as zero.
            parsed = ParseSection(section(2));
            chosen = 2;
        }
    }
    // Only the first section prints its own minus sign; a negative section writes it itself.
    bool minus = chosen == 0 && d.negative && !d.IsZero();
    return ApplySection(parsed, d, minus, fs);
}

double StrToFloat(const QString& text)
{
    double result = 0;
    if (!TryStrToFloat(text, result))
        throw Exception(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return result;
}

bool TryStrToFloat(const QString& text, double& result)
{
    return TryStrToFloat(text, result, DefaultFormatSettings());
}

// Rebuilds the text as plain ASCII with "." as decimal separator, the form std::from_chars reads
// whatever the locale. Thousand separators are not accepted. result is written only on success, so
// a caller's default survives a failure.
bool TryStrToFloat(const QString& text, double& result, const FormatSettings& fs)
{
    const QString t = text.trimmed();
    std::string ascii;
    int i = 0;
    const int n = t.size();
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        // Only a minus is copied; std::from_chars does not accept a leading plus.
        if (t[i] == QLatin1Char('-'))
            ascii += '-';
        ++i;
    }
    int mantissaDigits = 0;
    // isDigit() also holds for digits of other scripts, which would not survive the conversion to
    // char; the range test keeps 0 to 9.
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
        ascii += char(t[i].unicode());
        ++mantissaDigits;
        ++i;
    }
    if (i < n && t[i] == fs.DecimalSeparator) {
        ascii += '.';
        ++i;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
            ascii += char(t[i].unicode());
            ++mantissaDigits;
            ++i;
        }
    }
    // One digit on either side of the separator is enough, so with a comma as separator ",5" and
    // "5," pass, while a lone sign, a lone comma and empty text fail.
    if (mantissaDigits == 0)
        return false;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ascii += 'e';
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
            ascii += char(t[i].unicode());
            ++i;
        }
        int expDigits = 0;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
            ascii += char(t[i].unicode());
            ++expDigits;
            ++i;
        }
        if (expDigits == 0)
            return false;
    }
    // Anything left over, including a space or a unit after the number, makes the whole text
    // invalid.
    if (i != n)
        return false;
    double value = 0;
    auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // A number beyond the range of double, such as 1e999, is reported as a failure and does not
    // become infinity.
    if (ec != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(value))
        return false;
    result = value;
    return true;
}

QString IntToStr(int64_t value)
{
    return QString::number(qlonglong(value));
}

int64_t StrToInt(const QString& text)
{
    int64_t result = 0;
    if (!TryStrToInt(text, result))
        throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return result;
}

bool TryStrToInt(const QString& text, int64_t& result)
{
    const QString t = text.trimmed();
    std::string ascii;
    for (QChar c : t) {
        // Refused before the narrowing to char, which would otherwise turn a foreign character
        // into an unrelated one.
        if (c.unicode() >= 128)
            return false;
        ascii += char(c.unicode());
    }
    size_t start = 0;
    if (!ascii.empty() && ascii[0] == '+')
        start = 1;
    else if (!ascii.empty() && ascii[0] == '-')
        start = 1;
    // Demands a digit right after the sign. Without this test "+-5" would pass, since the plus is
    // skipped and std::from_chars accepts the rest.
    if (start >= ascii.size() || ascii[start] < '0' || ascii[start] > '9')
        return false;
    // The plus is skipped but a minus stays, so that std::from_chars reads the negative number
    // directly and the lowest int64_t value can be parsed.
    const char* begin = ascii.data() + (ascii[0] == '+' ? 1 : 0);
    const char* end = ascii.data() + ascii.size();
    int64_t value = 0;
    auto [stop, ec] = std::from_chars(begin, end, value);
    // Covers overflow as well as trailing characters: 9223372036854775808 is one too large and
    // fails, leaving result unchanged.
    if (ec != std::errc() || stop != end)
        return false;
    result = value;
    return true;
}

int64_t StrToIntDef(const QString& text, int64_t fallback)
{
    int64_t result = 0;
    // The fallback stands in for malformed text and for numbers outside the 64-bit range alike.
    return TryStrToInt(text, result) ? result : fallback;
}

} // namespace toolkit
