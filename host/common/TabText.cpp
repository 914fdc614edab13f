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
    return std::visit(
        [](const auto& x) -> QString {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, int64_t>)
                return QString::number(x);
            else if constexpr (std::is_same_v<T, double>)
                return FloatText(x);
            else if constexpr (std::is_same_v<T, QString>)
                return Escaped(x);
            else if constexpr (std::is_same_v<T, QByteArray>)
                return QStringLiteral("0x") + QString::fromLatin1(x.toHex());
            else
                return db::sqlite::CanonicalDate(x.days);
        },
        value);
}

QString Line(const QStringList& cells) { return cells.join(QLatin1Char('\t')) + QLatin1Char('\n'); }

} // namespace tabtext
