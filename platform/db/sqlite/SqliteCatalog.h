// The checker's catalog read from a database file: the tables and views of the main and temp
// schemas (sqlite_schema, PRAGMA table_info), the types of view columns and the global temporary
// tables from ORA_CATALOG, and the connection's temporary copies made in SQLite's SQL.
#pragma once

#include "SqliteDialect.h"
#include "db/oracle/Catalog.h"

struct sqlite3;

namespace db::sqlite {

class SqliteCatalog : public oracle::Catalog {
public:
    explicit SqliteCatalog(sqlite3* db);

    // A read-only file simply has no catalog table of its own.
    void EnsureCatalogTable() override;
    // The catalog table and SQLite's own (sqlite_*).
    bool IsEngineTable(const QString& name) const override;

protected:
    std::vector<oracle::TableInfo> ListTables() override;
    void LoadColumns(oracle::TableInfo& t) override;
    bool ReadEntries(std::vector<Entry>& entries, QSet<QString>& permanent) override;
    void RunOne(const QString& sql) override;
    QString Location() const override;

private:
    sqlite3* db_;
};

} // namespace db::sqlite
