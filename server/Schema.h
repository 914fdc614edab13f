// The accounting database's objects in one SQLite file: tables named "SCHEMA.TABLE", the view of
// the companies a user may see, and the triggers that keep the account totals equal to the journal.
#pragma once

struct sqlite3;

namespace server {

// Creates every table, index, view and trigger (in one transaction). Throws db::EDatabaseError.
void CreateSchema(sqlite3* db);

// The pieces of CreateSchema, for bulk loaders that fill the journal before indexing it and
// before the triggers exist.
void CreateTables(sqlite3* db);
void CreateIndexes(sqlite3* db);
void CreateTriggers(sqlite3* db);
void DropTriggers(sqlite3* db);

// Recomputes VORTA_FIS.SALDO_CONTA and the running balances from the journal, set-based. Drops
// and recreates the triggers around the work; run inside the caller's transaction.
void RebuildBalances(sqlite3* db);

} // namespace server
