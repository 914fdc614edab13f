// Translation of the trial balance statement (uncached and from the connection's cache), and a
// grouped join over a million rows through Connection::Execute against the same work done by
// hand-written SQLite SQL on the raw handle.
//   cmake --build build --target bench_translator && ./build/bench/bench_translator
#include "BenchSupport.h"

#include "db/sqlite/SqliteCatalog.h"
#include "db/sqlite/SqliteDriver.h"
#include "db/oracle/Translator.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using db::sqlite::Registry;
using db::sqlite::Routine;
using db::sqlite::SqlType;

// Registers a stub in the process-wide registry under the given name and signature. It ignores its
// arguments and answers 1, which affects no result here, as the benchmarks using these stubs only
// translate or prepare the report statement and never step it.
void AddRoutine(const char* name, std::vector<SqlType> args, SqlType result)
{
    Routine r;
    r.name = QString::fromLatin1(name);
    r.args = std::move(args);
    r.result = result;
    r.impl = [](db::sqlite::CallContext&, const std::vector<db::Value>&) { return db::Value(int64_t(1)); };
    Registry::Global().Add(r);
}

// A database with the tables the trial balance statement reads (and the routines it calls).
struct ReportDb {
    // Declared before the connection so that it is destroyed after it: the database is closed
    // before its directory is removed.
    QTemporaryDir dir;
    std::unique_ptr<db::sqlite::SqliteConnection> conn;
    QString sql = bench::TrialBalanceStatement();

    ReportDb()
    {
        // The registry outlives each ReportDb, and the benchmark library may call a benchmark
        // function several times while it settles the iteration count. A routine left by an
        // earlier construction is therefore found and not added again.
        for (const char* n : {"VORTA_FIS.PKG_CONTA_CONTABIL.NIVEL", "VORTA_FIS.PKG_CONTA_CONTABIL.CLASSIFICACAO"})
            if (!Registry::Global().Find(QString::fromLatin1(n)))
                AddRoutine(n, {SqlType::Varchar2}, SqlType::Number);
        if (!Registry::Global().Find(QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS")))
            AddRoutine("VORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS", {SqlType::Number}, SqlType::Number);
        if (!Registry::Global().Find(QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.SALDO_ANTERIOR")))
            AddRoutine("VORTA_FIS.PKG_CONTA_CONTABIL.SALDO_ANTERIOR",
                       {SqlType::Number, SqlType::Date, SqlType::Number, SqlType::Any, SqlType::Any, SqlType::Any},
                       SqlType::Number);
        // The file stands in for an accounting database: the routines go on it.
        Registry::Global().recognises = nullptr;
        conn = db::sqlite::Open(dir.filePath(QStringLiteral("report.db")));
        // The tables are created through Execute in Oracle syntax and stay empty, since only the
        // schema matters when no query is run.
        for (const char* s : {
                 "CREATE TABLE VORTA_FIS.EMPRESA (CODIGO_EMPRESA NUMBER(4), RAZAO_SOCIAL VARCHAR2(60), CGC VARCHAR2(18), "
                 "INSCRICAO_ESTADUAL VARCHAR2(20))",
                 "CREATE TABLE VORTA_FIS.FILIAL (ID_FILIAL NUMBER, CODIGO_EMPRESA NUMBER(4))",
                 "CREATE TABLE VORTA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL NUMBER, CODIGO_EMPRESA NUMBER(4), "
                 "CLASSIFICACAO VARCHAR2(30), DESCRICAO VARCHAR2(80), CONTA VARCHAR2(10), ATIVA NUMBER(1))",
                 "CREATE TABLE VORTA_FIS.SALDO_CONTA (CODIGO_CONTA_CONTABIL NUMBER, DATA DATE, ID_FILIAL NUMBER, "
                 "TOTAL_DEBITO NUMBER(15,2), TOTAL_CREDITO NUMBER(15,2))",
                 "CREATE TABLE VORTA_FIS.LANCAMENTO_CONTABIL (ID_LANCAMENTO_CONTABIL NUMBER, DATA DATE, ORIGEM NUMBER)",
                 "CREATE TABLE VORTA_FIS.ITEM_LANCAMENTO_CONTABIL (ID_LANCAMENTO_CONTABIL NUMBER, "
                 "CODIGO_CONTA_CONTABIL NUMBER, ID_FILIAL NUMBER, TIPO CHAR(1), VALOR NUMBER(15,2))",
                 "CREATE GLOBAL TEMPORARY TABLE VORTA.CLAUSULA_IN (CHAVE NUMBER, NUMERO NUMBER)",
             })
            conn->Execute(QString::fromUtf8(s), {});
    }
};

void BM_TranslateReportUncached(benchmark::State& state)
{
    ReportDb db;
    db::sqlite::SqliteCatalog catalog(db.conn->Native());
    // This untimed call keeps the catalog's first read out of the measurements.
    db::oracle::Translate(db.sql, catalog);  // the catalog is read once per schema version
    for (auto _ : state)
        benchmark::DoNotOptimize(db::oracle::Translate(db.sql, catalog));
    // Counts newline characters, so a statement of three lines with no final newline reports 2.
    state.counters["lines"] = double(db.sql.count(QLatin1Char('\n')));
}
BENCHMARK(BM_TranslateReportUncached)->Unit(benchmark::kMicrosecond);

void BM_TranslateReportCached(benchmark::State& state)
{
    ReportDb db;
    // The first Prepare pays for the translation before timing starts, so the loop measures
    // repeats of identical text on one connection.
    db.conn->Prepare(db.sql);
    for (auto _ : state)
        db.conn->Prepare(db.sql);  // schema check + translation cache + statement cache
}
BENCHMARK(BM_TranslateReportCached)->Unit(benchmark::kMicrosecond);

// ---- a grouped join over a million rows ----

struct BigDb {
    // Must outlive the connection, hence its place before it.
    QTemporaryDir dir;
    std::unique_ptr<db::sqlite::SqliteConnection> conn;

    BigDb()
    {
        conn = db::sqlite::Open(dir.filePath(QStringLiteral("big.db")));
        conn->Execute("CREATE TABLE VORTA_FIS.CONTA (ID NUMBER, CLASSIFICACAO VARCHAR2(30))", {});
        conn->Execute("CREATE TABLE VORTA_FIS.MOV (CONTA_ID NUMBER, DATA DATE, VALOR NUMBER(15,2))", {});
        // Runs as native SQLite, where each schema-qualified name is one quoted identifier
        // containing a dot. Accounts get ids 1 to 1000 and distinct classifications: id 37 becomes
        // '7.37'. Movement i goes to account i % 1000 + 1, so each account receives 1000 of the
        // million rows, dated 1 to 28 March. Amounts run from 0.00 to 9999.99 and are random, so
        // the sums differ between databases while the row and group counts do not.
        conn->ExecNative(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
            "INSERT INTO \"VORTA_FIS.CONTA\" SELECT i, printf('%d.%d', i % 10, i) FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
            "INSERT INTO \"VORTA_FIS.MOV\" SELECT i % 1000 + 1, printf('2024-03-%02d 00:00:00', i % 28 + 1), "
            "(abs(random()) % 1000000) / 100.0 FROM n;");
    }
};

// Built on the first call and shared by the grouped join benchmarks. Each calls it before its
// timing loop, which keeps loading a million rows out of the figures.
BigDb& Big()
{
    static BigDb db;
    return db;
}

const char* kOracleGrouped =
    "SELECT C.CLASSIFICACAO, SUM(M.VALOR) TOTAL, COUNT(*) QTDE "
    "FROM VORTA_FIS.MOV M, VORTA_FIS.CONTA C "
    "WHERE M.CONTA_ID = C.ID AND M.DATA BETWEEN :INICIO AND :FIM "
    "GROUP BY C.CLASSIFICACAO";

void BM_GroupedJoinThroughExecute(benchmark::State& state)
{
    BigDb& db = Big();
    const QString sql = QString::fromLatin1(kOracleGrouped);
    // The names match the statement's binds without their colon. The range covers all generated
    // dates, so the filter drops no row and the join yields 1000 groups.
    std::vector<db::BoundParam> params = {{"INICIO", db::DateValue{toolkit::EncodeDate(2024, 3, 1)}},
                                          {"FIM", db::DateValue{toolkit::EncodeDate(2024, 3, 31)}}};
    size_t rows = 0;
    // Each iteration covers the whole call, including building the result set in memory.
    for (auto _ : state)
        rows = db.conn->Execute(sql, params).rows.size();
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_GroupedJoinThroughExecute)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same work written by hand for SQLite: `sumFunction` is ora_sum (exact, as the layer
// emits) or SQLite's own sum (binary floating point).
void GroupedJoinNative(benchmark::State& state, const char* sumFunction)
{
    BigDb& db = Big();
    // The function name is spliced into the text because SQL parameters can stand only for values,
    // so it must come from code and not from input.
    QByteArray sql = QStringLiteral("SELECT C.CLASSIFICACAO, %1(M.VALOR), count(*) FROM \"VORTA_FIS.MOV\" M "
                                    "JOIN \"VORTA_FIS.CONTA\" C ON M.CONTA_ID = C.ID "
                                    "WHERE M.DATA BETWEEN ?1 AND ?2 GROUP BY C.CLASSIFICACAO")
                         .arg(QLatin1String(sumFunction))
                         .toUtf8();
    sqlite3* h = db.conn->Native();
    size_t rows = 0;
    for (auto _ : state) {
        // Preparing and finalizing inside the loop makes each iteration pay for SQLite's parsing
        // and planning as well as for the run.
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr);
        // Dates are bound as text in the stored format, year first and zero-padded, so text order
        // is date order. SQLITE_STATIC is enough because string literals outlive the statement.
        sqlite3_bind_text(st, 1, "2024-03-01 00:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, "2024-03-31 00:00:00", -1, SQLITE_STATIC);
        // Reset on each pass so the counter reports one execution's groups, 1000, and not the 5000
        // of five iterations.
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Reading both result columns makes the loop fetch the values as a caller would,
            // without storing them.
            benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
            benchmark::DoNotOptimize(sqlite3_column_double(st, 1));
            ++rows;
        }
        sqlite3_finalize(st);
    }
    state.counters["rows"] = double(rows);
}

// Set against the Execute benchmark, this shows what the layer adds around the same exact sum; set
// against the float variant, it shows what exact addition costs.
void BM_GroupedJoinNativeExactSum(benchmark::State& state) { GroupedJoinNative(state, "ora_sum"); }
BENCHMARK(BM_GroupedJoinNativeExactSum)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GroupedJoinNativeFloatSum(benchmark::State& state) { GroupedJoinNative(state, "sum"); }
BENCHMARK(BM_GroupedJoinNativeFloatSum)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
