// Whether the balance tables of a server's books agree with the journal: what the triggers must
// keep under any number of sessions, and what a bulk fill must give. A check for tests,
// benchmarks and maintenance; it reads the whole journal.
#pragma once

#include <QStringList>

namespace db::postgres {
class PgSession;
}

namespace server::postgres {

// The day totals (SALDO_CONTA) that differ from the sums of the journal's items per account,
// day and branch, both ways, one line each ("journal: ..." a sum the table lacks or has
// otherwise, "kept: ..." a row the journal does not give). Empty: they agree.
QStringList PgDayTotalsOffTheJournal(db::postgres::PgSession& s);

// The running balances (SALDO_CONTA_ACUMULADO) that differ from the sum of the day totals
// through their day, and the days with totals that have no running balance, one line each.
// Empty: they agree.
QStringList PgRunningBalancesOffTheDayTotals(db::postgres::PgSession& s);

// Both of the above.
QStringList PgBalancesOffTheJournal(db::postgres::PgSession& s);

} // namespace server::postgres
