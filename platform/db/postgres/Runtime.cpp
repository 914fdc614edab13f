// Installs the run-time scripts (platform/db/postgres/runtime/*.sql, built into the library by
// cmake/EmbedText.cmake) in one transaction.
#include "Runtime.h"

#include "PgSession.h"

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
    // One transaction: a failing script leaves the previous run-time in place. The advisory lock
    // keeps two sessions from replacing the same functions at once (which PostgreSQL refuses);
    // function bodies are checked when they first run, so the scripts may call each other in
    // any order. Every role may use the schema and call the run-time's functions (a new function
    // may be called by PUBLIC, and a replaced one keeps its grants); the schema's other functions
    // (the logon's password check) keep theirs: nothing here grants on all of the schema.
    QString sql = QStringLiteral(
        "BEGIN;\n"
        "SELECT pg_advisory_xact_lock(7261, 1);\n"
        "SELECT set_config('check_function_bodies', 'off', true);\n") + RuntimeSchemaSql();
    for (size_t i = 0; i < kRuntimeScripts_count; ++i)
        sql += QString::fromUtf8(kRuntimeScripts[i].text) + QLatin1Char('\n');
    sql += QStringLiteral("COMMIT;\n");
    const bool ownTransaction = !session.InTransaction();
    if (!ownTransaction) {
        // inside the caller's transaction: its BEGIN and COMMIT stay the caller's
        sql.remove(0, sql.indexOf(QLatin1Char('\n')) + 1);
        sql.chop(QStringLiteral("COMMIT;\n").size());
    }
    try {
        session.Script(sql);
    } catch (...) {
        if (ownTransaction) {
            try {
                session.Script(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
        }
        throw;
    }
}

} // namespace db::postgres
