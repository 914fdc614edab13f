// The trial balance's hot path over the default benchmark database: every (account, branch)
// previous balance at one date, cold (nothing remembered) and warm. The database is built with
// `vorta-db create --bench` (timed here) unless VORTA_BENCH_DB names an existing one.
#include "BenchSupport.h"

#include "db/sqlite/SqliteDriver.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace {

struct Fixture {
    std::unique_ptr<db::sqlite::SqliteConnection> connection;
    sqlite3* db = nullptr;
    sqlite3_stmt* all = nullptr;
    sqlite3_stmt* touch = nullptr;
    int64_t pairs = 0;

    Fixture()
    {
        connection = db::sqlite::Open(bench::DatabasePath());
        db = connection->Native();
        const QString sql = QStringLiteral(
            "WITH RECURSIVE B(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM B WHERE N <= (SELECT count(*) FROM \"VORTA_FIS.FILIAL\"))"
            " SELECT count(*), sum(%1(C.CODIGO_CONTA_CONTABIL, ?1, B.N, NULL, NULL, NULL))"
            " FROM \"VORTA_FIS.CONTA_CONTABIL\" C, B")
                                .arg(db::sqlite::RoutineSqlName(QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.SALDO_ANTERIOR")));
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &all, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        // A change of this connection's own: whatever was remembered is forgotten.
        sqlite3_prepare_v2(db, "INSERT INTO \"VORTA.CLAUSULA_IN\" (CHAVE, NUMERO) VALUES (-1, 0)", -1, &touch, nullptr);
    }
    ~Fixture()
    {
        sqlite3_finalize(all);
        sqlite3_finalize(touch);
    }

    double Run(const char* date)
    {
        sqlite3_bind_text(all, 1, date, -1, SQLITE_STATIC);
        if (sqlite3_step(all) != SQLITE_ROW)
            throw std::runtime_error(sqlite3_errmsg(db));
        pairs = sqlite3_column_int64(all, 0);
        const double sum = sqlite3_column_double(all, 1);
        sqlite3_reset(all);
        return sum;
    }

    void Forget()
    {
        sqlite3_step(touch);
        sqlite3_reset(touch);
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

// Every previous balance of the chart and the branches (head office included) at one date, with
// nothing remembered from an earlier call: what one trial balance costs at most.
void BM_SaldoAnteriorAllPairsCold(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        f.Forget();
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.Run("2024-07-01 00:00:00"));
    }
    state.counters["pairs"] = double(f.pairs);
    state.counters["per_call"] = benchmark::Counter(double(f.pairs), benchmark::Counter::kIsIterationInvariantRate
                                                                         | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SaldoAnteriorAllPairsCold)->Unit(benchmark::kMillisecond);

// The same again without a change in between: the answers are remembered (a trial balance asks
// for each account once per ancestor row).
void BM_SaldoAnteriorAllPairsWarm(benchmark::State& state)
{
    Fixture& f = Shared();
    f.Forget();
    f.Run("2024-07-01 00:00:00");
    for (auto _ : state)
        benchmark::DoNotOptimize(f.Run("2024-07-01 00:00:00"));
    state.counters["per_call"] = benchmark::Counter(double(f.pairs), benchmark::Counter::kIsIterationInvariantRate
                                                                         | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SaldoAnteriorAllPairsWarm)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
