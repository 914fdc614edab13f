#include "PgCatalog.h"

#include "Runtime.h"
#include "db/oracle/TemporaryTables.h"

#include <QRegularExpression>

namespace db::postgres {

namespace {

// Every table and view the checker may name: "SCHEMA.TABLE" for the schemas of the application,
// the bare name for public and for the session's own temporary tables (listed last: they hide a
// permanent table of the same name).
const char* const kTables =
    "SELECT CASE WHEN c.relpersistence = 't' OR n.nspname = 'public' THEN c.relname "
    "ELSE n.nspname || '.' || c.relname END, c.relkind IN ('v', 'm'), c.relpersistence = 't', c.oid::text "
    "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
    "WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') "
    "AND (n.nspname = ANY ($1::text[]) OR n.oid = pg_my_temp_schema()) "
    "ORDER BY c.relpersistence = 't', 1";

} // namespace

QByteArray TextArray(const QStringList& items)
{
    QStringList quoted;
    for (QString item : items)
        quoted << QLatin1Char('"') + item.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\"")) + QLatin1Char('"');
    return (QLatin1Char('{') + quoted.join(QLatin1Char(',')) + QLatin1Char('}')).toUtf8();
}

QString OracleTypeOf(const QString& pgType)
{
    static const QRegularExpression args(QStringLiteral("\\(([0-9, ]+)\\)"));
    const QString t = pgType.trimmed().toLower();
    const QRegularExpressionMatch m = args.match(t);
    const QString a = m.hasMatch() ? QLatin1Char('(') + QString(m.captured(1)).remove(QLatin1Char(' ')) + QLatin1Char(')')
                                   : QString();
    if (t.startsWith(QLatin1String("numeric")))
        return QStringLiteral("NUMBER") + a;
    if (t.startsWith(QLatin1String("character varying")) || t.startsWith(QLatin1String("varchar")))
        return QStringLiteral("VARCHAR2") + a;
    if (t.startsWith(QLatin1String("character")) || t.startsWith(QLatin1String("bpchar")))
        return QStringLiteral("CHAR") + a;
    if (t.startsWith(QLatin1String("timestamp")) || t == QLatin1String("date"))
        return QStringLiteral("DATE");
    if (t == QLatin1String("bytea"))
        return QStringLiteral("BLOB");
    if (t == QLatin1String("text"))
        return QStringLiteral("CLOB");
    if (t == QLatin1String("integer") || t == QLatin1String("bigint") || t == QLatin1String("smallint") ||
        t == QLatin1String("real") || t == QLatin1String("double precision") || t == QLatin1String("boolean"))
        return QStringLiteral("NUMBER");
    return QStringLiteral("VARCHAR2");
}

PgCatalog::PgCatalog(PgSession& session, QStringList schemas) : Catalog(kPostgresDialect), session_(session)
{
    schemas << QStringLiteral("public");
    schemas_ = TextArray(schemas);
}

PgResult PgCatalog::Tables() { return session_.Exec(QString::fromLatin1(kTables), {PgParam{schemas_, kPgText}}); }

void PgCatalog::EnsureCatalogTable()
{
    if (session_.Scalar(QStringLiteral("SELECT to_regclass('%1')::text").arg(QLatin1String(kCatalogTable))))
        return;
    // Inside a caller's transaction this is a savepoint of it: neither its work nor its role
    // (SET LOCAL) ends here, and a failure here undoes only what was tried here.
    PgAtomic atomic(session_);
    try {
        // only names of tables, their columns and keys: every user reads it to make its copies
        session_.Script(QStringLiteral("%2CREATE TABLE IF NOT EXISTS %1 (\"NAME\" text PRIMARY KEY, \"KIND\" text NOT NULL, "
                                       "\"DEFINITION\" text NOT NULL); GRANT SELECT ON %1 TO PUBLIC")
                            .arg(QLatin1String(kCatalogTable), RuntimeSchemaSql()));
        atomic.Commit();
    } catch (const EDatabaseError&) {
        // a user who may not create it works without global temporary tables of its own
    }
}

std::vector<oracle::TableInfo> PgCatalog::ListTables()
{
    std::vector<oracle::TableInfo> tables;
    oids_.clear();
    PgResult r = Tables();
    for (int i = 0; i < r.Rows(); ++i) {
        oracle::TableInfo t;
        t.name = r.Text(i, 0);
        t.view = r.Text(i, 1) == QLatin1String("t");
        t.temp = r.Text(i, 2) == QLatin1String("t");
        oids_.insert(t.name.toUpper(), r.Text(i, 3));
        tables.push_back(std::move(t));
    }
    return tables;
}

void PgCatalog::LoadColumns(oracle::TableInfo& t)
{
    t.columns.clear();
    const QString oid = oids_.value(t.name.toUpper());
    if (oid.isEmpty())
        return;
    PgResult r = session_.Exec(QStringLiteral("SELECT attname, format_type(atttypid, atttypmod) FROM pg_attribute "
                                              "WHERE attrelid = $1::oid AND attnum > 0 AND NOT attisdropped ORDER BY attnum"),
                               {PgParam{oid.toUtf8(), kPgText}});
    for (int i = 0; i < r.Rows(); ++i)
        t.columns.push_back(oracle::ColumnFromDeclared(r.Text(i, 0), OracleTypeOf(r.Text(i, 1))));
}

bool PgCatalog::ReadEntries(std::vector<Entry>& entries, QSet<QString>& permanent)
{
    if (!session_.Scalar(QStringLiteral("SELECT to_regclass('%1')::text").arg(QLatin1String(kCatalogTable))))
        return false;
    PgResult r = session_.Exec(QStringLiteral("SELECT \"NAME\", \"KIND\", \"DEFINITION\" FROM %1 WHERE \"KIND\" IN ($1, $2) "
                                              "ORDER BY \"KIND\"")
                                   .arg(QLatin1String(kCatalogTable)),
                               {PgParam{QByteArray(oracle::kTempTableKind), kPgText},
                                PgParam{QByteArray(oracle::kTempIndexKind), kPgText}});
    for (int i = 0; i < r.Rows(); ++i)
        entries.push_back({r.Text(i, 0), r.Text(i, 1), r.Text(i, 2)});
    if (entries.empty())
        return true;
    PgResult tables = Tables();
    for (int i = 0; i < tables.Rows(); ++i)
        if (tables.Text(i, 2) != QLatin1String("t"))
            permanent.insert(tables.Text(i, 0).toUpper());
    return true;
}

void PgCatalog::RunOne(const QString& sql)
{
    session_.Script(sql);  // a table's copy is two statements
}

QString PgCatalog::Location() const
{
    return session_.Info().database;
}

} // namespace db::postgres
