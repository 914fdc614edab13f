// SQLite as the emitter's target: Oracle's types are declared by their own names (SQLite keeps
// any declared type, and the catalog reads the Oracle type back from it), DATE values are text
// 'YYYY-MM-DD HH24:MI:SS', and Oracle's semantics come from the engine's ora_* functions, which
// it calls by their names.
#include "SqliteDialect.h"

namespace db::sqlite {

using namespace oracle;

namespace {

constexpr TypeName kTypes[] = {
    {"NUMBER", "NUMBER", true}, {"VARCHAR2", "VARCHAR2", true}, {"CHAR", "CHAR", true},
    {"DATE", "DATE", false},    {"BLOB", "BLOB", false},         {"CLOB", "CLOB", false},
};

constexpr Dialect SqliteDialect()
{
    Dialect d = kBaseDialect;
    d.name = "SQLite";
    d.types = kTypes;
    d.maxArguments = 100;  // SQLite takes at most 127

    d.dateLiteral = "%1";
    d.nullSafeEqual = "IS";
    d.dual = "(SELECT 'X' AS \"DUMMY\")";
    d.dualColumns = "'X' AS \"DUMMY\"";
    // OFFSET keeps SQLite from flattening the limited rows into the query around them, which
    // would let it pick the rows after sorting
    d.limit = " LIMIT %1 OFFSET 0";
    d.limitCount = "CAST(%1 AS INTEGER)";
    d.standApart = " LIMIT -1 OFFSET 0";
    d.rowIdText = "CAST(%1.rowid AS TEXT)";
    d.rowId = "%1.rowid";
    d.hierarchyQueue = true;
    d.hierarchyPlace = "row_number() OVER ()";
    // SQLite takes a range bounded by another table's column for 1/64 of the rows of its index
    // prefix whatever the data, and an automatic index for 20 rows a probe: past a few thousand
    // accounts it drops the classification's index for an automatic one on the company and
    // compares every account with every other. A prefix holds a handful of rows; said so, the
    // range stays on the index at any size (likelihood() changes no result).
    d.joinRangeBound = "likelihood(%1, 0.0001)";

    d.createTemporaryTable = "CREATE TEMP TABLE IF NOT EXISTS %1 (%2)";
    d.createTemporaryIndex = "CREATE %1INDEX IF NOT EXISTS temp.%2 ON %3 (%4)";
    d.dropObject = "DROP %1 %2.%3";
    d.mainSchema = "main";
    d.temporarySchema = "temp";

    d.rememberEntry = "INSERT OR REPLACE INTO %1 (NAME, KIND, DEFINITION) VALUES (%2, %3, %4)";
    d.forgetEntry = "DELETE FROM %1 WHERE NAME = %2";
    d.forgetEntryOfKind = "DELETE FROM %1 WHERE NAME = %2 AND KIND = %3";
    d.forgetIndexEntries = "DELETE FROM %1 WHERE KIND = %2 AND CASE WHEN json_valid(DEFINITION) "
                           "THEN json_extract(DEFINITION, '$.table') END = %3";
    return d;
}

static_assert(Complete(SqliteDialect()), "every clause of the SQLite dialect has its spelling");

} // namespace

const Dialect kSqliteDialect = SqliteDialect();

} // namespace db::sqlite
