// Installs the run-time scripts (platform/db/postgres/runtime/*.sql, built into the library by
// cmake/EmbedText.cmake) in one transaction.
#include "Runtime.h"

#include "PgSession.h"
#include "db/Identifiers.h"

#include <cstddef>

namespace db::postgres {

struct EmbeddedText {
    const char* name;
    const char* text;
};
extern const EmbeddedText kRuntimeScripts[];
extern const size_t kRuntimeScripts_count;

QString RuntimeSchemaSql()
{
    return QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1;\nGRANT USAGE ON SCHEMA %1 TO PUBLIC;\n")
        .arg(QLatin1String(kRuntimeSchema));
}

void EnsureRuntimeSchema(PgSession& session) { session.Script(RuntimeSchemaSql()); }

void InstallOracleRuntime(PgSession& session)
{
    // One transaction, or a savepoint of the caller's: a failing script leaves the previous
    // run-time in place. The advisory lock keeps two sessions from replacing the same functions
    // at once (which PostgreSQL refuses); function bodies are checked when they first run, so the
    // scripts may call each other in any order. Every role may use the schema and call the
    // run-time's functions (a new function may be called by PUBLIC, and a replaced one keeps its
    // grants); the schema's other functions (the logon's password check) keep theirs: nothing
    // here grants on all of the schema.
    QString sql = QStringLiteral(
        "SELECT pg_advisory_xact_lock(7261, 1);\n"
        "SELECT set_config('check_function_bodies', 'off', true);\n") + RuntimeSchemaSql();
    for (size_t i = 0; i < kRuntimeScripts_count; ++i)
        sql += QString::fromUtf8(kRuntimeScripts[i].text) + QLatin1Char('\n');
    PgAtomic atomic(session);
    session.Script(sql);
    atomic.Commit();
}

void GiveRuntimeTo(PgSession& session, const QString& owner)
{
    session.Exec(QStringLiteral(R"SQL(
DO $$
DECLARE
  owner text := %2;
  o record;
BEGIN
  EXECUTE format('ALTER SCHEMA %I OWNER TO %I', '%1', owner);
  FOR o IN SELECT p.oid::regprocedure AS name, p.prokind FROM pg_catalog.pg_proc p
           WHERE p.pronamespace = '%1'::regnamespace LOOP
    EXECUTE format('ALTER %s %s OWNER TO %I',
                   CASE o.prokind WHEN 'a' THEN 'AGGREGATE' WHEN 'p' THEN 'PROCEDURE' ELSE 'FUNCTION' END, o.name, owner);
  END LOOP;
  FOR o IN SELECT c.oid::regclass AS name, c.relkind FROM pg_catalog.pg_class c
           WHERE c.relnamespace = '%1'::regnamespace AND c.relkind IN ('r', 'p', 'v', 'm', 'S', 'c') LOOP
    EXECUTE format('ALTER %s %s OWNER TO %I',
                   CASE o.relkind WHEN 'c' THEN 'TYPE' WHEN 'S' THEN 'SEQUENCE' WHEN 'v' THEN 'VIEW'
                                  WHEN 'm' THEN 'MATERIALIZED VIEW' ELSE 'TABLE' END, o.name, owner);
  END LOOP;
  FOR o IN SELECT t.oid::regtype AS name, t.typtype FROM pg_catalog.pg_type t
           WHERE t.typnamespace = '%1'::regnamespace AND t.typtype IN ('d', 'e', 'r') LOOP
    EXECUTE format('ALTER %s %s OWNER TO %I', CASE o.typtype WHEN 'd' THEN 'DOMAIN' ELSE 'TYPE' END, o.name, owner);
  END LOOP;
END $$)SQL").arg(QLatin1String(kRuntimeSchema), SqlString(owner)));
}

} // namespace db::postgres
