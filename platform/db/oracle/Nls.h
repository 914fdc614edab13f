// A session's national-language settings, as ALTER SESSION sets them: the date format, the
// decimal and group characters, the language of month and day names, the currency symbol.
#pragma once

#include <QString>

namespace db::oracle {

// National-language settings of one connection (ALTER SESSION SET NLS_...).
struct NlsSettings {
    QString dateFormat = QStringLiteral("DD/MM/YYYY");
    QChar decimalChar = ',';
    QChar groupChar = '.';
    QString dateLanguage = QStringLiteral("PORTUGUESE");  // PORTUGUESE, SPANISH or ENGLISH
    QString currency = QStringLiteral("R$");               // NLS_CURRENCY: the L number format element
};

// ALTER SESSION SET setting = value: the NLS settings it changes, checked as Oracle checks them
// (ORA-12705 for a value it refuses, ORA-02248 for an unknown option). Throws EDatabaseError.
void AlterSession(NlsSettings& nls, const QString& setting, const QString& value);

} // namespace db::oracle
