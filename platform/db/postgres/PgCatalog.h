// The checker's catalog read from a PostgreSQL server: the tables and views of the application's
// schemas and of public, and the session's own temporary tables, each column with the Oracle type
// its PostgreSQL type stands for. Global temporary tables are kept as data in the run-time
// schema's ORA_CATALOG (the same entries as in a database file), from which every session builds
// its pg_temp copies.
#pragma once

#include "Application.h"
#include "PgDialect.h"
#include "PgSession.h"
#include "db/oracle/Catalog.h"

namespace db::postgres {

// The Oracle type a PostgreSQL column type (as format_type writes it) stands for:
// numeric(15,2) -> NUMBER(15,2), character varying(60) -> VARCHAR2(60), character(1) -> CHAR(1),
// timestamp(0) without time zone -> DATE, bytea -> BLOB, text -> CLOB.
QString OracleTypeOf(const QString& pgType);

// {"a","b"}: texts as a parameter of type text[] is written, each element quoted.
QByteArray TextArray(const QStringList& items);

class PgCatalog : public oracle::Catalog {
public:
    // `schemas`: those whose tables statements name as SCHEMA.TABLE.
    explicit PgCatalog(PgSession& session, QStringList schemas = ApplicationHooks::Global().schemas);

    // Creates ORA_CATALOG when missing and this user may (a user without the right reads the one
    // the database's owner made).
    void EnsureCatalogTable() override;

protected:
    std::vector<oracle::TableInfo> ListTables() override;
    void LoadColumns(oracle::TableInfo& t) override;
    bool ReadEntries(std::vector<Entry>& entries, QSet<QString>& permanent) override;
    void RunOne(const QString& sql) override;
    QString Location() const override;

private:
    PgResult Tables();  // name, view, temporary, oid

    PgSession& session_;
    QByteArray schemas_;  // an array of text, as PostgreSQL reads one
    QHash<QString, QString> oids_;  // name in capitals -> the relation's oid
};

} // namespace db::postgres
