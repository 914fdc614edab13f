/*
 * Builds the ledger's schemas, tables, keys and triggers by joining SQL text and running it
 * through the caller's session. The triggers form a chain: a change of journal items, or of an
 * entry's day, goes through soma_saldo_conta into SALDO_CONTA, whose own triggers queue the net
 * change in centavos, and a deferred trigger hands that queue to soma_saldo_acumulado at commit.
 * The tables must exist before the triggers and the indexes, and a bulk load puts its data and the
 * rebuild in between. The triggers and RebuildPgBalances reach the same figures by separate SQL,
 * so a change of rounding, day number or branch default has to be made in both.
 */
#include "server/postgres/PgSchema.h"

#include "server/SessionTables.h"
#include "server/Tables.h"

#include "db/Identifiers.h"
#include "db/postgres/PgDriver.h"
#include "db/postgres/PgSession.h"

#include <QRegularExpression>

namespace server::postgres {

using db::SqlIdentifier;

namespace {

// What the server has of its own: the queue of the running balances' changes, and the views of
// the companies the user logged on may see.
const char* const kOwnTables = R"SQL(
-- Changes of the running balances made by a transaction and not applied yet: a transaction
-- applies its own at commit (rows of other transactions are never visible to it).
CREATE TABLE "VORTA_FIS"."SALDO_CONTA_PENDENTE" (
  "CODIGO_CONTA_CONTABIL" numeric NOT NULL,
  "ID_FILIAL"             numeric NOT NULL,
  "DIA"                   integer NOT NULL,
  "CENTAVOS"              bigint NOT NULL
);
CREATE INDEX "SALDO_CONTA_PENDENTE_CONTA" ON "VORTA_FIS"."SALDO_CONTA_PENDENTE" ("CODIGO_CONTA_CONTABIL", "ID_FILIAL", "DIA");
-- One row per transaction that has pending changes: its deferred trigger applies them at commit.
CREATE TABLE "VORTA_FIS"."SALDO_CONTA_PENDENTE_TX" ("TX" bigint NOT NULL);

-- The user logged on, whatever role the session has set since.
CREATE VIEW "VORTA"."EMPRESAS_PERMITIDAS" AS
  SELECT "CODIGO_EMPRESA" FROM "VORTA"."USUARIO_EMPRESA" WHERE upper("USUARIO") = upper(session_user::text);
CREATE INDEX "USUARIO_EMPRESA_USUARIO" ON "VORTA"."USUARIO_EMPRESA" (upper("USUARIO"), "CODIGO_EMPRESA");

-- The companies whose rows the user logged on may see: those granted to it and their branches,
-- whose entries post to the head company's chart. The row policies of the VORTA_FIS tables ask it
-- of one company at a time; as its owner's view it reads USUARIO_EMPRESA, which the application
-- role may not.
CREATE VIEW "VORTA"."EMPRESAS_VISIVEIS" AS
  SELECT p."CODIGO_EMPRESA" FROM "VORTA"."EMPRESAS_PERMITIDAS" p
  UNION ALL
  SELECT f."CODIGO_EMPRESA_FILIAL" FROM "VORTA"."EMPRESAS_PERMITIDAS" p
    JOIN "VORTA_FIS"."FILIAL" f ON f."CODIGO_EMPRESA" = p."CODIGO_EMPRESA";
)SQL";

// Run after the indexes. The lookup in pg_constraint lets the script run again without failing on
// a key that is already there; it tests the table as well as the name, because constraint names
// are not unique across tables. Adding the key checks the rows already stored, so one item without
// its entry makes the script fail. The key has no ON DELETE action, so deleting an entry relies on
// lancamento_bd having removed its items. ANALYZE comes last to give the planner statistics of the
// rows as loaded.
const char* const kKeys = R"SQL(
-- Items belong to an entry: the key locks the entry while an item is written, so that no item
-- is left without its entry by a concurrent delete. An entry takes its items with it (the
-- trigger below deletes them first, while the entry still gives their day); its number cannot
-- change while it has items.
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conname = 'FK_ITEM_LANCAMENTO'
                   AND conrelid = '"VORTA_FIS"."ITEM_LANCAMENTO_CONTABIL"'::regclass) THEN
    ALTER TABLE "VORTA_FIS"."ITEM_LANCAMENTO_CONTABIL" ADD CONSTRAINT "FK_ITEM_LANCAMENTO"
      FOREIGN KEY ("ID_LANCAMENTO_CONTABIL") REFERENCES "VORTA_FIS"."LANCAMENTO_CONTABIL" ("ID_LANCAMENTO_CONTABIL");
  END IF;
END $$;
ANALYZE "VORTA_FIS"."LANCAMENTO_CONTABIL", "VORTA_FIS"."ITEM_LANCAMENTO_CONTABIL", "VORTA_FIS"."SALDO_CONTA",
        "VORTA_FIS"."SALDO_CONTA_ACUMULADO", "VORTA_FIS"."CONTA_CONTABIL";
)SQL";

// The triggers work per statement on the rows it changed (transition tables): the changes are
// summed per account, day and branch first, then applied in the order of their keys, so that
// two statements touching the same accounts lock them in the same order.
//
// SALDO_CONTA follows at once: INSERT ... ON CONFLICT DO UPDATE adds to a day's totals
// atomically; a day whose totals come back to zero loses its row.
//
// SALDO_CONTA_ACUMULADO follows at commit: a change of a day's totals changes the running
// balance of that day and of every later day of the (account, branch), rows that every posting
// to the account shares. Changed at once, two transactions posting to the same accounts in
// different orders would wait for each other's rows until one is refused as a deadlock. So a
// transaction queues its changes (SALDO_CONTA_PENDENTE, where SALDO_ANTERIOR reads them too)
// and a deferred trigger applies them when it commits: under a transaction lock of each
// (account, branch) taken in one fixed order, each statement reading what committed before it,
// so that a day one transaction adds and the later days another updates never miss each
// other's change.
const char* const kTriggers = R"SQL(
SET client_min_messages = warning;
DROP TYPE IF EXISTS "VORTA_FIS".saldo_delta CASCADE;
CREATE TYPE "VORTA_FIS".saldo_delta AS (conta numeric, data timestamp(0), filial numeric, debito numeric, credito numeric);
DROP TYPE IF EXISTS "VORTA_FIS".acumulado_delta CASCADE;
CREATE TYPE "VORTA_FIS".acumulado_delta AS (conta numeric, filial numeric, dia integer, centavos bigint);

CREATE OR REPLACE FUNCTION "VORTA_FIS".soma_saldo_conta(deltas "VORTA_FIS".saldo_delta[]) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  INSERT INTO "VORTA_FIS"."SALDO_CONTA" AS s ("CODIGO_CONTA_CONTABIL", "DATA", "ID_FILIAL", "TOTAL_DEBITO", "TOTAL_CREDITO")
    SELECT d.conta, d.data, d.filial, sum(d.debito), sum(d.credito) FROM unnest(deltas) d
    GROUP BY d.conta, d.filial, d.data HAVING sum(d.debito) <> 0 OR sum(d.credito) <> 0
    ORDER BY d.conta, d.filial, d.data
  ON CONFLICT ("CODIGO_CONTA_CONTABIL", "DATA", "ID_FILIAL") DO UPDATE SET
    "TOTAL_DEBITO" = s."TOTAL_DEBITO" + EXCLUDED."TOTAL_DEBITO",
    "TOTAL_CREDITO" = s."TOTAL_CREDITO" + EXCLUDED."TOTAL_CREDITO";
  DELETE FROM "VORTA_FIS"."SALDO_CONTA" s USING (SELECT DISTINCT conta, data, filial FROM unnest(deltas)) d
    WHERE s."CODIGO_CONTA_CONTABIL" = d.conta AND s."DATA" = d.data AND s."ID_FILIAL" = d.filial
      AND s."TOTAL_DEBITO" = 0 AND s."TOTAL_CREDITO" = 0;
END $f$;

CREATE OR REPLACE FUNCTION "VORTA_FIS".soma_saldo_acumulado(deltas "VORTA_FIS".acumulado_delta[]) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  k bigint;
BEGIN
  FOR k IN SELECT DISTINCT hashtextextended(d.conta::text || '/' || d.filial::text, 0) h FROM unnest(deltas) d ORDER BY h LOOP
    PERFORM pg_advisory_xact_lock(k);
  END LOOP;
  INSERT INTO "VORTA_FIS"."SALDO_CONTA_ACUMULADO" ("CODIGO_CONTA_CONTABIL", "ID_FILIAL", "DIA", "SALDO_CENTAVOS")
    SELECT d.conta, d.filial, d.dia,
           coalesce((SELECT a."SALDO_CENTAVOS" FROM "VORTA_FIS"."SALDO_CONTA_ACUMULADO" a
                     WHERE a."CODIGO_CONTA_CONTABIL" = d.conta AND a."ID_FILIAL" = d.filial AND a."DIA" < d.dia
                     ORDER BY a."DIA" DESC LIMIT 1), 0)
    FROM (SELECT DISTINCT conta, filial, dia FROM unnest(deltas)) d
    WHERE NOT EXISTS (SELECT 1 FROM "VORTA_FIS"."SALDO_CONTA_ACUMULADO" a
                      WHERE a."CODIGO_CONTA_CONTABIL" = d.conta AND a."ID_FILIAL" = d.filial AND a."DIA" = d.dia)
    ORDER BY 1, 2, 3;
  WITH d AS (SELECT conta, filial, dia, sum(centavos) c FROM unnest(deltas) GROUP BY 1, 2, 3),
       k AS (SELECT conta, filial, min(dia) desde FROM d GROUP BY 1, 2),
       n AS (SELECT a."CODIGO_CONTA_CONTABIL" conta, a."ID_FILIAL" filial, a."DIA" dia,
                    (SELECT sum(d.c) FROM d WHERE d.conta = a."CODIGO_CONTA_CONTABIL" AND d.filial = a."ID_FILIAL"
                                              AND d.dia <= a."DIA") soma
             FROM "VORTA_FIS"."SALDO_CONTA_ACUMULADO" a
             JOIN k ON a."CODIGO_CONTA_CONTABIL" = k.conta AND a."ID_FILIAL" = k.filial AND a."DIA" >= k.desde)
  UPDATE "VORTA_FIS"."SALDO_CONTA_ACUMULADO" a SET "SALDO_CENTAVOS" = a."SALDO_CENTAVOS" + n.soma
    FROM n WHERE a."CODIGO_CONTA_CONTABIL" = n.conta AND a."ID_FILIAL" = n.filial AND a."DIA" = n.dia AND n.soma <> 0;
END $f$;

-- Items: their amounts go to the totals of their entry's day.
CREATE OR REPLACE FUNCTION "VORTA_FIS".item_lancamento_ai() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM "VORTA_FIS".soma_saldo_conta(ARRAY($ITEMS(novos, )));
  RETURN NULL;
END $f$;

CREATE OR REPLACE FUNCTION "VORTA_FIS".item_lancamento_ad() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM "VORTA_FIS".soma_saldo_conta(ARRAY($ITEMS(velhos, -)));
  RETURN NULL;
END $f$;

CREATE OR REPLACE FUNCTION "VORTA_FIS".item_lancamento_au() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM "VORTA_FIS".soma_saldo_conta(ARRAY($ITEMS(velhos, -) UNION ALL $ITEMS(novos, )));
  RETURN NULL;
END $f$;

-- Entries: a new day moves all their items' amounts; a deleted entry takes its items with it.
CREATE OR REPLACE FUNCTION "VORTA_FIS".lancamento_au() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM "VORTA_FIS".soma_saldo_conta(ARRAY(
    SELECT ROW(i."CODIGO_CONTA_CONTABIL", date_trunc('day', m.dia), coalesce(i."ID_FILIAL", 0),
               m.sinal * CASE i."TIPO" WHEN 'D' THEN i."VALOR" ELSE 0 END,
               m.sinal * CASE i."TIPO" WHEN 'C' THEN i."VALOR" ELSE 0 END)::"VORTA_FIS".saldo_delta
    FROM (SELECT o."ID_LANCAMENTO_CONTABIL" id, o."DATA" dia, -1 sinal FROM velhos o JOIN novos n USING ("ID_LANCAMENTO_CONTABIL")
          WHERE date_trunc('day', o."DATA") <> date_trunc('day', n."DATA")
          UNION ALL
          SELECT n."ID_LANCAMENTO_CONTABIL", n."DATA", 1 FROM velhos o JOIN novos n USING ("ID_LANCAMENTO_CONTABIL")
          WHERE date_trunc('day', o."DATA") <> date_trunc('day', n."DATA")) m
    JOIN "VORTA_FIS"."ITEM_LANCAMENTO_CONTABIL" i ON i."ID_LANCAMENTO_CONTABIL" = m.id));
  RETURN NULL;
END $f$;

CREATE OR REPLACE FUNCTION "VORTA_FIS".lancamento_bd() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  DELETE FROM "VORTA_FIS"."ITEM_LANCAMENTO_CONTABIL" WHERE "ID_LANCAMENTO_CONTABIL" = OLD."ID_LANCAMENTO_CONTABIL";
  RETURN OLD;
END $f$;

-- Day totals: their net amounts are queued for the running balances of that day and the days
-- after, applied when the transaction commits.
CREATE OR REPLACE FUNCTION "VORTA_FIS".saldo_pendente_arma() RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  IF current_setting('vorta.saldo_pendente', true) IS DISTINCT FROM txid_current()::text THEN
    INSERT INTO "VORTA_FIS"."SALDO_CONTA_PENDENTE_TX" ("TX") VALUES (txid_current());
    PERFORM set_config('vorta.saldo_pendente', txid_current()::text, true);
  END IF;
END $f$;

CREATE OR REPLACE FUNCTION "VORTA_FIS".saldo_pendente_aplica() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  deltas "VORTA_FIS".acumulado_delta[];
BEGIN
  PERFORM set_config('vorta.saldo_pendente', '', true);
  DELETE FROM "VORTA_FIS"."SALDO_CONTA_PENDENTE_TX" WHERE "TX" = txid_current();
  WITH p AS (DELETE FROM "VORTA_FIS"."SALDO_CONTA_PENDENTE"
             RETURNING "CODIGO_CONTA_CONTABIL", "ID_FILIAL", "DIA", "CENTAVOS")
  SELECT array_agg(ROW(conta, filial, dia, centavos)::"VORTA_FIS".acumulado_delta) INTO deltas
  FROM (SELECT "CODIGO_CONTA_CONTABIL" conta, "ID_FILIAL" filial, "DIA" dia, sum("CENTAVOS")::bigint centavos
        FROM p GROUP BY 1, 2, 3) d;
  IF deltas IS NOT NULL THEN
    PERFORM "VORTA_FIS".soma_saldo_acumulado(deltas);
  END IF;
  RETURN NULL;
END $f$;

CREATE OR REPLACE FUNCTION "VORTA_FIS".saldo_conta_ai() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  INSERT INTO "VORTA_FIS"."SALDO_CONTA_PENDENTE" $TOTALS(novos, );
  PERFORM "VORTA_FIS".saldo_pendente_arma();
  RETURN NULL;
END $f$;

CREATE OR REPLACE FUNCTION "VORTA_FIS".saldo_conta_ad() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  INSERT INTO "VORTA_FIS"."SALDO_CONTA_PENDENTE" $TOTALS(velhos, -);
  PERFORM "VORTA_FIS".saldo_pendente_arma();
  RETURN NULL;
END $f$;

CREATE OR REPLACE FUNCTION "VORTA_FIS".saldo_conta_au() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  INSERT INTO "VORTA_FIS"."SALDO_CONTA_PENDENTE" $TOTALS(velhos, -) UNION ALL $TOTALS(novos, );
  PERFORM "VORTA_FIS".saldo_pendente_arma();
  RETURN NULL;
END $f$;

CREATE OR REPLACE TRIGGER "ITEM_LANCAMENTO_AI" AFTER INSERT ON "VORTA_FIS"."ITEM_LANCAMENTO_CONTABIL"
  REFERENCING NEW TABLE AS novos FOR EACH STATEMENT EXECUTE FUNCTION "VORTA_FIS".item_lancamento_ai();
CREATE OR REPLACE TRIGGER "ITEM_LANCAMENTO_AD" AFTER DELETE ON "VORTA_FIS"."ITEM_LANCAMENTO_CONTABIL"
  REFERENCING OLD TABLE AS velhos FOR EACH STATEMENT EXECUTE FUNCTION "VORTA_FIS".item_lancamento_ad();
CREATE OR REPLACE TRIGGER "ITEM_LANCAMENTO_AU" AFTER UPDATE ON "VORTA_FIS"."ITEM_LANCAMENTO_CONTABIL"
  REFERENCING OLD TABLE AS velhos NEW TABLE AS novos FOR EACH STATEMENT EXECUTE FUNCTION "VORTA_FIS".item_lancamento_au();
CREATE OR REPLACE TRIGGER "LANCAMENTO_BD" BEFORE DELETE ON "VORTA_FIS"."LANCAMENTO_CONTABIL"
  FOR EACH ROW EXECUTE FUNCTION "VORTA_FIS".lancamento_bd();
CREATE OR REPLACE TRIGGER "LANCAMENTO_AU" AFTER UPDATE ON "VORTA_FIS"."LANCAMENTO_CONTABIL"
  REFERENCING OLD TABLE AS velhos NEW TABLE AS novos FOR EACH STATEMENT EXECUTE FUNCTION "VORTA_FIS".lancamento_au();
CREATE OR REPLACE TRIGGER "SALDO_CONTA_AI" AFTER INSERT ON "VORTA_FIS"."SALDO_CONTA"
  REFERENCING NEW TABLE AS novos FOR EACH STATEMENT EXECUTE FUNCTION "VORTA_FIS".saldo_conta_ai();
CREATE OR REPLACE TRIGGER "SALDO_CONTA_AD" AFTER DELETE ON "VORTA_FIS"."SALDO_CONTA"
  REFERENCING OLD TABLE AS velhos FOR EACH STATEMENT EXECUTE FUNCTION "VORTA_FIS".saldo_conta_ad();
CREATE OR REPLACE TRIGGER "SALDO_CONTA_AU" AFTER UPDATE ON "VORTA_FIS"."SALDO_CONTA"
  REFERENCING OLD TABLE AS velhos NEW TABLE AS novos FOR EACH STATEMENT EXECUTE FUNCTION "VORTA_FIS".saldo_conta_au();
DROP TRIGGER IF EXISTS "SALDO_CONTA_PENDENTE_COMMIT" ON "VORTA_FIS"."SALDO_CONTA_PENDENTE_TX";
CREATE CONSTRAINT TRIGGER "SALDO_CONTA_PENDENTE_COMMIT" AFTER INSERT ON "VORTA_FIS"."SALDO_CONTA_PENDENTE_TX"
  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION "VORTA_FIS".saldo_pendente_aplica();

REVOKE ALL ON FUNCTION "VORTA_FIS".soma_saldo_conta("VORTA_FIS".saldo_delta[]) FROM PUBLIC;
REVOKE ALL ON FUNCTION "VORTA_FIS".soma_saldo_acumulado("VORTA_FIS".acumulado_delta[]) FROM PUBLIC;
REVOKE ALL ON FUNCTION "VORTA_FIS".saldo_pendente_arma() FROM PUBLIC;
RESET client_min_messages;
)SQL";

// A role name cannot be bound as a parameter in CREATE SCHEMA, so it goes into the text through
// SqlIdentifier.
QString Owner(const QString& owner) { return SqlIdentifier(owner); }

} // namespace

// Returns SQL text, not a value: the expression is pasted in as it stands, so it must be valid
// where the result is used. Subtracting two dates gives whole days as an integer, and 2451545 is
// the Julian day number of 2000-01-01. For 2024-01-01 that is 8766 + 2451545 = 2460311. The
// triggers and the rebuild both take DIA from here; if they differed, a later posting would not
// find the rebuilt row of its day.
QString PgJulianDay(const QString& timestampExpr)
{
    // The inner parentheses make the cast cover the whole expression passed in. The cast drops the
    // time of day, so 08:00 and 23:59 of one date give the same number, and a null timestamp gives
    // null.
    return QStringLiteral("((%1)::date - DATE '2000-01-01' + 2451545)").arg(timestampExpr);
}

// Meant for a database without these schemas: the CREATE statements for the schemas and for the
// server's own tables and views have no IF NOT EXISTS, so a second run fails. No balance trigger
// exists yet when this returns, so rows loaded now do not reach SALDO_CONTA until
// RebuildPgBalances runs.
void CreatePgTables(PgSession& s, const QString& owner)
{
    // The schemas come first because the statements that follow create objects inside them. The
    // single arg() call fills both places marked %1, so the two schemas get the same owner.
    QString sql = QStringLiteral("CREATE SCHEMA \"VORTA\" AUTHORIZATION %1;\nCREATE SCHEMA \"VORTA_FIS\" AUTHORIZATION %1;\n")
                      .arg(Owner(owner));
    // The statements come without a closing semicolon, which is added here so that they can run as
    // one script.
    for (const QString& statement : TableStatements(db::Engine::Postgres))
        sql += statement + QStringLiteral(";\n");
    // kOwnTables has to follow the shared tables: its views read USUARIO_EMPRESA and FILIAL, and
    // one of its indexes is on USUARIO_EMPRESA. PostgreSQL resolves the tables of a view when the
    // view is created, so the other order would fail.
    s.Script(sql + QString::fromUtf8(kOwnTables));
    // The session tables are global temporary tables: the driver's catalog keeps them and every
    // session gets its own empty copy.
    for (const char* statement : kSessionTableStatements)
        db::postgres::ExecuteSchemaStatement(s, QString::fromUtf8(statement));
}

// Needs the tables, and for a bulk load the complete journal, since the key to the entries is
// checked against the rows present. Building the indexes after the load also spares their upkeep
// row by row.
void CreatePgIndexes(PgSession& s)
{
    QString sql;
    for (const QString& statement : IndexStatements(db::Engine::Postgres))
        sql += statement + QStringLiteral(";\n");
    // The keys go last so that the new indexes are there when the foreign key is checked and when
    // ANALYZE runs.
    s.Script(sql + QString::fromUtf8(kKeys));
}

// Can be run again on a live schema. The two delta types are dropped with CASCADE, which also
// drops the soma_ functions taking them as arguments; the script then creates these again and
// replaces the others. A constraint trigger cannot be created with OR REPLACE, so
// SALDO_CONTA_PENDENTE_COMMIT is dropped first. The tables must exist, among them the two pending
// ones from kOwnTables.
void CreatePgTriggers(PgSession& s)
{
    // How soma_saldo_acumulado treats a new day: with balances of 500 on day 10 and 800 on day 20,
    // a change of +100 on day 15 first inserts day 15 with the 500 carried from day 10, then adds
    // 100 to day 15 and later, giving 600 and 900. Several new days in one call may all start from
    // the same older balance, because the INSERT does not see its own rows; the UPDATE makes up
    // for it by adding to each day the sum of the changes up to that day.
    QString sql = QString::fromUtf8(kTriggers);
    // $ITEMS(rows, sign): the day totals' changes of changed items; $TOTALS(rows, sign): the
    // running balances' changes of changed day totals. Each trigger adds the new rows and
    // takes away the old ones.
    static const QRegularExpression piece(QStringLiteral("\\$(ITEMS|TOTALS)\\((\\w+), (-?)\\)"));
    // Expands one marker per pass and searches again from the start, since each replacement shifts
    // the positions behind it. The loop ends because the inserted text contains no marker. The
    // pattern wants exactly one space after the comma, even when the sign is empty, as in
    // $ITEMS(novos, ); a marker written otherwise would stay in the SQL and make it fail.
    for (auto m = piece.match(sql); m.hasMatch(); m = piece.match(sql)) {
        // The rows are named after a transition table, novos or velhos, which the trigger must
        // declare in its REFERENCING clause. The sign is empty or a minus and is put directly
        // before the amount.
        const QString rows = m.captured(2), sign = m.captured(3);
        // An item without a branch counts under branch 0, and a TIPO other than D or C adds
        // nothing. An item raised from 100.00 to 130.00 gives -100.00 and +130.00, which
        // soma_saldo_conta sums to +30.00. The join to the entry supplies the day, which is why
        // items must be deleted while their entry still exists: without it the join finds no row
        // and the totals would keep the amount. For the totals, a debit of 150.25 against a credit
        // of 50.00 becomes 10025 centavos, negated for old rows.
        const QString text = m.captured(1) == QLatin1String("ITEMS")
            ? QStringLiteral("SELECT ROW(i.\"CODIGO_CONTA_CONTABIL\", date_trunc('day', l.\"DATA\"), coalesce(i.\"ID_FILIAL\", 0),\n"
                             "               CASE i.\"TIPO\" WHEN 'D' THEN %2i.\"VALOR\" ELSE 0 END, "
                             "CASE i.\"TIPO\" WHEN 'C' THEN %2i.\"VALOR\" ELSE 0 END)::\"VORTA_FIS\".saldo_delta\n"
                             "    FROM %1 i JOIN \"VORTA_FIS\".\"LANCAMENTO_CONTABIL\" l "
                             "ON l.\"ID_LANCAMENTO_CONTABIL\" = i.\"ID_LANCAMENTO_CONTABIL\"")
                  .arg(rows, sign)
            : QStringLiteral("SELECT s.\"CODIGO_CONTA_CONTABIL\", s.\"ID_FILIAL\", %3, "
                             "%2((s.\"TOTAL_DEBITO\" - s.\"TOTAL_CREDITO\") * 100)::bigint FROM %1 s")
                  .arg(rows, sign, PgJulianDay(QStringLiteral("s.\"DATA\"")));
        // The positions belong to the text as it was matched, so nothing may change sql between
        // the match and this call.
        sql.replace(m.capturedStart(), m.capturedLength(), text);
    }
    // An upsert into SALDO_CONTA fires both its insert and its update trigger, but a row appears
    // in the transition tables of just one, so nothing is queued twice. A day going from 100.00 to
    // 150.00 of debit queues -10000 and +15000, and saldo_pendente_aplica sums them to 5000.
    // saldo_pendente_arma adds one row per transaction by comparing a transaction-local setting
    // with the transaction's number; a rollback to a savepoint undoes the setting and the row
    // together, so the next change arms the trigger again.
    s.Script(sql);
}

// Opens no transaction of its own, so a caller who wants a failure to leave nothing behind has to
// open one.
void CreatePgSchema(PgSession& s, const QString& owner)
{
    CreatePgTables(s, owner);
    // With the tables still empty there is nothing to rebuild, so the triggers can go in at once
    // and follow the first posting. A bulk load uses the other order, with the data before the
    // triggers.
    CreatePgTriggers(s);
    CreatePgIndexes(s);
}

// The transaction matters because the script empties both balance tables and switches triggers off
// before it refills them: a failure halfway would otherwise leave the totals missing and the
// triggers disabled. ALTER TABLE also takes a lock on SALDO_CONTA that makes other sessions'
// writes to it wait until the transaction ends.
void RebuildPgBalances(PgSession& s)
{
    // Must come before the triggers are disabled: DISABLE TRIGGER USER affects the triggers that
    // exist at that moment, and one created afterwards would be active during the refill.
    CreatePgTriggers(s);
    // With its triggers on, refilling SALDO_CONTA would queue each day's net amount and add it at
    // commit to balances that already contain it. The pending queue is emptied for the same
    // reason; if this transaction had already armed the deferred trigger, it finds no rows and
    // does nothing. The window sum runs over the days of one account and branch: nets of 100.00,
    // -30.00 and 50.00 give 10000, 7000 and 12000 centavos. Each day is rounded to whole centavos
    // before summing, as in the triggers, and days with both totals zero get no row.
    s.Script(QStringLiteral(
        "ALTER TABLE \"VORTA_FIS\".\"SALDO_CONTA\" DISABLE TRIGGER USER;\n"
        "DELETE FROM \"VORTA_FIS\".\"SALDO_CONTA_ACUMULADO\";\n"
        "DELETE FROM \"VORTA_FIS\".\"SALDO_CONTA_PENDENTE\";\n"
        "DELETE FROM \"VORTA_FIS\".\"SALDO_CONTA\";\n"
        "INSERT INTO \"VORTA_FIS\".\"SALDO_CONTA\" (\"CODIGO_CONTA_CONTABIL\", \"DATA\", \"ID_FILIAL\", \"TOTAL_DEBITO\", \"TOTAL_CREDITO\")\n"
        "  SELECT i.\"CODIGO_CONTA_CONTABIL\", date_trunc('day', l.\"DATA\"), coalesce(i.\"ID_FILIAL\", 0),\n"
        "         sum(CASE i.\"TIPO\" WHEN 'D' THEN i.\"VALOR\" ELSE 0 END), sum(CASE i.\"TIPO\" WHEN 'C' THEN i.\"VALOR\" ELSE 0 END)\n"
        "  FROM \"VORTA_FIS\".\"ITEM_LANCAMENTO_CONTABIL\" i\n"
        "  JOIN \"VORTA_FIS\".\"LANCAMENTO_CONTABIL\" l ON l.\"ID_LANCAMENTO_CONTABIL\" = i.\"ID_LANCAMENTO_CONTABIL\"\n"
        "  GROUP BY 1, 2, 3\n"
        "  HAVING sum(CASE i.\"TIPO\" WHEN 'D' THEN i.\"VALOR\" ELSE 0 END) <> 0\n"
        "      OR sum(CASE i.\"TIPO\" WHEN 'C' THEN i.\"VALOR\" ELSE 0 END) <> 0\n"
        "  ORDER BY 1, 2, 3;\n"
        "INSERT INTO \"VORTA_FIS\".\"SALDO_CONTA_ACUMULADO\" (\"CODIGO_CONTA_CONTABIL\", \"ID_FILIAL\", \"DIA\", \"SALDO_CENTAVOS\")\n"
        "  SELECT \"CODIGO_CONTA_CONTABIL\", \"ID_FILIAL\", %1,\n"
        "         sum(((\"TOTAL_DEBITO\" - \"TOTAL_CREDITO\") * 100)::bigint)\n"
        "           OVER (PARTITION BY \"CODIGO_CONTA_CONTABIL\", \"ID_FILIAL\" ORDER BY \"DATA\")\n"
        "  FROM \"VORTA_FIS\".\"SALDO_CONTA\"\n"
        "  ORDER BY 1, 2, 3;\n"
        "ALTER TABLE \"VORTA_FIS\".\"SALDO_CONTA\" ENABLE TRIGGER USER;\n")
                 .arg(PgJulianDay(QStringLiteral("\"DATA\""))));
}

} // namespace server::postgres
