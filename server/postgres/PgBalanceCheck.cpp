/*
 * Compares the stored balance tables with the figures they derive from and reports the rows that
 * disagree as text. The work is done in two queries: one sets the day totals against the journal,
 * the other sets the running balances against the day totals. Each returns just the differing
 * rows, capped at kShown, and Lines makes one string of each.
 */
#include "server/postgres/PgBalanceCheck.h"

#include "server/postgres/PgSchema.h"

#include "db/postgres/PgSession.h"

namespace server::postgres {

namespace {

// Enough lines to show what went wrong without flooding a log.
constexpr int kShown = 50;

// The first cell is the label the queries select, so it opens each line.
QStringList Lines(const db::postgres::PgResult& r)
{
    QStringList lines;
    for (int i = 0; i < r.Rows(); ++i) {
        QStringList cells;
        for (int c = 0; c < r.Columns(); ++c)
            cells << r.Text(i, c);
        lines << cells.join(QLatin1Char(' '));
    }
    return lines;
}

} // namespace

QStringList PgDayTotalsOffTheJournal(db::postgres::PgSession& s)
{
    // Items without a branch count under branch 0. A group with both sums at zero is dropped here
    // but not from the kept rows, so a stored total of 0 and 0 is listed as kept.
    const QString journal = QStringLiteral(
        "SELECT i.\"CODIGO_CONTA_CONTABIL\" conta, date_trunc('day', l.\"DATA\") dia, coalesce(i.\"ID_FILIAL\", 0) filial,"
        "       sum(CASE i.\"TIPO\" WHEN 'D' THEN i.\"VALOR\" ELSE 0 END) debito,"
        "       sum(CASE i.\"TIPO\" WHEN 'C' THEN i.\"VALOR\" ELSE 0 END) credito"
        "  FROM \"VORTA_FIS\".\"ITEM_LANCAMENTO_CONTABIL\" i"
        "  JOIN \"VORTA_FIS\".\"LANCAMENTO_CONTABIL\" l ON l.\"ID_LANCAMENTO_CONTABIL\" = i.\"ID_LANCAMENTO_CONTABIL\""
        " GROUP BY 1, 2, 3"
        " HAVING sum(CASE i.\"TIPO\" WHEN 'D' THEN i.\"VALOR\" ELSE 0 END) <> 0"
        "     OR sum(CASE i.\"TIPO\" WHEN 'C' THEN i.\"VALOR\" ELSE 0 END) <> 0");
    // The date is taken as stored while the journal's is cut to midnight, so a total matches only
    // when dated at midnight.
    const QString kept = QStringLiteral(
        "SELECT \"CODIGO_CONTA_CONTABIL\", \"DATA\", coalesce(\"ID_FILIAL\", 0), \"TOTAL_DEBITO\", \"TOTAL_CREDITO\""
        "  FROM \"VORTA_FIS\".\"SALDO_CONTA\"");
    // A row with a wrong amount appears twice: a debit of 100 stored as 90 gives a journal line
    // with 100 and a kept line with 90. The limit applies to each side, so up to 100 lines can
    // come back.
    return Lines(s.Exec(QStringLiteral(
        "WITH j AS (%1), k AS (%2)"
        " (SELECT 'journal:', * FROM (SELECT * FROM j EXCEPT SELECT * FROM k) x ORDER BY 2, 3, 4 LIMIT %3)"
        " UNION ALL"
        " (SELECT 'kept:', * FROM (SELECT * FROM k EXCEPT SELECT * FROM j) x ORDER BY 2, 3, 4 LIMIT %3)")
                            .arg(journal, kept).arg(kShown)));
}

// Day totals and stored balances go into one list; a balance row adds 0 to the sum and only
// carries its stored value. With 100.00 debit on one day and 30.00 credit on the next, 10000 and
// then 7000 cents are due, and a stored 7500 on the second day is listed as kept.
QStringList PgRunningBalancesOffTheDayTotals(db::postgres::PgSession& s)
{
    // Every running balance beside the day totals of its (account, branch): the sum over the
    // rows up to its day (its peers of the same day included) is what it must hold. A running
    // balance may stay on a day whose totals went back to zero.
    return Lines(s.Exec(QStringLiteral(
        "WITH u AS (SELECT \"CODIGO_CONTA_CONTABIL\" conta, coalesce(\"ID_FILIAL\", 0) filial, %1 dia,"
        "                  round((\"TOTAL_DEBITO\" - \"TOTAL_CREDITO\") * 100)::bigint centavos, NULL::bigint guardado, 1 tem_total"
        "             FROM \"VORTA_FIS\".\"SALDO_CONTA\""
        "           UNION ALL"
        "           SELECT \"CODIGO_CONTA_CONTABIL\", \"ID_FILIAL\", \"DIA\", 0, \"SALDO_CENTAVOS\", 0"
        "             FROM \"VORTA_FIS\".\"SALDO_CONTA_ACUMULADO\"),"
        "     r AS (SELECT conta, filial, dia, guardado, tem_total,"
        "                  sum(centavos) OVER (PARTITION BY conta, filial ORDER BY dia) devido,"
        "                  count(guardado) OVER (PARTITION BY conta, filial, dia) guardados"
        "             FROM u)"
        " SELECT CASE WHEN guardados = 0 THEN 'missing:' ELSE 'kept:' END, conta, filial, dia, guardado, devido FROM r"
        "  WHERE (guardado IS NOT NULL AND guardado <> devido) OR (tem_total = 1 AND guardados = 0)"
        "  ORDER BY 2, 3, 4 LIMIT %2")
                            .arg(PgJulianDay(QStringLiteral("\"DATA\"")))
                            .arg(kShown)));
}

QStringList PgBalancesOffTheJournal(db::postgres::PgSession& s)
{
    // The lists are independent: a wrong day total whose running balance agrees with it shows in
    // the first alone.
    return PgDayTotalsOffTheJournal(s) + PgRunningBalancesOffTheDayTotals(s);
}

} // namespace server::postgres
