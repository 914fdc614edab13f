// The accounting database's objects on a PostgreSQL server: the schemas VORTA and VORTA_FIS with
// their tables (names and columns in capitals, quoted), the view of the companies the session's
// user may see, and the triggers that keep the account totals and the running balances equal to
// the journal under many sessions posting at once.
#pragma once

#include <QString>

namespace db::postgres {
class PgSession;
}

namespace server::postgres {

using db::postgres::PgSession;

// Creates the schemas (owned by `owner`, a role that exists), every table, the view, the
// indexes, the keys and the triggers. Run by a superuser or the owner. Throws db::EDatabaseError.
void CreatePgSchema(PgSession& s, const QString& owner);

// The pieces of CreatePgSchema, for bulk loaders: tables first (without the journal's keys to
// its entries), then the data, then RebuildPgBalances (which creates the triggers), then
// CreatePgIndexes (indexes and the journal's keys, checked once over the loaded rows).
void CreatePgTables(PgSession& s, const QString& owner);
void CreatePgIndexes(PgSession& s);
void CreatePgTriggers(PgSession& s);

// Recomputes SALDO_CONTA and the running balances from the journal, set-based, with the
// balance triggers held off meanwhile (created when missing). Run inside a transaction.
void RebuildPgBalances(PgSession& s);

// The day's Julian day number as SALDO_CONTA_ACUMULADO keeps it, of a timestamp expression.
QString PgJulianDay(const QString& timestampExpr);

} // namespace server::postgres
