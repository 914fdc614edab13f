// The accounting database's server routines (packages PKG_VORTA, PKG_ERRO, PKG_CONTA_CONTABIL,
// PKG_CONTABILIZACAO, PKG_INCONSISTENCIA_CONTABIL) and its logon and role checks, registered in
// the routine registry of the SQLite engine so that every connection opened afterwards has them.
#pragma once

struct sqlite3;

namespace server {

// Registers every routine and hook in db::sqlite::Registry::Global(), for the accounting
// databases the file driver opens, and the schemas and role check of the server driver
// (db::postgres::ApplicationHooks). Idempotent. Runs by itself when the library is loaded.
void RegisterRoutines();

// The file's schema is the accounting database's (its companies, chart of accounts and session
// tables are there).
bool IsAccountingDatabase(sqlite3* db);

} // namespace server
