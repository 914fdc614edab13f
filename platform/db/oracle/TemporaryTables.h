// Global temporary tables as the catalog keeps them: plain data (names, column types, keys,
// indexes) from which every connection builds its own private copy (the emitter writes it, see
// Emitter::CopyOf). Nothing read from the file is ever run as SQL: each name is quoted, each type
// and default is checked against what the translator itself writes, and anything else is refused.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace db::oracle {

struct TempColumn {
    QString name;
    QString type;          // NUMBER, NUMBER(15,2), VARCHAR2(60), CHAR(1), DATE, BLOB, CLOB
    QString defaultValue;  // a literal (number, 'text', NULL) or empty for none
    bool notNull = false;
    bool primaryKey = false;
};

struct TempKey {
    bool primary = false;  // else UNIQUE
    QStringList columns;
};

struct TempTable {
    QString name;
    std::vector<TempColumn> columns;
    std::vector<TempKey> keys;
};

struct TempIndex {
    QString name;
    QString table;
    bool unique = false;
    QStringList columns;
};

// Catalog kinds of the two entries.
inline constexpr const char* kTempTableKind = "GTT";
inline constexpr const char* kTempIndexKind = "GTT INDEX";

// The catalog text of an entry.
QString DefinitionOf(const TempTable& table);
QString DefinitionOf(const TempIndex& index);

// Reads an entry back; empty when it is not such a definition of a table of that name.
std::optional<TempTable> ReadTempTable(const QString& name, const QString& definition);
std::optional<TempIndex> ReadTempIndex(const QString& name, const QString& definition);

// What a column type and a default may be.
bool IsColumnType(const QString& type);
bool IsDefaultLiteral(const QString& literal);

} // namespace db::oracle
