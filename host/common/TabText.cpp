#include "TabText.h"

#include "db/sqlite/SqliteDriver.h"

#include <charconv>

namespace tabtext {

namespace {

// Shortest text that reads back to the same double, "." as separator, no grouping.
QString FloatText(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc())
        return QString::number(value, 'g', 17);
    return QString::fromLatin1(buffer, int(end - buffer));
}

} // namespace

QString Escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\t')
            out += QLatin1String("\\t");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\\')
            out += QLatin1String("\\\\");
        else
            out += c;
    }
    return out;
}

QString Cell(const db::Value& value)
{
    static const db::ValueTextForms forms{
        {},
        FloatText,
        [](toolkit::TDateTime x) { return db::sqlite::CanonicalDate(x); },
        [](const QByteArray& x) { return QStringLiteral("0x") + QString::fromLatin1(x.toHex()); },
        Escaped,
    };
    return db::ValueText(value, forms);
}

QString Line(const QStringList& cells) { return cells.join(QLatin1Char('\t')) + QLatin1Char('\n'); }

} // namespace tabtext
