// The trial balance report statement over the default benchmark database (company 1, July 2024,
// head office and branches 1-4), run as the module runs it (Connection::Execute of the statement
// as written, every row read) beside the hand-written SQLite statement of trial_balance.sql,
// which computes the same figures, on the same connection: the limit of what the storage allows. Both variants: month
// totals from SALDO_CONTA, and journal items summed without the closing entries.
//   VORTA_BENCH_DB=/path/bench.db ./build/bench/bench_trial_balance
// The memory benchmarks report the peak resident size above the process's size before the run;
// run them in a process of their own for a clean figure: --benchmark_filter=Memory.
#include "BenchSupport.h"

#include "db/sqlite/SqliteDriver.h"
#include "server/Routines.h"
#include "toolkit/DateTime.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <map>

namespace {

constexpr int kCompany = 1;

struct Session {
    std::unique_ptr<db::sqlite::SqliteConnection> conn;
    QString statement = bench::TrialBalanceStatement();
    sqlite3_stmt* handWritten = nullptr;

    static QByteArray HandWrittenSql()
    {
        QFile f(QStringLiteral(VORTA_SOURCE_DIR "/bench/trial_balance.sql"));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("bench/trial_balance.sql not found");
        return f.readAll();
    }

    Session()
    {
        server::RegisterRoutines();
        conn = db::sqlite::Open(bench::DatabasePath());
        if (statement.isEmpty())
            throw std::runtime_error("trial balance statement not found");
        conn->Execute(QStringLiteral("DELETE FROM VORTA.CLAUSULA_IN WHERE CHAVE = 1"), {});
        for (int branch = 0; branch <= 4; ++branch)
            conn->Execute(QStringLiteral("INSERT INTO VORTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, :n)"),
                          {{QStringLiteral("n"), double(branch)}});
        if (sqlite3_prepare_v2(conn->Native(), HandWrittenSql().constData(), -1, &handWritten, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(conn->Native()));
    }
    ~Session() { sqlite3_finalize(handWritten); }

    std::vector<db::BoundParam> Params(const char* closing) const
    {
        return {{QStringLiteral("P_DATA_INICIAL"), db::DateValue{toolkit::EncodeDate(2024, 7, 1)}},
                {QStringLiteral("P_CODIGO_EMPRESA"), double(kCompany)},
                {QStringLiteral("P_CODIGO_EMPRESA_MATRIZ"), double(kCompany)},
                {QStringLiteral("P_ORDEM"), QStringLiteral("C")},
                {QStringLiteral("CLASSIFICACAO"), db::Value{}},
                {QStringLiteral("P_NIVEL"), db::Value{}},
                {QStringLiteral("P_ENCERRAMENTO"), QString::fromLatin1(closing)},
                {QStringLiteral("P_SEM_MOVIMENTO"), QStringLiteral("S")},
                {QStringLiteral("P_TITULO"), QStringLiteral("Balancete")},
                {QStringLiteral("P_REFERENCIA"), QStringLiteral("Referência: Julho de 2024")},
                {QStringLiteral("P_IMPRIMIR_TEXTO"), QStringLiteral("P")}};
    }

    db::ResultSet Report(const char* closing) { return conn->Execute(statement, Params(closing)); }

    // Rows of the hand-written statement: classification -> the three amounts in cents.
    std::map<QString, std::array<int64_t, 3>> HandWritten(const char* closing)
    {
        sqlite3_stmt* st = handWritten;
        sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":inicio"), "2024-07-01 00:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":fim"), "2024-07-31 00:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_int64(st, sqlite3_bind_parameter_index(st, ":dia"), QDate(2024, 7, 1).toJulianDay());
        sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":empresa"), kCompany);
        sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":encerramento"), closing, -1, SQLITE_STATIC);
        std::map<QString, std::array<int64_t, 3>> rows;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const QString classification = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            for (int c = 1; c < 21; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            rows[classification] = {std::llround(sqlite3_column_double(st, 3) * 100),
                                    std::llround(sqlite3_column_double(st, 10) * 100),
                                    std::llround(sqlite3_column_double(st, 11) * 100)};
        }
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(conn->Native()));
        sqlite3_reset(st);
        return rows;
    }
};

Session& Shared()
{
    static Session session;
    return session;
}

int64_t Cents(const db::Value& v)
{
    if (auto i = std::get_if<int64_t>(&v))
        return *i * 100;
    if (auto d = std::get_if<double>(&v))
        return std::llround(*d * 100);
    return 0;
}

// The report's rows in the form of the hand-written ones; the benchmark fails when they differ.
void CheckSameFigures(benchmark::State& state, const char* closing)
{
    Session& s = Shared();
    const db::ResultSet report = s.Report(closing);
    std::map<QString, std::array<int64_t, 3>> rows;
    for (const auto& row : report.rows)
        rows[std::get<QString>(row[0])] = {Cents(row[3]), Cents(row[10]), Cents(row[11])};
    if (rows != s.HandWritten(closing))
        state.SkipWithError("the report and the hand-written statement differ");
    state.counters["rows"] = double(report.rows.size());
}

void BM_ReportStatement(benchmark::State& state, const char* closing)
{
    CheckSameFigures(state, closing);
    Session& s = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.Report(closing));
}
BENCHMARK_CAPTURE(BM_ReportStatement, MonthTotals, "N")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_ReportStatement, WithoutClosing, "S")->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_HandWritten(benchmark::State& state, const char* closing)
{
    Session& s = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.HandWritten(closing));
}
BENCHMARK_CAPTURE(BM_HandWritten, MonthTotals, "N")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_HandWritten, WithoutClosing, "S")->Unit(benchmark::kMillisecond)->MinTime(2);

// Memory of one run of the report (the first: later ones reuse memory that SQLite and the
// allocator kept). peak_MB_above_start is the peak resident size above the size before the run.
// The query's working memory is SQLite's own heap at its peak (page cache, sorters, temporary
// tables) plus the anonymous memory still held after the run (the rows read, the remembered
// balances).
void BM_ReportMemory(benchmark::State& state, const char* closing)
{
    Session& s = Shared();
    double peakMb = 0, sqlitePeakMb = 0, anonMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::ResetPeak();
        const long before = bench::StatusKb("VmRSS:");
        const long anonBefore = bench::StatusKb("RssAnon:");
        sqlite3_int64 current = 0, high = 0;
        sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &current, &high, 1);
        const sqlite3_int64 heapBefore = current;
        state.ResumeTiming();
        const db::ResultSet rows = s.Report(closing);
        state.PauseTiming();
        sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &current, &high, 0);
        peakMb = std::max(peakMb, (bench::StatusKb("VmHWM:") - before) / 1024.0);
        sqlitePeakMb = std::max(sqlitePeakMb, double(high - heapBefore) / (1024.0 * 1024.0));
        anonMb = std::max(anonMb, (bench::StatusKb("RssAnon:") - anonBefore) / 1024.0);
        benchmark::DoNotOptimize(rows);
        state.ResumeTiming();
    }
    state.counters["peak_MB_above_start"] = peakMb;
    state.counters["sqlite_heap_peak_MB"] = sqlitePeakMb;
    state.counters["anon_MB_held_after"] = anonMb;
}
BENCHMARK_CAPTURE(BM_ReportMemory, MonthTotals, "N")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ReportMemory, WithoutClosing, "S")->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
