// The demo books written to the server through the bulk writer are the books of the SQLite
// demo file: the same rows, the same day totals and running balances.
#include "ServerPg.h"

#include "server/BenchData.h"
#include "server/DemoData.h"
#include "server/Schema.h"
#include "server/Sql.h"
#include "server/postgres/PgDataWriter.h"

#include "db/sqlite/SqliteDriver.h"

#include <QElapsedTimer>
#include <cstdio>

using namespace pgservertest;

namespace {

// The same question on both engines: the SQLite text names tables "SCHEMA.TABLE" and leaves
// columns unquoted; the PostgreSQL text quotes both.
struct Comparison {
    // Goes into SCOPED_TRACE, so a failed check names the comparison it came from.
    const char* what;
    // Must give the same columns in the same order as the text below, because rows are compared as
    // joined strings and not column by column.
    const char* sqlite;
    const char* postgres;
};

// Results that list several rows are sorted by column position, so they line up one to one. Money
// is compared in whole cents: 10.00 becomes 1000. On the SQLite side round() comes before the cast
// because a floating 0.29 * 100 falls just under 29 and a bare cast would cut it to 28. A null
// branch is read as -1 where items are grouped, since SQLite sorts nulls first and PostgreSQL
// sorts them last. The entries are compared as one row of totals, where count(column) skips nulls
// and so checks how many values are missing.
const Comparison kComparisons[] = {
    {"companies", "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL, CIDADE, UF, length(LOGOTIPO) FROM \"VORTA_FIS.EMPRESA\" ORDER BY 1",
     "SELECT \"CODIGO_EMPRESA\", \"RAZAO_SOCIAL\", \"CGC\", \"INSCRICAO_ESTADUAL\", \"CIDADE\", \"UF\", length(\"LOGOTIPO\") FROM \"VORTA_FIS\".\"EMPRESA\" ORDER BY 1"},
    {"branches", "SELECT ID_FILIAL, CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL, CODIGO_FILIAL, ATIVO, PADRAO, COLIGADA FROM \"VORTA_FIS.FILIAL\" ORDER BY 1",
     "SELECT \"ID_FILIAL\", \"CODIGO_EMPRESA\", \"CODIGO_EMPRESA_FILIAL\", \"CODIGO_FILIAL\", \"ATIVO\", \"PADRAO\", \"COLIGADA\" FROM \"VORTA_FIS\".\"FILIAL\" ORDER BY 1"},
    {"chart", "SELECT CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CLASSIFICACAO, DESCRICAO, CONTA, ATIVA FROM \"VORTA_FIS.CONTA_CONTABIL\" ORDER BY 1",
     "SELECT \"CODIGO_CONTA_CONTABIL\", \"CODIGO_EMPRESA\", \"CLASSIFICACAO\", \"DESCRICAO\", \"CONTA\", \"ATIVA\" FROM \"VORTA_FIS\".\"CONTA_CONTABIL\" ORDER BY 1"},
    {"entries", "SELECT count(*), sum(ID_LANCAMENTO_CONTABIL * ORIGEM), min(DATA), max(DATA), sum(length(HISTORICO)), count(ESPECIE), count(DOCUMENTO) FROM \"VORTA_FIS.LANCAMENTO_CONTABIL\"",
     "SELECT count(*), sum(\"ID_LANCAMENTO_CONTABIL\" * \"ORIGEM\"), min(\"DATA\"), max(\"DATA\"), sum(length(\"HISTORICO\")), count(\"ESPECIE\"), count(\"DOCUMENTO\") FROM \"VORTA_FIS\".\"LANCAMENTO_CONTABIL\""},
    {"items per account and branch",
     "SELECT CODIGO_CONTA_CONTABIL, ifnull(ID_FILIAL, -1), TIPO, count(*), sum(CAST(round(VALOR * 100) AS INTEGER)) FROM \"VORTA_FIS.ITEM_LANCAMENTO_CONTABIL\" GROUP BY 1, 2, 3 ORDER BY 1, 2, 3",
     "SELECT \"CODIGO_CONTA_CONTABIL\", coalesce(\"ID_FILIAL\", -1), \"TIPO\", count(*), sum(\"VALOR\" * 100)::bigint FROM \"VORTA_FIS\".\"ITEM_LANCAMENTO_CONTABIL\" GROUP BY 1, 2, 3 ORDER BY 1, 2, 3"},
    {"day totals",
     "SELECT CODIGO_CONTA_CONTABIL, substr(DATA, 1, 10), ID_FILIAL, CAST(round(TOTAL_DEBITO * 100) AS INTEGER), CAST(round(TOTAL_CREDITO * 100) AS INTEGER) FROM \"VORTA_FIS.SALDO_CONTA\" ORDER BY 1, 2, 3",
     "SELECT \"CODIGO_CONTA_CONTABIL\", \"DATA\"::date, \"ID_FILIAL\", (\"TOTAL_DEBITO\" * 100)::bigint, (\"TOTAL_CREDITO\" * 100)::bigint FROM \"VORTA_FIS\".\"SALDO_CONTA\" ORDER BY 1, 2, 3"},
    {"running balances", "SELECT CODIGO_CONTA_CONTABIL, ID_FILIAL, DIA, SALDO_CENTAVOS FROM \"VORTA_FIS.SALDO_CONTA_ACUMULADO\" ORDER BY 1, 2, 3",
     "SELECT \"CODIGO_CONTA_CONTABIL\", \"ID_FILIAL\", \"DIA\", \"SALDO_CENTAVOS\" FROM \"VORTA_FIS\".\"SALDO_CONTA_ACUMULADO\" ORDER BY 1, 2, 3"},
    {"fiscal years", "SELECT CODIGO_EMPRESA, substr(DATA_INICIO, 1, 10), substr(DATA_FINAL, 1, 10), NUMERO_LIVRO, ULTIMA_PAGINA, CONTADOR_NOME, CONTADOR_CRC, DIRETOR_NOME, DIRETOR_CPF FROM \"VORTA_FIS.CONFIGURACAO_EXERCICIO\" ORDER BY 1, 2",
     "SELECT \"CODIGO_EMPRESA\", \"DATA_INICIO\"::date, \"DATA_FINAL\"::date, \"NUMERO_LIVRO\", \"ULTIMA_PAGINA\", \"CONTADOR_NOME\", \"CONTADOR_CRC\", \"DIRETOR_NOME\", \"DIRETOR_CPF\" FROM \"VORTA_FIS\".\"CONFIGURACAO_EXERCICIO\" ORDER BY 1, 2"},
    {"released days", "SELECT CODIGO_EMPRESA, substr(DATA, 1, 10), REPROCESSADO FROM \"VORTA_FIS.LIBERACAO_FECHAMENTO\" ORDER BY 1, 2",
     "SELECT \"CODIGO_EMPRESA\", \"DATA\"::date, \"REPROCESSADO\" FROM \"VORTA_FIS\".\"LIBERACAO_FECHAMENTO\" ORDER BY 1, 2"},
    {"users' companies", "SELECT USUARIO, CODIGO_EMPRESA FROM \"VORTA.USUARIO_EMPRESA\" ORDER BY 1, 2",
     "SELECT \"USUARIO\", \"CODIGO_EMPRESA\" FROM \"VORTA\".\"USUARIO_EMPRESA\" ORDER BY 1, 2"},
};

// Turns each row into one string with "|" between the columns, such as "12|null|D". Nulls are
// spelled out so that they differ from empty text, and the form has to match what db.Query returns
// for the other engine. A query without rows gives an empty list.
QStringList SqliteRows(sqlite3* db, const char* sql)
{
    db::sqlite::NativeStatement st(db, QString::fromUtf8(sql));
    QStringList rows;
    while (st.Step()) {
        QStringList cols;
        for (int c = 0; c < st.Columns(); ++c)
            cols << (st.IsNull(c) ? QStringLiteral("null") : st.Text(c));
        rows << cols.join(QLatin1Char('|'));
    }
    return rows;
}

// Fills both engines from the same month and users, rebuilds the balances on each side, compares
// the results query by query, then posts one more entry on the server to see the balances move.
TEST(PgDemoBooks, AreTheBooksOfTheSqliteDemoFile)
{
    // A day inside the month, not its end: the check on info.lastDay below still expects the 31st.
    const QDate month(2025, 7, 9);
    const QStringList users{QStringLiteral("DEMO"), QStringLiteral("VORTA")};

    auto file = db::sqlite::Open(QStringLiteral(":memory:"));
    // The handle belongs to the connection in file, which has to stay open until the last
    // comparison, as an in-memory database is gone once its connection closes.
    sqlite3* lite = file->Native();
    {
        // Tables come first, then rows, then the balances worked out from those rows. The block
        // ends the transaction before anything is read back.
        server::sql::Transaction tx(lite);
        server::CreateTables(lite);
        server::FillDemoData(lite, month, users);
        server::RebuildBalances(lite);
        tx.Commit();
    }

    ServerPg db(false);
    PgSession& s = db.session();
    QElapsedTimer clock;
    clock.start();
    // Tables, rows, balances and indexes are committed together. The balances can only be rebuilt
    // once the rows are in, and creating the indexes last spares the bulk load from updating them
    // row by row.
    s.Exec(QStringLiteral("BEGIN"));
    server::postgres::CreatePgTables(s, s.ServerUser());
    server::postgres::PgDataWriter writer(s);
    const server::DemoInfo info = server::FillDemoData(writer, month, users);
    server::postgres::RebuildPgBalances(s);
    server::postgres::CreatePgIndexes(s);
    s.Exec(QStringLiteral("COMMIT"));
    // The time covers everything from BEGIN to COMMIT, table and index creation included. It is
    // printed for information and no limit is checked.
    std::printf("demo books written and balanced in %lld ms\n", qlonglong(clock.elapsed()));
    EXPECT_EQ(info.lastDay, QDate(2025, 7, 31));

    for (const Comparison& c : kComparisons) {
        SCOPED_TRACE(c.what);
        QStringList expected = SqliteRows(lite, c.sqlite);
        QStringList actual = db.Query(QString::fromUtf8(c.postgres));
        // Two empty results would be equal and prove nothing, so each query has to find demo rows.
        ASSERT_FALSE(expected.isEmpty());
        // number forms differ (SQLite keeps whole numbers without decimals, dates as text)
        for (QString& row : actual)
            row.replace(QStringLiteral(" 00:00:00"), QString());
        // Only midnight is cut: "2025-07-31 00:00:00" becomes "2025-07-31", while a different time
        // of day stays in the row and shows up as a difference.
        for (QString& row : expected)
            row.replace(QStringLiteral(" 00:00:00"), QString());
        // Stops the test on a differing row count before the full texts are compared.
        ASSERT_EQ(actual.size(), expected.size());
        EXPECT_EQ(Lines(actual), Lines(expected));
    }
    // the triggers keep the loaded books from here on
    const QString balance = QStringLiteral(
        "SELECT \"SALDO_CENTAVOS\" FROM \"VORTA_FIS\".\"SALDO_CONTA_ACUMULADO\" WHERE \"CODIGO_CONTA_CONTABIL\" = %1"
        " AND \"ID_FILIAL\" = 0 ORDER BY \"DIA\" DESC LIMIT 1");
    // Read before the entry is added, because the checks below look at the change and not at fixed
    // amounts. The query takes the newest day of the account in branch 0.
    const qint64 before12 = db.Text(balance.arg(12)).toLongLong(), before14 = db.Text(balance.arg(14)).toLongLong();
    // 10.00 is 1000 cents: the debit raises account 12 by 1000 and the credit lowers account 14 by
    // 1000. The items carry a null branch, yet the change is expected in the branch 0 rows. The
    // entry is dated 2024 while the newest balance is read, so a change on an old day has to reach
    // the latest row.
    AddEntry(s, 1000000, QStringLiteral("2024-05-02"), {"12:null:D:10.00", "14:null:C:10.00"});
    EXPECT_EQ(db.Text(balance.arg(12)).toLongLong(), before12 + 1000);
    EXPECT_EQ(db.Text(balance.arg(14)).toLongLong(), before14 - 1000);
}

// The benchmark generator writes the same rows through either writer too.
TEST(PgDemoBooks, BenchmarkDataAreTheSqliteFilesData)
{
    // The same size and users go to both generators; the rows can only be equal if these inputs
    // are.
    const server::BenchSize size{30, 2, 5, 8};
    const QStringList users{QStringLiteral("DEMO")};
    auto file = db::sqlite::Open(QStringLiteral(":memory:"));
    sqlite3* lite = file->Native();
    {
        server::sql::Transaction tx(lite);
        server::CreateTables(lite);
        server::FillBenchData(lite, size, users);
        server::RebuildBalances(lite);
        tx.Commit();
    }
    ServerPg db(false);
    PgSession& s = db.session();
    s.Exec(QStringLiteral("BEGIN"));
    server::postgres::CreatePgTables(s, s.ServerUser());
    server::postgres::PgDataWriter writer(s);
    server::FillBenchData(writer, size, users);
    // Needs the generated rows in place, and runs before the commit so that rows and balances
    // become visible together.
    server::postgres::RebuildPgBalances(s);
    server::postgres::CreatePgIndexes(s);
    s.Exec(QStringLiteral("COMMIT"));
    for (const Comparison& c : kComparisons) {
        SCOPED_TRACE(c.what);
        // Unlike the demo test, a query that finds nothing on either side is accepted here.
        QStringList expected = SqliteRows(lite, c.sqlite);
        QStringList actual = db.Query(QString::fromUtf8(c.postgres));
        for (QString& row : actual)
            row.replace(QStringLiteral(" 00:00:00"), QString());
        for (QString& row : expected)
            row.replace(QStringLiteral(" 00:00:00"), QString());
        // A mismatch is recorded and the loop goes on, so one run reports every comparison that
        // differs.
        EXPECT_EQ(Lines(actual), Lines(expected));
    }
}

} // namespace
