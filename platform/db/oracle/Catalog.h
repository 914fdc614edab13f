// What the checker knows of the database: its tables and views (the connection's temporary
// copies included) with their columns and Oracle types, cached until the schema changes. Each
// engine is a source of these facts: a subclass lists the tables, reads their columns and the
// catalog's entries, and runs the statements of the temporary copies, in the SQL of its Dialect.
// Views and global temporary tables also have an entry in the catalog table ORA_CATALOG: a view
// keeps the types of its columns there (an engine may not tell the type of a computed view
// column), a global temporary table its columns and keys (as data, see TemporaryTables.h), so
// that every connection creates its own temporary copy at open.
#pragma once

#include "Ast.h"
#include "Dialect.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <vector>

namespace db::oracle {

struct TableInfo {
    QString name;  // as stored ("LIVROS.EMPRESA")
    std::vector<ColumnDef> columns;
    bool view = false;
    bool temp = false;
};

// Oracle type of a declared column type ("NUMBER(15,2)" -> Number, "VARCHAR2(60)" -> Text
// with size 60, "DATE" -> Date, "BLOB" -> Blob).
ColumnDef ColumnFromDeclared(const QString& name, const QString& declared);

class Catalog {
public:
    static constexpr const char* kTable = "ORA_CATALOG";

    explicit Catalog(const Dialect& dialect) : dialect_(dialect) {}
    virtual ~Catalog() = default;
    Catalog(const Catalog&) = delete;
    Catalog& operator=(const Catalog&) = delete;

    // The SQL the translations of statements against this catalog are written in.
    const Dialect& dialect() const { return dialect_; }

    // The table or view of that name (compared without regard to case), or null.
    const TableInfo* Find(const QString& name);
    void Invalidate();

    // Creates ORA_CATALOG when missing.
    virtual void EnsureCatalogTable() = 0;
    // Creates this connection's temporary copy of every global temporary table it lacks, with
    // its indexes. An entry that is not a valid definition is refused (EDatabaseError).
    void CreateTemporaryTables();

    // The catalog itself and the engine's own tables: never written through the dialect.
    virtual bool IsEngineTable(const QString& name) const;

protected:
    struct Entry {
        QString name, kind, definition;
    };
    // The source: every table and view (a temporary table after the permanent one it hides),
    // the columns of one, the global temporary tables' entries with the names of the permanent
    // tables (false when there is no catalog table), a statement of the dialect, and the
    // database as messages name it.
    virtual std::vector<TableInfo> ListTables() = 0;
    virtual void LoadColumns(TableInfo& t) = 0;
    virtual bool ReadEntries(std::vector<Entry>& entries, QSet<QString>& permanent) = 0;
    virtual void RunOne(const QString& sql) = 0;
    virtual QString Location() const = 0;
    // Whether the listed tables and views hold one of that name (in capitals).
    bool Lists(const QString& upperName) const { return tables_.contains(upperName); }

private:
    void LoadNames();

    const Dialect& dialect_;
    bool loaded_ = false;
    QHash<QString, std::shared_ptr<TableInfo>> tables_;  // key: name in capitals
    QHash<QString, bool> columnsLoaded_;
};

} // namespace db::oracle
