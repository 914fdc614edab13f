// One Oracle-dialect statement turned into what the connection runs: SQLite statements with
// their bind names, the result columns with their Oracle types, or a session command.
#pragma once

#include "Ast.h"
#include "Catalog.h"
#include "db/Connection.h"

#include <QStringList>
#include <memory>

namespace db::sqlite {

struct Step {
    QString sql;         // SQLite SQL
    QByteArray utf8;     // the same, ready for sqlite3_prepare
    QStringList params;  // bind name of ?1, ?2, ... in capitals
};

struct Translation {
    Statement::Kind kind = Statement::Select;
    std::vector<Step> steps;
    std::vector<ColumnInfo> columns;  // Select
    bool changesSchema = false;
    QString setting, value;           // ALTER SESSION parameter/value; SET ROLE role/password
};

FieldType FieldTypeOf(Type t);

// Parses, checks and emits. Throws EDatabaseError with Oracle's message and the place.
std::shared_ptr<const Translation> Translate(const QString& sql, Catalog& catalog);

} // namespace db::sqlite
