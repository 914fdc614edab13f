/*
 * Creates the accounting schema in an SQLite file and keeps two layers of derived totals up to
 * date with triggers. A change to an item or to an entry's day is posted to SALDO_CONTA, the
 * totals per account, day and branch; a change there fires further triggers that shift
 * SALDO_CONTA_ACUMULADO, the running balances in cents. The trigger text is put together from
 * templates in which $R, $S and $DAY are replaced. Tables must exist before indexes and triggers,
 * and since triggers see only later changes, a journal filled without them needs RebuildBalances.
 */
#include "server/Schema.h"

#include "server/SessionTables.h"
#include "server/Sql.h"
#include "server/Tables.h"

#include "db/sqlite/SqliteDriver.h"

namespace server {

namespace {

// What the file has of its own: the view of the companies the connection's user may see.
const char* const kViews = R"SQL(
CREATE VIEW "VORTA.EMPRESAS_PERMITIDAS" AS
  SELECT CODIGO_EMPRESA FROM "VORTA.USUARIO_EMPRESA" WHERE upper(USUARIO) = ora_user();

PRAGMA user_version = 1;
)SQL";

// The day of an entry as SALDO_CONTA keeps it.
#define DAY_OF(expr) "substr(" expr ", 1, 10) || ' 00:00:00'"
// Amounts may be stored as floating point, so each is turned into whole cents before it is added.
// The round matters: 19.99 * 100 gives 1998.9999999999998, which the cast alone would cut to 1998
// instead of 1999.
#define CENTS(expr) "CAST(round((" expr ") * 100) AS INTEGER)"
// Null once the entry is gone, and then the comparison with DATA matches no row.
#define ENTRY_DAY(id) "(SELECT " DAY_OF("L.DATA") " FROM \"VORTA_FIS.LANCAMENTO_CONTABIL\" L WHERE L.ID_LANCAMENTO_CONTABIL = " id ")"

// Adds an item row (NEW or OLD, sign +1 or -1) to the day totals.
QString PostItem(const char* row, const char* sign)
{
    // An existing key takes the signed amounts on top of its totals, a new one starts with them; a
    // null branch counts as 0. The DELETE then drops a row that has come to nothing: a debit of
    // 50.00 posted and removed again gives 50.00 - 50.00 = 0, and the row goes.
    const QString r = QString::fromLatin1(row);
    const QString s = QString::fromLatin1(sign);
    QString sql = QStringLiteral(
        "INSERT INTO \"VORTA_FIS.SALDO_CONTA\" (CODIGO_CONTA_CONTABIL, DATA, ID_FILIAL, TOTAL_DEBITO, TOTAL_CREDITO)\n"
        "  SELECT $R.CODIGO_CONTA_CONTABIL, " DAY_OF("L.DATA") ", ifnull($R.ID_FILIAL, 0),\n"
        "         $S * CASE $R.TIPO WHEN 'D' THEN " CENTS("$R.VALOR") " ELSE 0 END / 100.0,\n"
        "         $S * CASE $R.TIPO WHEN 'C' THEN " CENTS("$R.VALOR") " ELSE 0 END / 100.0\n"
        "  FROM \"VORTA_FIS.LANCAMENTO_CONTABIL\" L WHERE L.ID_LANCAMENTO_CONTABIL = $R.ID_LANCAMENTO_CONTABIL\n"
        "  ON CONFLICT (CODIGO_CONTA_CONTABIL, DATA, ID_FILIAL) DO UPDATE SET\n"
        "    TOTAL_DEBITO = (" CENTS("TOTAL_DEBITO") " + " CENTS("excluded.TOTAL_DEBITO") ") / 100.0,\n"
        "    TOTAL_CREDITO = (" CENTS("TOTAL_CREDITO") " + " CENTS("excluded.TOTAL_CREDITO") ") / 100.0;\n"
        "DELETE FROM \"VORTA_FIS.SALDO_CONTA\" WHERE CODIGO_CONTA_CONTABIL = $R.CODIGO_CONTA_CONTABIL\n"
        "  AND ID_FILIAL = ifnull($R.ID_FILIAL, 0) AND DATA = " ENTRY_DAY("$R.ID_LANCAMENTO_CONTABIL") "\n"
        "  AND TOTAL_DEBITO = 0 AND TOTAL_CREDITO = 0;\n");
    return sql.replace(QStringLiteral("$R"), r).replace(QStringLiteral("$S"), s);
}

// Moves all items of an entry from its old day (sign -1) or to its new day (sign +1).
QString PostEntry(const char* dayExpr, const char* sign)
{
    // The items are grouped first because several may share an account and branch.
    // NEW.ID_LANCAMENTO_CONTABIL serves for both days, as the id cannot change while the entry has
    // items. The DELETE clears the rows of this day that the move has emptied.
    QString sql = QStringLiteral(
        "INSERT INTO \"VORTA_FIS.SALDO_CONTA\" (CODIGO_CONTA_CONTABIL, DATA, ID_FILIAL, TOTAL_DEBITO, TOTAL_CREDITO)\n"
        "  SELECT I.CODIGO_CONTA_CONTABIL, $DAY, ifnull(I.ID_FILIAL, 0),\n"
        "         $S * sum(CASE I.TIPO WHEN 'D' THEN " CENTS("I.VALOR") " ELSE 0 END) / 100.0,\n"
        "         $S * sum(CASE I.TIPO WHEN 'C' THEN " CENTS("I.VALOR") " ELSE 0 END) / 100.0\n"
        "  FROM \"VORTA_FIS.ITEM_LANCAMENTO_CONTABIL\" I WHERE I.ID_LANCAMENTO_CONTABIL = NEW.ID_LANCAMENTO_CONTABIL\n"
        "  GROUP BY I.CODIGO_CONTA_CONTABIL, ifnull(I.ID_FILIAL, 0)\n"
        "  ON CONFLICT (CODIGO_CONTA_CONTABIL, DATA, ID_FILIAL) DO UPDATE SET\n"
        "    TOTAL_DEBITO = (" CENTS("TOTAL_DEBITO") " + " CENTS("excluded.TOTAL_DEBITO") ") / 100.0,\n"
        "    TOTAL_CREDITO = (" CENTS("TOTAL_CREDITO") " + " CENTS("excluded.TOTAL_CREDITO") ") / 100.0;\n"
        "DELETE FROM \"VORTA_FIS.SALDO_CONTA\" WHERE DATA = $DAY AND TOTAL_DEBITO = 0 AND TOTAL_CREDITO = 0\n"
        "  AND CODIGO_CONTA_CONTABIL IN (SELECT CODIGO_CONTA_CONTABIL FROM \"VORTA_FIS.ITEM_LANCAMENTO_CONTABIL\"\n"
        "                                WHERE ID_LANCAMENTO_CONTABIL = NEW.ID_LANCAMENTO_CONTABIL);\n");
    return sql.replace(QStringLiteral("$DAY"), QString::fromLatin1(dayExpr)).replace(QStringLiteral("$S"), QString::fromLatin1(sign));
}

// SQLite's Julian days begin at noon, so midnight of 2000-01-01 is 2451544.5; adding 0.5 gives the
// whole number 2451545 for that day.
#define JULIAN_DAY(expr) "CAST(julianday(substr(" expr ", 1, 10)) + 0.5 AS INTEGER)"

// Applies a day-total row (NEW or OLD, sign) to the running balances.
QString RunBalance(const char* row, const char* sign)
{
    // The order of the two statements matters. The INSERT opens a row for the day, if there is
    // none, with the last earlier balance or 0; the UPDATE then shifts that day and all later
    // ones. With balances of 100 on day 10 and 150 on day 20, a debit of 30 cents on day 15 opens
    // 100 there, then gives 130 and 180.
    QString sql = QStringLiteral(
        "INSERT INTO \"VORTA_FIS.SALDO_CONTA_ACUMULADO\" (CODIGO_CONTA_CONTABIL, ID_FILIAL, DIA, SALDO_CENTAVOS)\n"
        "  SELECT $R.CODIGO_CONTA_CONTABIL, ifnull($R.ID_FILIAL, 0), " JULIAN_DAY("$R.DATA") ",\n"
        "         ifnull((SELECT A.SALDO_CENTAVOS FROM \"VORTA_FIS.SALDO_CONTA_ACUMULADO\" A\n"
        "                 WHERE A.CODIGO_CONTA_CONTABIL = $R.CODIGO_CONTA_CONTABIL AND A.ID_FILIAL = ifnull($R.ID_FILIAL, 0)\n"
        "                   AND A.DIA < " JULIAN_DAY("$R.DATA") " ORDER BY A.DIA DESC LIMIT 1), 0)\n"
        "  WHERE NOT EXISTS (SELECT 1 FROM \"VORTA_FIS.SALDO_CONTA_ACUMULADO\" A\n"
        "                    WHERE A.CODIGO_CONTA_CONTABIL = $R.CODIGO_CONTA_CONTABIL AND A.ID_FILIAL = ifnull($R.ID_FILIAL, 0)\n"
        "                      AND A.DIA = " JULIAN_DAY("$R.DATA") ");\n"
        "UPDATE \"VORTA_FIS.SALDO_CONTA_ACUMULADO\"\n"
        "  SET SALDO_CENTAVOS = SALDO_CENTAVOS + $S * (" CENTS("$R.TOTAL_DEBITO") " - " CENTS("$R.TOTAL_CREDITO") ")\n"
        "  WHERE CODIGO_CONTA_CONTABIL = $R.CODIGO_CONTA_CONTABIL AND ID_FILIAL = ifnull($R.ID_FILIAL, 0)\n"
        "    AND DIA >= " JULIAN_DAY("$R.DATA") ";\n");
    return sql.replace(QStringLiteral("$R"), QString::fromLatin1(row)).replace(QStringLiteral("$S"), QString::fromLatin1(sign));
}

QString Triggers()
{
    const QString item = QStringLiteral("\"VORTA_FIS.ITEM_LANCAMENTO_CONTABIL\"");
    const QString entry = QStringLiteral("\"VORTA_FIS.LANCAMENTO_CONTABIL\"");
    const QString totals = QStringLiteral("\"VORTA_FIS.SALDO_CONTA\"");
    // The item table declares no reference to the entry, so two triggers do that check and fail
    // with the Oracle error text.
    const QString parentMissing = QStringLiteral(
        "SELECT RAISE(ABORT, 'ORA-02291: integrity constraint (VORTA_FIS.FK_ITEM_LANCAMENTO) violated - parent key not found')");
    QString sql;
    sql += QStringLiteral("CREATE TRIGGER \"VORTA_FIS.ITEM_LANCAMENTO_BI\" BEFORE INSERT ON %1\n"
                          "WHEN NOT EXISTS (SELECT 1 FROM %2 WHERE ID_LANCAMENTO_CONTABIL = NEW.ID_LANCAMENTO_CONTABIL)\n"
                          "BEGIN %3; END;\n").arg(item, entry, parentMissing);
    sql += QStringLiteral("CREATE TRIGGER \"VORTA_FIS.ITEM_LANCAMENTO_BU\" BEFORE UPDATE OF ID_LANCAMENTO_CONTABIL ON %1\n"
                          "WHEN NOT EXISTS (SELECT 1 FROM %2 WHERE ID_LANCAMENTO_CONTABIL = NEW.ID_LANCAMENTO_CONTABIL)\n"
                          "BEGIN %3; END;\n").arg(item, entry, parentMissing);
    sql += QStringLiteral("CREATE TRIGGER \"VORTA_FIS.ITEM_LANCAMENTO_AI\" AFTER INSERT ON %1 BEGIN\n%2END;\n")
               .arg(item, PostItem("NEW", "1"));
    sql += QStringLiteral("CREATE TRIGGER \"VORTA_FIS.ITEM_LANCAMENTO_AD\" AFTER DELETE ON %1 BEGIN\n%2END;\n")
               .arg(item, PostItem("OLD", "-1"));
    // An update counts as taking the old row out and putting the new one in, which also covers a
    // changed account, branch or type. A change of HISTORICO alone does not fire it.
    sql += QStringLiteral("CREATE TRIGGER \"VORTA_FIS.ITEM_LANCAMENTO_AU\" AFTER UPDATE OF ID_LANCAMENTO_CONTABIL, "
                          "CODIGO_CONTA_CONTABIL, ID_FILIAL, TIPO, VALOR ON %1 BEGIN\n%2%3END;\n")
               .arg(item, PostItem("OLD", "-1"), PostItem("NEW", "1"));
    // An entry takes its items with it; they leave the totals while the entry still gives their day.
    sql += QStringLiteral("CREATE TRIGGER \"VORTA_FIS.LANCAMENTO_BD\" BEFORE DELETE ON %1 BEGIN\n"
                          "  DELETE FROM %2 WHERE ID_LANCAMENTO_CONTABIL = OLD.ID_LANCAMENTO_CONTABIL;\nEND;\n")
               .arg(entry, item);
    // An id that items point to is fixed; writing the same value again is let through.
    sql += QStringLiteral("CREATE TRIGGER \"VORTA_FIS.LANCAMENTO_BU_ID\" BEFORE UPDATE OF ID_LANCAMENTO_CONTABIL ON %1\n"
                          "WHEN NEW.ID_LANCAMENTO_CONTABIL IS NOT OLD.ID_LANCAMENTO_CONTABIL\n"
                          "  AND EXISTS (SELECT 1 FROM %2 WHERE ID_LANCAMENTO_CONTABIL = OLD.ID_LANCAMENTO_CONTABIL)\n"
                          "BEGIN SELECT RAISE(ABORT, 'ORA-02292: integrity constraint (VORTA_FIS.FK_ITEM_LANCAMENTO) "
                          "violated - child record found'); END;\n").arg(entry, item);
    // Only the day counts: moving an entry from 08:00 to 17:00 of one day leaves the totals alone.
    sql += QStringLiteral("CREATE TRIGGER \"VORTA_FIS.LANCAMENTO_AU_DATA\" AFTER UPDATE OF DATA ON %1\n"
                          "WHEN substr(NEW.DATA, 1, 10) IS NOT substr(OLD.DATA, 1, 10) BEGIN\n%2%3END;\n")
               .arg(entry, PostEntry(DAY_OF("OLD.DATA"), "-1"), PostEntry(DAY_OF("NEW.DATA"), "1"));
    // The second layer, fired by the statements of the item and entry triggers. When an insert
    // there meets an existing key, it is the update trigger SALDO_CONTA_AU that runs, not this
    // one.
    sql += QStringLiteral("CREATE TRIGGER \"VORTA_FIS.SALDO_CONTA_AI\" AFTER INSERT ON %1 BEGIN\n%2END;\n")
               .arg(totals, RunBalance("NEW", "1"));
    sql += QStringLiteral("CREATE TRIGGER \"VORTA_FIS.SALDO_CONTA_AD\" AFTER DELETE ON %1 BEGIN\n%2END;\n")
               .arg(totals, RunBalance("OLD", "-1"));
    sql += QStringLiteral("CREATE TRIGGER \"VORTA_FIS.SALDO_CONTA_AU\" AFTER UPDATE OF CODIGO_CONTA_CONTABIL, DATA, "
                          "ID_FILIAL, TOTAL_DEBITO, TOTAL_CREDITO ON %1 BEGIN\n%2%3END;\n")
               .arg(totals, RunBalance("OLD", "-1"), RunBalance("NEW", "1"));
    return sql;
}

// Must list every trigger Triggers() creates. One left out would outlive DropTriggers, and
// RebuildBalances would then fail on creating it again.
const char* const kTriggerNames[] = {
    "VORTA_FIS.ITEM_LANCAMENTO_BI", "VORTA_FIS.ITEM_LANCAMENTO_BU", "VORTA_FIS.ITEM_LANCAMENTO_AI",
    "VORTA_FIS.ITEM_LANCAMENTO_AD", "VORTA_FIS.ITEM_LANCAMENTO_AU", "VORTA_FIS.LANCAMENTO_BD",
    "VORTA_FIS.LANCAMENTO_BU_ID", "VORTA_FIS.LANCAMENTO_AU_DATA", "VORTA_FIS.SALDO_CONTA_AI",
    "VORTA_FIS.SALDO_CONTA_AD", "VORTA_FIS.SALDO_CONTA_AU",
};

} // namespace

void CreateTables(sqlite3* db)
{
    for (const QString& statement : TableStatements(db::Engine::Sqlite))
        db::sqlite::RunNative(db, statement);
    db::sqlite::RunNative(db, QString::fromUtf8(kViews));
    // The session tables are the engine's global temporary tables: the catalog remembers them
    // and every connection gets its own empty copy.
    for (const char* statement : kSessionTableStatements)
        db::sqlite::ExecuteSchemaStatement(db, QString::fromUtf8(statement));
}

void CreateIndexes(sqlite3* db)
{
    for (const QString& statement : IndexStatements(db::Engine::Sqlite))
        db::sqlite::RunNative(db, statement);
}

void CreateTriggers(sqlite3* db) { db::sqlite::RunNative(db, Triggers()); }

void DropTriggers(sqlite3* db)
{
    // IF EXISTS lets RebuildBalances run on a freshly loaded file that has no triggers yet.
    for (const char* name : kTriggerNames)
        db::sqlite::RunNative(db, QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(QString::fromLatin1(name)));
}

void CreateSchema(sqlite3* db)
{
    // If a step throws, tx is destroyed uncommitted and rolls the file back, so no half-built
    // schema remains.
    sql::Transaction tx(db);
    CreateTables(db);
    CreateIndexes(db);
    CreateTriggers(db);
    tx.Commit();
}

void RebuildBalances(sqlite3* db)
{
    // With the triggers in place, filling SALDO_CONTA would already fill the running balances, and
    // the second INSERT would meet rows with the same keys.
    DropTriggers(db);
    // Both tables are emptied and then filled in order, since the second is computed from the
    // first. The window sum adds debits less credits day by day within an account and branch:
    // +100, -40 and +10 become 100, 60 and 70.
    db::sqlite::RunNative(db, QStringLiteral(
        "DELETE FROM \"VORTA_FIS.SALDO_CONTA_ACUMULADO\";\n"
        "DELETE FROM \"VORTA_FIS.SALDO_CONTA\";\n"
        "INSERT INTO \"VORTA_FIS.SALDO_CONTA\" (CODIGO_CONTA_CONTABIL, DATA, ID_FILIAL, TOTAL_DEBITO, TOTAL_CREDITO)\n"
        "  SELECT I.CODIGO_CONTA_CONTABIL, " DAY_OF("L.DATA") ", ifnull(I.ID_FILIAL, 0),\n"
        "         sum(CASE I.TIPO WHEN 'D' THEN " CENTS("I.VALOR") " ELSE 0 END) / 100.0,\n"
        "         sum(CASE I.TIPO WHEN 'C' THEN " CENTS("I.VALOR") " ELSE 0 END) / 100.0\n"
        "  FROM \"VORTA_FIS.ITEM_LANCAMENTO_CONTABIL\" I\n"
        "  JOIN \"VORTA_FIS.LANCAMENTO_CONTABIL\" L ON L.ID_LANCAMENTO_CONTABIL = I.ID_LANCAMENTO_CONTABIL\n"
        "  GROUP BY 1, 2, 3\n"
        "  HAVING sum(" CENTS("I.VALOR") ") <> 0\n"
        "  ORDER BY 1, 2, 3;\n"
        "INSERT INTO \"VORTA_FIS.SALDO_CONTA_ACUMULADO\" (CODIGO_CONTA_CONTABIL, ID_FILIAL, DIA, SALDO_CENTAVOS)\n"
        "  SELECT CODIGO_CONTA_CONTABIL, ifnull(ID_FILIAL, 0), " JULIAN_DAY("DATA") ",\n"
        "         sum(" CENTS("TOTAL_DEBITO") " - " CENTS("TOTAL_CREDITO") ")\n"
        "           OVER (PARTITION BY CODIGO_CONTA_CONTABIL, ifnull(ID_FILIAL, 0) ORDER BY DATA)\n"
        "  FROM \"VORTA_FIS.SALDO_CONTA\"\n"
        "  ORDER BY 1, 2, 3;\n"));
    CreateTriggers(db);
}

} // namespace server
