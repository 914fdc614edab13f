#include "TabText.h"

#include "db/CanonicalDate.h"

#include <charconv>
#include <cmath>

namespace tabtext {

namespace {

template <class Number>
void AppendNumber(QByteArray& out, Number value)
{
    char buffer[64];  // room for any integer and for the shortest form of any double
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr - buffer);
}

// The shortest text that reads back to the same double, in plain decimals for the magnitudes of
// amounts (200000, not 2e+05) and in exponent form beyond them.
void AppendDouble(QByteArray& out, double value)
{
    const double magnitude = std::fabs(value);
    if (magnitude < 1e-6 || magnitude >= 1e15) {
        AppendNumber(out, value);
        return;
    }
    char buffer[64];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr - buffer);
}

} // namespace

void AppendEscaped(QByteArray& out, QStringView text)
{
    // Tab, newline and backslash are single bytes in UTF-8 and appear in no other character's
    // encoding, so the escapes can be made on the encoded text.
    const QByteArray utf8 = text.toUtf8();
    qsizetype from = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c != '\t' && c != '\n' && c != '\\')
            continue;
        out.append(utf8.constData() + from, i - from);
        out.append(c == '\t' ? "\\t" : c == '\n' ? "\\n" : "\\\\", 2);
        from = i + 1;
    }
    out.append(utf8.constData() + from, utf8.size() - from);
}

void AppendCell(QByteArray& out, const db::Value& value)
{
    std::visit(
        [&out](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return;
            else if constexpr (std::is_same_v<T, int64_t>)
                AppendNumber(out, x);
            else if constexpr (std::is_same_v<T, double>) {
                // Shortest text that reads back to the same double, "." as separator, no grouping.
                if (x == 0)
                    out.append('0');
                else
                    AppendDouble(out, x);
            } else if constexpr (std::is_same_v<T, QString>)
                AppendEscaped(out, x);
            else if constexpr (std::is_same_v<T, QByteArray>)
                out.append("0x").append(x.toHex());
            else
                out.append(db::CanonicalDate(x.days).toUtf8());
        },
        value);
}

QString Escaped(const QString& text)
{
    QByteArray out;
    AppendEscaped(out, text);
    return QString::fromUtf8(out);
}

QString Cell(const db::Value& value)
{
    QByteArray out;
    AppendCell(out, value);
    return QString::fromUtf8(out);
}

QString Line(const QStringList& cells) { return cells.join(QLatin1Char('\t')) + QLatin1Char('\n'); }

} // namespace tabtext
