// Values that cross the database layer: field types as an Oracle client sees them and cell values.
#pragma once

#include "toolkit/DateTime.h"
#include "toolkit/Exceptions.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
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

// Database errors carry the engine's message ("ORA-01722: invalid number", ...).
class EDatabaseError : public toolkit::Exception {
public:
    using toolkit::Exception::Exception;
};

} // namespace db
