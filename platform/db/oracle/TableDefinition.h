// A permanent table as data, for code that builds a database on any engine: the emitter writes it
// in its target's SQL (Emitter::CreateTable), so that a table is described once for every engine.
#pragma once

#include "TemporaryTables.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace db::oracle {

struct TableColumn {
    QString name;
    QString type;          // Oracle's (NUMBER(15,2), VARCHAR2(60), DATE...), or one every target declares as written
    QString defaultValue;  // a literal, or empty for none
    bool notNull = false;
    bool primaryKey = false;
    QString collation;     // the target's name of a collation, or empty
    QStringList checks;    // conditions in the target's SQL (names quoted)
    QString references;    // the table (SCHEMA.TABLE) whose key of one column, `referencedColumn`, the value is
    QString referencedColumn;
};

struct TableDefinition {
    QString name;  // SCHEMA.TABLE
    std::vector<TableColumn> columns;
    std::vector<TempKey> keys;  // PRIMARY KEY / UNIQUE of several columns
    QStringList checks;         // conditions on the row, in the target's SQL
    QString options;            // what the target writes after the column list, or empty
};

} // namespace db::oracle
