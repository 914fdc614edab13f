#include "SqliteCatalog.h"

#include "NativeStatement.h"
#include "db/Identifiers.h"
#include "db/oracle/TemporaryTables.h"

#include <sqlite3.h>

namespace db::sqlite {

using oracle::ColumnDef;
using oracle::ColumnFromDeclared;
using db::SqlIdentifier;
using db::SqlString;
using oracle::TableInfo;
using oracle::kTempIndexKind;
using oracle::kTempTableKind;

SqliteCatalog::SqliteCatalog(sqlite3* db) : Catalog(kSqliteDialect), db_(db) {}

// SQLite reserves the "sqlite_" prefix for its own tables, such as sqlite_sequence, so these count
// as engine tables besides those the base class knows.
bool SqliteCatalog::IsEngineTable(const QString& name) const
{
    return Catalog::IsEngineTable(name) || name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// A name present in both schemas is returned twice, told apart by temp. Columns stay empty here.
std::vector<TableInfo> SqliteCatalog::ListTables()
{
    std::vector<TableInfo> tables;
    for (const char* schema : {"main", "temp"}) {
        bool temp = schema[0] == 't';
        ForEachRow(db_,
                   QStringLiteral("SELECT name, type FROM %1.sqlite_schema WHERE type IN ('table','view')")
                       .arg(QLatin1String(schema)),
                   [&](const NativeStatement& st) {
                       TableInfo t;
                       t.name = st.Text(0);
                       t.view = st.Text(1) == QLatin1String("view");
                       t.temp = temp;
                       tables.push_back(std::move(t));
                   });
    }
    return tables;
}

// Clearing first makes a repeated load replace the columns instead of appending to them.
void SqliteCatalog::LoadColumns(TableInfo& t)
{
    t.columns.clear();
    ForEachRow(db_,
               QStringLiteral("PRAGMA %1.table_info(%2)")
                   .arg(t.temp ? QLatin1String("temp") : QLatin1String("main"), SqlIdentifier(t.name)),
               [&](const NativeStatement& st) { t.columns.push_back(ColumnFromDeclared(st.Text(1), st.Text(2))); });
    if (t.view && Lists(QString::fromLatin1(kTable))) {
        // types of computed columns, recorded when the view was created
        ForEachRow(db_,
                   QStringLiteral("SELECT DEFINITION FROM %1 WHERE NAME = %2 AND KIND = 'VIEW'")
                       .arg(QLatin1String(kTable), SqlString(t.name)),
                   [&](const NativeStatement& st) {
                       // The definition holds one type per line in column order. Blank lines are
                       // dropped before counting, so a column's type must never be blank.
                       const QStringList lines = st.Text(0).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                       for (int i = 0; i < lines.size() && i < int(t.columns.size()); ++i) {
                           ColumnDef c = ColumnFromDeclared(t.columns[i].name, lines[i]);
                           t.columns[i].type = c.type;
                           t.columns[i].size = c.size;
                       }
                   });
    }
}

void SqliteCatalog::EnsureCatalogTable()
{
    // sqlite3_errcode describes the latest call on the connection, so no other statement may run
    // before the handler reads it.
    try {
        RunNative(db_, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (NAME TEXT PRIMARY KEY, KIND TEXT NOT NULL, "
                                      "DEFINITION TEXT NOT NULL)")
                           .arg(QLatin1String(kTable)));
    } catch (const EDatabaseError&) {
        // a read-only database simply has no catalog of its own
        if (sqlite3_errcode(db_) != SQLITE_READONLY)
            throw;
    }
}

// The result tells whether the catalog table exists, not whether it has entries. Rows are appended
// to what the caller passes in.
bool SqliteCatalog::ReadEntries(std::vector<Entry>& entries, QSet<QString>& permanent)
{
    bool has = false;
    ForEachRow(db_, QStringLiteral("SELECT count(*) FROM main.sqlite_schema WHERE name = '%1'").arg(QLatin1String(kTable)),
               [&](const NativeStatement& st) { has = st.Int(0) > 0; });
    if (!has)
        return false;
    ForEachRow(db_,
               QStringLiteral("SELECT NAME, KIND, DEFINITION FROM %1 WHERE KIND IN (%2, %3) ORDER BY KIND")
                   .arg(QLatin1String(kTable), SqlString(QLatin1String(kTempTableKind)),
                        SqlString(QLatin1String(kTempIndexKind))),
               [&](const NativeStatement& st) { entries.push_back({st.Text(0), st.Text(1), st.Text(2)}); });
    // Without temporary definitions there is nothing to compare names with, so permanent is left
    // untouched.
    if (entries.empty())
        return true;
    // Names are collected in capitals, so lookups in the set must use capitals too.
    ForEachRow(db_, QStringLiteral("SELECT upper(name) FROM main.sqlite_schema WHERE type IN ('table', 'view')"),
               [&](const NativeStatement& st) { permanent.insert(st.Text(0)); });
    return true;
}

QString SqliteCatalog::Location() const
{
    // SQLite gives an empty name for an in-memory or temporary database, so the result can be
    // empty.
    return QString::fromUtf8(sqlite3_db_filename(db_, "main"));
}

void SqliteCatalog::RunOne(const QString& sql)
{
    NativeStatement(db_, sql).Run();
}

} // namespace db::sqlite
