// Oracle's run-time functions on a PostgreSQL database: the schema vorta_ora with the ora_*
// functions the PostgreSQL dialect calls, with the names and meaning of the file engine's. Numbers are numeric, texts text, dates timestamp; every function that
// takes a value of any type has a numeric, a text and (where a date makes sense) a timestamp
// overload, and an untyped literal or NULL goes to the text one. '' is NULL in every text result.
// The session's NLS settings are the custom settings vorta.nls_date_format ('DD/MM/YYYY'),
// vorta.nls_numeric_characters (',.'), vorta.nls_date_language ('PORTUGUESE') and
// vorta.nls_currency ('R$'); errors are raised as "ORA-nnnnn: text", as the SQLite functions
// word them.
#pragma once

#include <QString>

namespace db::postgres {

class PgSession;

// The schema of the run-time functions and of the catalog's table: named here, created only by
// EnsureRuntimeSchema.
#define VORTA_PG_RUNTIME_SCHEMA "vorta_ora"
#define VORTA_PG_CATALOG_TABLE VORTA_PG_RUNTIME_SCHEMA ".\"ORA_CATALOG\""
inline constexpr const char* kRuntimeSchema = VORTA_PG_RUNTIME_SCHEMA;
inline constexpr const char* kCatalogTable = VORTA_PG_CATALOG_TABLE;

// The statements that create the run-time's schema when missing and let every role use it.
QString RuntimeSchemaSql();
// Runs them on the session. Throws EDatabaseError.
void EnsureRuntimeSchema(PgSession& session);

// Creates or replaces the schema vorta_ora and its functions in the session's database, and lets
// every role use them. Idempotent, and safe when several sessions install at once. Throws
// EDatabaseError.
void InstallOracleRuntime(PgSession& session);

// Makes `owner` the owner of the run-time's schema and of everything in it: what the installing
// superuser made (some of the functions only a superuser may create) then belongs to the role that
// owns the database. Needs a superuser session. Throws EDatabaseError.
void GiveRuntimeTo(PgSession& session, const QString& owner);

} // namespace db::postgres
