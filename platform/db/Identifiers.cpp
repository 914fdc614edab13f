/*
 * Wraps names and texts in quotes for use in SQL, either refusing characters that do not fit or
 * doubling the quotes inside.
 */
#include "Identifiers.h"

#include "Value.h"

namespace db {

QString QuoteIdentifier(const QString& text)
{
    for (QChar c : text)
        if (c == u'"' || c == u'\n' || c == u'\r' || c == QChar(0))
            throw EDatabaseError(QStringLiteral("ORA-01741: illegal zero-length identifier or character not allowed in a quoted identifier"));
    if (text.isEmpty())
        throw EDatabaseError(QStringLiteral("ORA-01741: illegal zero-length identifier"));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString SqlIdentifier(const QString& name)
{
    QString s = name;
    // A name a"b is written as "a""b".
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString SqlString(const QString& text)
{
    QString s = text;
    // The text it's is written as 'it''s', so the inner quote does not end the literal.
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

} // namespace db
