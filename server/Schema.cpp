#include "server/Schema.h"

#include "server/SessionTables.h"
#include "server/Sql.h"

#include "db/sqlite/SqliteDriver.h"

namespace server {

namespace {

// Canonical date text 'YYYY-MM-DD HH:MM:SS': the triggers cut the day out of it.
#define CANONICAL_DATE(col) \
    "CHECK (" col " GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')"
#define AMOUNT(col) "CHECK (typeof(" col ") IN ('integer', 'real'))"

const char* const kTables = R"SQL(
CREATE TABLE "VORTA_FIS.EMPRESA" (
  CODIGO_EMPRESA      NUMBER NOT NULL PRIMARY KEY,
  RAZAO_SOCIAL        VARCHAR2(100) NOT NULL,
  NOME_FANTASIA       VARCHAR2(60),
  CGC                 VARCHAR2(14),
  INSCRICAO_ESTADUAL  VARCHAR2(20),
  CIDADE              VARCHAR2(60),
  UF                  CHAR(2),
  LOGOTIPO            BLOB
);

CREATE TABLE "VORTA_FIS.FILIAL" (
  ID_FILIAL             NUMBER NOT NULL PRIMARY KEY CHECK (ID_FILIAL >= 1),
  CODIGO_EMPRESA        NUMBER NOT NULL REFERENCES "VORTA_FIS.EMPRESA"(CODIGO_EMPRESA),
  CODIGO_EMPRESA_FILIAL NUMBER NOT NULL REFERENCES "VORTA_FIS.EMPRESA"(CODIGO_EMPRESA),
  CODIGO_FILIAL         NUMBER NOT NULL CHECK (CODIGO_FILIAL > 0),
  ATIVO                 NUMBER(1) DEFAULT 1 NOT NULL CHECK (ATIVO IN (0, 1)),
  PADRAO                NUMBER(1) DEFAULT 1 NOT NULL CHECK (PADRAO IN (0, 1)),
  COLIGADA              NUMBER(1) DEFAULT 0 NOT NULL CHECK (COLIGADA IN (0, 1)),
  UNIQUE (CODIGO_EMPRESA, CODIGO_FILIAL)
);

CREATE TABLE "VORTA_FIS.CONTA_CONTABIL" (
  CODIGO_CONTA_CONTABIL NUMBER NOT NULL PRIMARY KEY,
  CODIGO_EMPRESA        NUMBER NOT NULL REFERENCES "VORTA_FIS.EMPRESA"(CODIGO_EMPRESA),
  CLASSIFICACAO         VARCHAR2(40) NOT NULL,
  DESCRICAO             VARCHAR2(100) NOT NULL,
  CONTA                 VARCHAR2(10) CHECK (CONTA NOT GLOB '*[^0-9]*'),
  ATIVA                 NUMBER(1) DEFAULT 1 NOT NULL CHECK (ATIVA IN (0, 1)),
  UNIQUE (CODIGO_EMPRESA, CLASSIFICACAO)
);

CREATE TABLE "VORTA_FIS.LANCAMENTO_CONTABIL" (
  ID_LANCAMENTO_CONTABIL NUMBER NOT NULL PRIMARY KEY,
  CODIGO_EMPRESA         NUMBER NOT NULL,
  DATA                   DATE NOT NULL )SQL" CANONICAL_DATE("DATA") R"SQL(,
  ORIGEM                 NUMBER DEFAULT 0 NOT NULL,
  HISTORICO              VARCHAR2(250),
  ESPECIE                VARCHAR2(30),
  DOCUMENTO              VARCHAR2(20)
);

CREATE TABLE "VORTA_FIS.ITEM_LANCAMENTO_CONTABIL" (
  ID_LANCAMENTO_CONTABIL NUMBER NOT NULL,
  CODIGO_CONTA_CONTABIL  NUMBER NOT NULL,
  ID_FILIAL              NUMBER,
  TIPO                   CHAR(1) NOT NULL CHECK (TIPO IN ('D', 'C')),
  VALOR                  NUMBER(15,2) NOT NULL )SQL" AMOUNT("VALOR") R"SQL(,
  HISTORICO              VARCHAR2(250)
);

CREATE TABLE "VORTA_FIS.SALDO_CONTA" (
  CODIGO_CONTA_CONTABIL NUMBER NOT NULL,
  DATA                  DATE NOT NULL )SQL" CANONICAL_DATE("DATA") R"SQL(,
  ID_FILIAL             NUMBER,
  TOTAL_DEBITO          NUMBER(15,2) DEFAULT 0 NOT NULL )SQL" AMOUNT("TOTAL_DEBITO") R"SQL(,
  TOTAL_CREDITO         NUMBER(15,2) DEFAULT 0 NOT NULL )SQL" AMOUNT("TOTAL_CREDITO") R"SQL(,
  PRIMARY KEY (CODIGO_CONTA_CONTABIL, DATA, ID_FILIAL)
);

-- Running balance in cents of every (account, branch) through each day that has totals, kept
-- by the triggers of SALDO_CONTA: the previous balance at any date is one index seek.
-- The day is its Julian day number, which compares faster than the date text.
CREATE TABLE "VORTA_FIS.SALDO_CONTA_ACUMULADO" (
  CODIGO_CONTA_CONTABIL INTEGER NOT NULL,
  ID_FILIAL             INTEGER NOT NULL,
  DIA                   INTEGER NOT NULL,
  SALDO_CENTAVOS        INTEGER NOT NULL,
  PRIMARY KEY (CODIGO_CONTA_CONTABIL, ID_FILIAL, DIA)
) WITHOUT ROWID;

CREATE TABLE "VORTA_FIS.CONFIGURACAO_EXERCICIO" (
  CODIGO_EMPRESA NUMBER NOT NULL,
  DATA_INICIO    DATE NOT NULL,
  DATA_FINAL     DATE NOT NULL,
  NUMERO_LIVRO   NUMBER,
  ULTIMA_PAGINA  NUMBER DEFAULT 0,
  CONTADOR_NOME  VARCHAR2(60),
  CONTADOR_CRC   VARCHAR2(20),
  DIRETOR_NOME   VARCHAR2(60),
  DIRETOR_CPF    VARCHAR2(14),
  PRIMARY KEY (CODIGO_EMPRESA, DATA_INICIO),
  CHECK (DATA_FINAL >= DATA_INICIO)
);

CREATE TABLE "VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO" (
  CODIGO_EMPRESA NUMBER,
  DATA           DATE,
  CHAVE          NUMBER,
  ESPECIE        VARCHAR2(30),
  DOCUMENTO      VARCHAR2(20),
  DESCRICAO_ERRO VARCHAR2(4000)
);

CREATE TABLE "VORTA_FIS.LIBERACAO_FECHAMENTO" (
  CODIGO_EMPRESA NUMBER NOT NULL,
  DATA           DATE NOT NULL,
  REPROCESSADO   NUMBER(1) DEFAULT 0 NOT NULL CHECK (REPROCESSADO IN (0, 1)),
  PRIMARY KEY (CODIGO_EMPRESA, DATA)
);

CREATE TABLE "VORTA.USUARIO_EMPRESA" (
  USUARIO        VARCHAR2(30) NOT NULL,
  CODIGO_EMPRESA NUMBER NOT NULL,
  PRIMARY KEY (USUARIO, CODIGO_EMPRESA)
);

-- Salted password hashes of database users ('U') and roles ('R').
CREATE TABLE "VORTA.CREDENCIAL" (
  TIPO  CHAR(1) NOT NULL CHECK (TIPO IN ('U', 'R')),
  NOME  VARCHAR2(30) NOT NULL,
  SENHA VARCHAR2(200) NOT NULL,
  PRIMARY KEY (TIPO, NOME)
);

CREATE VIEW "VORTA.EMPRESAS_PERMITIDAS" AS
  SELECT CODIGO_EMPRESA FROM "VORTA.USUARIO_EMPRESA" WHERE upper(USUARIO) = ora_user();

PRAGMA user_version = 1;
)SQL";

const char* const kIndexes = R"SQL(
CREATE INDEX IF NOT EXISTS "VORTA_FIS.FILIAL_EMPRESA_FILIAL" ON "VORTA_FIS.FILIAL" (CODIGO_EMPRESA_FILIAL);
CREATE INDEX IF NOT EXISTS "VORTA_FIS.LANCAMENTO_CONTABIL_DATA" ON "VORTA_FIS.LANCAMENTO_CONTABIL" (DATA);
CREATE INDEX IF NOT EXISTS "VORTA_FIS.LANCAMENTO_CONTABIL_EMPRESA" ON "VORTA_FIS.LANCAMENTO_CONTABIL" (CODIGO_EMPRESA, DATA);
CREATE INDEX IF NOT EXISTS "VORTA_FIS.ITEM_LANCAMENTO_LANCAMENTO" ON "VORTA_FIS.ITEM_LANCAMENTO_CONTABIL" (ID_LANCAMENTO_CONTABIL);
CREATE INDEX IF NOT EXISTS "VORTA_FIS.ITEM_LANCAMENTO_CONTA" ON "VORTA_FIS.ITEM_LANCAMENTO_CONTABIL" (CODIGO_CONTA_CONTABIL);
CREATE INDEX IF NOT EXISTS "VORTA_FIS.SALDO_CONTA_DATA" ON "VORTA_FIS.SALDO_CONTA"
  (DATA, ID_FILIAL, CODIGO_CONTA_CONTABIL, TOTAL_DEBITO, TOTAL_CREDITO);
CREATE INDEX IF NOT EXISTS "VORTA_FIS.INCONSISTENCIA_DATA" ON "VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO" (DATA, ESPECIE);
)SQL";

// The day of an entry as SALDO_CONTA keeps it.
#define DAY_OF(expr) "substr(" expr ", 1, 10) || ' 00:00:00'"
#define CENTS(expr) "CAST(round((" expr ") * 100) AS INTEGER)"
#define ENTRY_DAY(id) "(SELECT " DAY_OF("L.DATA") " FROM \"VORTA_FIS.LANCAMENTO_CONTABIL\" L WHERE L.ID_LANCAMENTO_CONTABIL = " id ")"

// Adds an item row (NEW or OLD, sign +1 or -1) to the day totals.
QString PostItem(const char* row, const char* sign)
{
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

#define JULIAN_DAY(expr) "CAST(julianday(substr(" expr ", 1, 10)) + 0.5 AS INTEGER)"

// Applies a day-total row (NEW or OLD, sign) to the running balances.
QString RunBalance(const char* row, const char* sign)
{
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
    sql += QStringLiteral("CREATE TRIGGER \"VORTA_FIS.ITEM_LANCAMENTO_AU\" AFTER UPDATE OF ID_LANCAMENTO_CONTABIL, "
                          "CODIGO_CONTA_CONTABIL, ID_FILIAL, TIPO, VALOR ON %1 BEGIN\n%2%3END;\n")
               .arg(item, PostItem("OLD", "-1"), PostItem("NEW", "1"));
    // An entry takes its items with it; they leave the totals while the entry still gives their day.
    sql += QStringLiteral("CREATE TRIGGER \"VORTA_FIS.LANCAMENTO_BD\" BEFORE DELETE ON %1 BEGIN\n"
                          "  DELETE FROM %2 WHERE ID_LANCAMENTO_CONTABIL = OLD.ID_LANCAMENTO_CONTABIL;\nEND;\n")
               .arg(entry, item);
    sql += QStringLiteral("CREATE TRIGGER \"VORTA_FIS.LANCAMENTO_BU_ID\" BEFORE UPDATE OF ID_LANCAMENTO_CONTABIL ON %1\n"
                          "WHEN NEW.ID_LANCAMENTO_CONTABIL IS NOT OLD.ID_LANCAMENTO_CONTABIL\n"
                          "  AND EXISTS (SELECT 1 FROM %2 WHERE ID_LANCAMENTO_CONTABIL = OLD.ID_LANCAMENTO_CONTABIL)\n"
                          "BEGIN SELECT RAISE(ABORT, 'ORA-02292: integrity constraint (VORTA_FIS.FK_ITEM_LANCAMENTO) "
                          "violated - child record found'); END;\n").arg(entry, item);
    sql += QStringLiteral("CREATE TRIGGER \"VORTA_FIS.LANCAMENTO_AU_DATA\" AFTER UPDATE OF DATA ON %1\n"
                          "WHEN substr(NEW.DATA, 1, 10) IS NOT substr(OLD.DATA, 1, 10) BEGIN\n%2%3END;\n")
               .arg(entry, PostEntry(DAY_OF("OLD.DATA"), "-1"), PostEntry(DAY_OF("NEW.DATA"), "1"));
    sql += QStringLiteral("CREATE TRIGGER \"VORTA_FIS.SALDO_CONTA_AI\" AFTER INSERT ON %1 BEGIN\n%2END;\n")
               .arg(totals, RunBalance("NEW", "1"));
    sql += QStringLiteral("CREATE TRIGGER \"VORTA_FIS.SALDO_CONTA_AD\" AFTER DELETE ON %1 BEGIN\n%2END;\n")
               .arg(totals, RunBalance("OLD", "-1"));
    sql += QStringLiteral("CREATE TRIGGER \"VORTA_FIS.SALDO_CONTA_AU\" AFTER UPDATE OF CODIGO_CONTA_CONTABIL, DATA, "
                          "ID_FILIAL, TOTAL_DEBITO, TOTAL_CREDITO ON %1 BEGIN\n%2%3END;\n")
               .arg(totals, RunBalance("OLD", "-1"), RunBalance("NEW", "1"));
    return sql;
}

const char* const kTriggerNames[] = {
    "VORTA_FIS.ITEM_LANCAMENTO_BI", "VORTA_FIS.ITEM_LANCAMENTO_BU", "VORTA_FIS.ITEM_LANCAMENTO_AI",
    "VORTA_FIS.ITEM_LANCAMENTO_AD", "VORTA_FIS.ITEM_LANCAMENTO_AU", "VORTA_FIS.LANCAMENTO_BD",
    "VORTA_FIS.LANCAMENTO_BU_ID", "VORTA_FIS.LANCAMENTO_AU_DATA", "VORTA_FIS.SALDO_CONTA_AI",
    "VORTA_FIS.SALDO_CONTA_AD", "VORTA_FIS.SALDO_CONTA_AU",
};

} // namespace

void CreateTables(sqlite3* db)
{
    db::sqlite::RunNative(db, QString::fromUtf8(kTables));
    // The session tables are the engine's global temporary tables: the catalog remembers them
    // and every connection gets its own empty copy.
    for (const char* statement : kSessionTableStatements)
        db::sqlite::ExecuteSchemaStatement(db, QString::fromUtf8(statement));
}

void CreateIndexes(sqlite3* db) { db::sqlite::RunNative(db, QString::fromUtf8(kIndexes)); }

void CreateTriggers(sqlite3* db) { db::sqlite::RunNative(db, Triggers()); }

void DropTriggers(sqlite3* db)
{
    for (const char* name : kTriggerNames)
        db::sqlite::RunNative(db, QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(QString::fromLatin1(name)));
}

void CreateSchema(sqlite3* db)
{
    sql::Transaction tx(db);
    CreateTables(db);
    CreateIndexes(db);
    CreateTriggers(db);
    tx.Commit();
}

void RebuildBalances(sqlite3* db)
{
    DropTriggers(db);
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
