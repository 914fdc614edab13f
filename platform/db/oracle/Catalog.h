// What the checker knows of the database: tables and views of the main and temp schemas with
// their columns and Oracle types, read from SQLite (sqlite_schema + PRAGMA table_info) and
// cached until the schema changes. Another engine is another source of the same facts: a
// subclass lists the tables, reads their columns and the catalog's entries, and runs the
// statements of the temporary copies, in the SQL of its Dialect. Views and global temporary tables also have an entry in
// the catalog table ORA_CATALOG: a view keeps the types of its columns there (SQLite cannot tell
// the type of a computed view column), a global temporary table its columns and keys (as data,
// see TemporaryTables.h), so that every connection creates its own temporary copy at open.
#pragma once

#include "Ast.h"
#include "Dialect.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <vector>

struct sqlite3;

namespace db::oracle {

struct TableInfo {
    QString name;  // as stored ("VORTA_FIS.EMPRESA")
    std::vector<ColumnDef> columns;
    bool view = false;
    bool temp = false;
};

// Oracle type of a declared SQLite column type ("NUMBER(15,2)" -> Number, "VARCHAR2(60)" -> Text
// with size 60, "DATE" -> Date, "BLOB" -> Blob).
ColumnDef ColumnFromDeclared(const QString& name, const QString& declared);

class Catalog {
public:
    static constexpr const char* kTable = "ORA_CATALOG";

    explicit Catalog(sqlite3* db) : db_(db) {}
    virtual ~Catalog() = default;
    Catalog(const Catalog&) = delete;
    Catalog& operator=(const Catalog&) = delete;

    // The SQL the translations of statements against this catalog are written in.
    const Dialect& dialect() const { return *dialect_; }

    // The table or view of that name (compared without regard to case), or null.
    const TableInfo* Find(const QString& name);
    void Invalidate();

    // Creates ORA_CATALOG when missing.
    virtual void EnsureCatalogTable();
    // Creates this connection's temporary copy of every global temporary table it lacks, with
    // its indexes. An entry that is not a valid definition is refused (EDatabaseError).
    void CreateTemporaryTables();

    // The catalog itself and SQLite's own tables: never written through the dialect.
    static bool IsEngineTable(const QString& name);

protected:
    explicit Catalog(const Dialect& dialect) : db_(nullptr), dialect_(&dialect) {}

    struct Entry {
        QString name, kind, definition;
    };
    // The source: every table and view (a temporary table after the permanent one it hides),
    // the columns of one, the global temporary tables' entries with the names of the permanent
    // tables (false when there is no catalog table), a statement of the dialect, and the
    // database as messages name it.
    virtual std::vector<TableInfo> ListTables();
    virtual void LoadColumns(TableInfo& t);
    virtual bool ReadEntries(std::vector<Entry>& entries, QSet<QString>& permanent);
    virtual void RunOne(const QString& sql);
    virtual QString Location() const;

private:
    void LoadNames();

    sqlite3* db_;
    const Dialect* dialect_ = &kSqliteDialect;
    bool loaded_ = false;
    QHash<QString, std::shared_ptr<TableInfo>> tables_;  // key: name in capitals
    QHash<QString, bool> columnsLoaded_;
};

// SQLite text of a quoted identifier: "name" with inner quotes doubled.
QString QuoteIdent(const QString& name);
// SQLite text of a string literal.
QString QuoteString(const QString& text);

} // namespace db::oracle
