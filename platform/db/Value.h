// Values that cross the database layer: field types as an Oracle client sees them and cell values.
#pragma once

#include "toolkit/DateTime.h"
#include "toolkit/Exceptions.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

namespace db {

// NUMBER -> Float, VARCHAR2/CHAR -> String, DATE -> DateTime, BLOB -> Blob.
enum class FieldType { Unknown, String, Float, Integer, DateTime, Blob };

QString FieldTypeName(FieldType type);  // "STRING", "FLOAT", "INTEGER", "DATETIME", "BLOB", "UNKNOWN"

// A date-time cell, kept apart from a plain float so that the two never mix.
struct DateValue {
    toolkit::TDateTime days = 0;
    bool operator==(const DateValue&) const = default;
};

// One cell or one parameter value. Text is never empty: the engine turns '' into NULL.
using Value = std::variant<std::monostate, int64_t, double, QString, QByteArray, DateValue>;

inline bool IsNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

// The forms a value's text takes where the kinds need one of their own: every place that shows
// values (fields, command-line output, test helpers) differs only in these. Integers are always
// in decimal.
struct ValueTextForms {
    QString null;
    std::function<QString(double)> real;
    std::function<QString(toolkit::TDateTime)> date;
    std::function<QString(const QByteArray&)> blob;
    std::function<QString(const QString&)> text;  // the text itself when unset
};
QString ValueText(const Value& value, const ValueTextForms& forms);

// A number, an integer or a date (its days) as a double; nothing for NULL, text and blobs.
std::optional<double> ValueNumber(const Value& value);

// Database errors carry the engine's message in the accounting database's words
// ("ORA-01722: invalid number", ...) and, as data for code that decides on them, its Oracle code
// and, from a server, the server's SQLSTATE. Code reads those, never the text (a server's language
// may differ).
class EDatabaseError : public toolkit::Exception {
public:
    // The Oracle code is the number of the message's leading "ORA-nnnnn:" (0 when it has none).
    explicit EDatabaseError(const QString& message, QString sqlState = {});

    int OraCode() const { return oraCode_; }
    const QString& SqlState() const { return sqlState_; }  // "42P01"; empty when no server said it

private:
    int oraCode_ = 0;
    QString sqlState_;
};

} // namespace db
