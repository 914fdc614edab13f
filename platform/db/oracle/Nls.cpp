/*
 * Applies one ALTER SESSION option to a connection's settings. Each check comes before the
 * assignment, so a refused value throws and leaves the settings as they were. Option names are
 * compared in capitals, and a date format is stored without a check.
 */
#include "Nls.h"

#include "db/Value.h"

namespace db::oracle {

void AlterSession(NlsSettings& nls, const QString& setting, const QString& value)
{
    if (setting == QLatin1String("NLS_DATE_FORMAT")) {
        nls.dateFormat = value;
    } else if (setting == QLatin1String("NLS_NUMERIC_CHARACTERS")) {
        // Takes exactly two different characters, neither a digit: the decimal one first, then the
        // group one, so ",." writes 1.234,56.
        if (value.size() != 2 || value[0] == value[1] || value[0].isDigit() || value[1].isDigit())
            throw EDatabaseError(QStringLiteral("ORA-12705: invalid NLS_NUMERIC_CHARACTERS: %1").arg(value));
        nls.decimalChar = value[0];
        nls.groupChar = value[1];
    } else if (setting == QLatin1String("NLS_DATE_LANGUAGE") || setting == QLatin1String("NLS_LANGUAGE")) {
        // Regional names fold into the three languages kept in NlsSettings, in whatever case they
        // are written.
        QString lang = value.toUpper();
        if (lang == QLatin1String("PORTUGUESE") || lang == QLatin1String("BRAZILIAN PORTUGUESE"))
            nls.dateLanguage = QStringLiteral("PORTUGUESE");
        else if (lang == QLatin1String("SPANISH") || lang == QLatin1String("LATIN AMERICAN SPANISH"))
            nls.dateLanguage = QStringLiteral("SPANISH");
        else if (lang == QLatin1String("ENGLISH") || lang == QLatin1String("AMERICAN"))
            nls.dateLanguage = QStringLiteral("ENGLISH");
        else
            throw EDatabaseError(QStringLiteral("ORA-12705: Cannot access NLS data files or invalid environment "
                                                "specified: %1").arg(value));
    } else if (setting == QLatin1String("NLS_CURRENCY")) {
        if (value.isEmpty() || value.size() > 10)
            throw EDatabaseError(QStringLiteral("ORA-12705: invalid NLS_CURRENCY: %1").arg(value));
        nls.currency = value;
    } else if (!setting.startsWith(QLatin1String("NLS_")) && setting != QLatin1String("CURRENT_SCHEMA") &&
               setting != QLatin1String("OPTIMIZER_MODE")) {
        // CURRENT_SCHEMA and OPTIMIZER_MODE are accepted without effect, so only other names
        // lacking the NLS_ prefix end here.
        throw EDatabaseError(QStringLiteral("ORA-02248: invalid option for ALTER SESSION: %1").arg(setting));
    }
    // other NLS parameters (territory, sort) have no effect on this engine
}

} // namespace db::oracle
