/*
 * Turns cell values into text or numbers and builds the database error, whose Oracle code is
 * parsed from the message once, at construction, so that callers can decide on a number instead of
 * wording.
 */
#include "Value.h"

namespace db {

QString FieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::String: return QStringLiteral("STRING");
    case FieldType::Float: return QStringLiteral("FLOAT");
    case FieldType::Integer: return QStringLiteral("INTEGER");
    case FieldType::DateTime: return QStringLiteral("DATETIME");
    case FieldType::Blob: return QStringLiteral("BLOB");
    case FieldType::Unknown: break;
    }
    return QStringLiteral("UNKNOWN");
}

QString ValueText(const Value& value, const ValueTextForms& forms)
{
    // The real, date and blob forms are called without a check, so a caller must set each one
    // whose kind can occur: an unset std::function throws std::bad_function_call. Only text has a
    // fallback.
    return std::visit(
        [&forms](const auto& x) -> QString {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return forms.null;
            else if constexpr (std::is_same_v<T, int64_t>)
                return QString::number(x);
            else if constexpr (std::is_same_v<T, double>)
                return forms.real(x);
            else if constexpr (std::is_same_v<T, QString>)
                return forms.text ? forms.text(x) : x;
            else if constexpr (std::is_same_v<T, QByteArray>)
                return forms.blob(x);
            else
                return forms.date(x.days);
        },
        value);
}

std::optional<double> ValueNumber(const Value& value)
{
    if (const auto* d = std::get_if<double>(&value))
        return *d;
    // Integers beyond 2^53 in magnitude may be rounded here, as a double cannot hold them all
    // exactly.
    if (const auto* i = std::get_if<int64_t>(&value))
        return double(*i);
    if (const auto* date = std::get_if<DateValue>(&value))
        return date->days;
    return std::nullopt;
}

namespace {

int LeadingOraCode(const QString& message)
{
    // Ten characters are the shortest match: the prefix, five digits and the colon at index 9.
    // "ORA-01722:" gives 1722, while a code with fewer digits gives 0.
    if (message.size() < 10 || !message.startsWith(QLatin1String("ORA-")) || message[9] != u':')
        return 0;
    int code = 0;
    for (int i = 4; i < 9; ++i) {
        if (!message[i].isDigit())
            return 0;
        code = code * 10 + message[i].digitValue();
    }
    return code;
}

} // namespace

EDatabaseError::EDatabaseError(const QString& message, QString sqlState)
    : toolkit::Exception(message), oraCode_(LeadingOraCode(message)), sqlState_(std::move(sqlState))
{
}

} // namespace db
