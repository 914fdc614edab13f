// Costs of the SQLite run-time: the exact sum against SQLite's sum(), exact addition per call, the
// overhead the routine registry adds to a call of a server routine taking numbers, and what
// holding a value to NUMBER(p,s) costs when it is stored.
#include "db/sqlite/Runtime.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <random>
#include <stdexcept>
#include <string>

namespace {

constexpr int kRows = 1000000;

// A million cent amounts in [-50000.00, 50000.00], and a key, in one in-memory database.
struct Fixture {
    sqlite3* db = nullptr;
    db::sqlite::SessionState state;
    db::sqlite::Registry registry;

    Fixture()
    {
        sqlite3_open(":memory:", &db);
        db::sqlite::RegisterOracleFunctions(db, state);

        db::sqlite::Routine balance;
        balance.name = "BENCH.PKG.SALDO_ANTERIOR";
        balance.args = {db::sqlite::SqlType::Number, db::sqlite::SqlType::Number};
        balance.result = db::sqlite::SqlType::Number;
        balance.deterministic = true;
        balance.impl = [](db::sqlite::CallContext&, const std::vector<db::Value>& a) -> db::Value {
            const auto number = [](const db::Value& v) {
                return std::holds_alternative<int64_t>(v) ? double(std::get<int64_t>(v)) : std::get<double>(v);
            };
            return number(a[0]) + number(a[1]);
        };
        registry.Add(balance);
        registry.Install(db, state);
        // The same work as a plain SQLite function: the baseline of the trampoline.
        sqlite3_create_function_v2(db, "raw_saldo", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   [](sqlite3_context* ctx, int, sqlite3_value** argv) {
                                       sqlite3_result_double(ctx, sqlite3_value_double(argv[0])
                                                                      + double(sqlite3_value_int64(argv[1])));
                                   },
                                   nullptr, nullptr, nullptr);

        Exec("CREATE TABLE t(id INTEGER PRIMARY KEY, k INTEGER, v NUMERIC)");
        Exec("BEGIN");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t(k, v) VALUES (?, ?)", -1, &insert, nullptr);
        std::mt19937_64 random(42);
        std::uniform_int_distribution<int64_t> cents(-5000000, 5000000);
        for (int i = 0; i < kRows; ++i) {
            sqlite3_bind_int64(insert, 1, i % 1000);
            sqlite3_bind_double(insert, 2, double(cents(random)) / 100.0);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        Exec("COMMIT");
    }
    ~Fixture() { sqlite3_close(db); }

    void Exec(const char* sql)
    {
        char* err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::string message = err ? err : "?";
            sqlite3_free(err);
            throw std::runtime_error(message);
        }
    }

    double Scalar(sqlite3_stmt* stmt)
    {
        sqlite3_reset(stmt);
        if (sqlite3_step(stmt) != SQLITE_ROW)
            throw std::runtime_error(sqlite3_errmsg(db));
        return sqlite3_column_double(stmt, 0);
    }
};

Fixture& Data()
{
    static Fixture fixture;
    return fixture;
}

void RunScalar(benchmark::State& state, const char* sql)
{
    Fixture& f = Data();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(f.db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(f.db));
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(f.Scalar(stmt));
    sqlite3_finalize(stmt);
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows);
}

void BM_SumNative(benchmark::State& state)
{
    RunScalar(state, "SELECT sum(v) FROM t");
}

void BM_SumExact(benchmark::State& state)
{
    RunScalar(state, "SELECT ora_sum(v) FROM t");
}

// Per call of ora_add against SQLite's own +, over the same rows.
void BM_AddNative(benchmark::State& state)
{
    RunScalar(state, "SELECT count(v + 0.01) FROM t");
}

void BM_AddExact(benchmark::State& state)
{
    RunScalar(state, "SELECT count(ora_add(v, 0.01)) FROM t");
}

// A Number routine through the registry against the same function registered directly.
void BM_RoutinePlainFunction(benchmark::State& state)
{
    RunScalar(state, "SELECT count(raw_saldo(v, k)) FROM t");
}

void BM_RoutineThroughRegistry(benchmark::State& state)
{
    RunScalar(state, "SELECT count(r_BENCH__PKG__SALDO_ANTERIOR(v, k)) FROM t");
}

// Storing into NUMBER(p,s) (rounded in decimal, precision checked) against the plain conversion
// a NUMBER column without limits gets, per value: cent amounts into NUMBER(15,2) are already at
// the scale (the common case), into NUMBER(15,1) they are rounded through decimal digits.
void BM_StoreNumberPlain(benchmark::State& state)
{
    RunScalar(state, "SELECT count(ora_num(v)) FROM t");
}

void BM_StoreNumberScaled(benchmark::State& state)
{
    RunScalar(state, "SELECT count(ora_store_num(v, 15, 2)) FROM t");
}

void BM_StoreNumberRounded(benchmark::State& state)
{
    RunScalar(state, "SELECT count(ora_store_num(v, 15, 1)) FROM t");
}

} // namespace

BENCHMARK(BM_SumNative)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumExact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddNative)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddExact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoutinePlainFunction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoutineThroughRegistry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreNumberPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreNumberScaled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreNumberRounded)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
