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

} // namespace db
