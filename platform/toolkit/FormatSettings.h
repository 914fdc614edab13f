// Process-wide number and date format settings, and the number/text conversions that follow them.
#pragma once

#include <QChar>
#include <QString>
#include <cstdint>

namespace toolkit {

struct FormatSettings {
    QChar DecimalSeparator = '.';
    QChar ThousandSeparator = ',';
    QChar DateSeparator = '/';
    QChar TimeSeparator = ':';
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString ShortMonthNames[12];
    QString LongMonthNames[12];
    QString ShortDayNames[7];   // Sunday first
    QString LongDayNames[7];
    QString CurrencyString;     // "R$" in Brazil


    // Settings of a locale name such as "pt_BR" ("," "." "dd/mm/yyyy" for Brazilian Portuguese).
    static FormatSettings ForLocale(const QString& localeName);
    // Settings of the process locale as it stands now: numbers from LC_ALL / LC_NUMERIC / LANG,
    // dates from LC_ALL / LC_TIME / LANG, the currency from LC_ALL / LC_MONETARY / LANG. A category
    // left unset, C or POSIX (a machine without regional settings) takes Brazilian Portuguese.
    static FormatSettings FromEnvironment();
};

// The settings in force for the process: FormatSettings::FromEnvironment() the first time they
// are asked for; the module changes fields of it (short date format).
FormatSettings& DefaultFormatSettings();

enum class FloatFormat { General, Exponent, Fixed, Number };

// Shortest text of up to 15 significant digits, without grouping ("1234,5", "0,1", "-2").
QString FloatToStr(double value);
QString FloatToStr(double value, const FormatSettings& fs);
// Fixed: no grouping; Number: with thousands separators; `digits` decimals, rounded half away from zero.
QString FloatToStrF(double value, FloatFormat format, int precision, int digits);
QString FloatToStrF(double value, FloatFormat format, int precision, int digits, const FormatSettings& fs);
// Format strings with sections "pos;neg;zero": 0 # . , E+ and quoted literals ("#,##0.00", ",0.00").
QString FormatFloat(const QString& format, double value);
QString FormatFloat(const QString& format, double value, const FormatSettings& fs);

// Parsing: optional sign, digits, the decimal separator, optional exponent; surrounding blanks
// allowed; no thousands separators. StrToFloat throws toolkit::Exception
// ("'x' is not a valid floating point value").
double StrToFloat(const QString& text);
bool TryStrToFloat(const QString& text, double& result);
bool TryStrToFloat(const QString& text, double& result, const FormatSettings& fs);

QString IntToStr(int64_t value);
// Decimal integer with optional sign and surrounding blanks ("'x' is not a valid integer value").
int64_t StrToInt(const QString& text);
bool TryStrToInt(const QString& text, int64_t& result);
int64_t StrToIntDef(const QString& text, int64_t fallback);

} // namespace toolkit
