// What a format model costs per call of TO_CHAR, on the file engine and on the server: the model
// written as a constant (what statements do), against the same model read from a column, which
// no per-statement memory can keep, and against TO_CHAR without a model (the conversion alone).
// The server's figures need a cluster: VORTA_PG_CLUSTER names one started by
// scripts/pg-cluster.sh (bench/formats.sh starts one, and runs this against an earlier
// run-time too).
#include "../tests/common/PgTestCluster.h"
#include "db/postgres/PgSession.h"
#include "db/postgres/Runtime.h"
#include "db/sqlite/Runtime.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Both tables hold this many rows, and the rows-per-second figures are computed from it.
constexpr int kRows = 100000;
// The values run from 0 to 99,999 * 37 / 100 = 36,999.63, well within the nine integer digits of
// this model.
constexpr const char* kNumberModel = "FM999G999G990D00";
constexpr const char* kDateModel = "fmDD \"de\" Month \"de\" YYYY";

// ---- the file engine ------------------------------------------------------------------------

struct FileFixture {
    // The destructor closes the handle before the members go, so the session state given to the
    // registered functions is still alive at that moment.
    sqlite3* db = nullptr;
    db::sqlite::SessionState state;

    FileFixture()
    {
        sqlite3_open(":memory:", &db);
        // This must precede the insert below, which calls ora_date_add and could not be prepared
        // without it.
        db::sqlite::RegisterOracleFunctions(db, state);
        Exec("CREATE TABLE t(v NUMERIC, d TEXT, nm TEXT, dm TEXT)");
        Exec("BEGIN");
        sqlite3_stmt* insert = nullptr;
        // ?1 is bound once and used twice: i = 100 binds 3700, which gives v = 37.0 and a date
        // offset of 3700 % 3000 = 700. Dividing by 100.0 rather than 100 keeps the cents.
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?1 / 100.0, ora_date_add('2020-01-01 00:00:00', ?1 % 3000), ?2, ?3)",
                           -1, &insert, nullptr);
        for (int i = 0; i < kRows; ++i) {
            sqlite3_bind_int(insert, 1, i * 37);
            // SQLITE_STATIC tells SQLite not to copy the text, which holds here because the models
            // are constants that live as long as the program.
            sqlite3_bind_text(insert, 2, kNumberModel, -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, kDateModel, -1, SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        // A statement left open would make sqlite3_close refuse to close the handle.
        sqlite3_finalize(insert);
        Exec("COMMIT");
    }
    ~FileFixture() { sqlite3_close(db); }

    void Exec(const char* sql)
    {
        char* err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            // The message belongs to SQLite, so it is copied before being freed and thrown.
            const std::string message = err ? err : "?";
            sqlite3_free(err);
            throw std::runtime_error(message);
        }
    }
};

// Built on the first call, which RunFile makes before its loop, so filling the table is never
// timed.
FileFixture& File()
{
    static FileFixture fixture;
    return fixture;
}

void RunFile(benchmark::State& state, const std::string& expression)
{
    FileFixture& f = File();
    // count() has to evaluate the expression for every row yet returns a single row, so almost
    // nothing is spent on handing over results.
    const std::string sql = "SELECT count(" + expression + ") FROM t";
    sqlite3_stmt* stmt = nullptr;
    // Prepared once for all iterations, so compiling the SQL is not measured.
    if (sqlite3_prepare_v2(f.db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(f.db));
        return;
    }
    for (auto _ : state) {
        // The step below stops at the one result row, not at the end, so the statement must be
        // reset before it can run again. On the first pass this does nothing.
        sqlite3_reset(stmt);
        if (sqlite3_step(stmt) != SQLITE_ROW) {
            state.SkipWithError(sqlite3_errmsg(f.db));
            // Leaving the loop rather than returning lets the statement still be finalized.
            break;
        }
        benchmark::DoNotOptimize(sqlite3_column_int64(stmt, 0));
    }
    sqlite3_finalize(stmt);
    // An item is one row, so 10 iterations count as 1,000,000 items.
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows);
}

void BM_FileNumberWithoutModel(benchmark::State& state)
{
    RunFile(state, "ora_to_char(v)");
}

void BM_FileNumberConstantModel(benchmark::State& state)
{
    RunFile(state, std::string("ora_to_char(v, '") + kNumberModel + "')");
}

// Column nm holds the same text in every row, so the output equals that of the constant case and
// only the source of the model differs.
void BM_FileNumberModelPerRow(benchmark::State& state)
{
    RunFile(state, "ora_to_char(v, nm)");
}

void BM_FileDateWithoutModel(benchmark::State& state)
{
    // Dates are stored as TEXT here, so the date conversion has a function name of its own; on the
    // server the column type selects between the forms of ora_to_char.
    RunFile(state, "ora_to_char_date(d)");
}

void BM_FileDateConstantModel(benchmark::State& state)
{
    // A quote inside the model would end the SQL literal, so quotes are doubled. The present model
    // has only double quotes and passes unchanged.
    RunFile(state, std::string("ora_to_char_date(d, '") + QByteArray(kDateModel).replace("'", "''").toStdString() + "')");
}

void BM_FileDateModelPerRow(benchmark::State& state)
{
    RunFile(state, "ora_to_char_date(d, dm)");
}

// ---- the server -----------------------------------------------------------------------------

struct ServerFixture {
    // Declared before the session, so that the session is destroyed first and the scratch database
    // after it.
    std::unique_ptr<pgtest::ScratchDatabase> database;
    std::unique_ptr<db::postgres::PgSession> session;
    std::string skipped;

    ServerFixture()
    {
        // Returning here leaves the session null, which RunServer takes as the sign to skip with
        // this text; the file engine's cases still run.
        if (qEnvironmentVariable("VORTA_PG_CLUSTER").isEmpty()) {
            skipped = "VORTA_PG_CLUSTER is not set (bench/formats.sh starts a cluster)";
            return;
        }
        database = std::make_unique<pgtest::ScratchDatabase>(QStringLiteral("bench_formats"));
        session = db::postgres::PgSession::Connect(database->Info());
        // VORTA_BENCH_RUNTIME: a file with another run-time's scripts (an earlier one, to compare)
        const QString other = qEnvironmentVariable("VORTA_BENCH_RUNTIME");
        if (other.isEmpty()) {
            db::postgres::InstallOracleRuntime(*session);
        } else {
            QFile scripts(other);
            if (!scripts.open(QIODevice::ReadOnly))
                throw std::runtime_error("cannot read " + other.toStdString());
            session->Script(QString::fromUtf8(scripts.readAll()));
        }
        // The search path lasts for the session and lets the benchmarks name t and ora_to_char
        // without a schema. The series 0 to 99,999 repeats the file engine's rows: i = 100 gives
        // 37 and 700 days. The cast to numeric comes before the division, which would otherwise
        // drop the cents. The space in "% 3000" matters: without it QString::arg would see a
        // placeholder.
        session->Script(QStringLiteral(
                            "SET search_path = vorta_ora, public;"
                            "CREATE TABLE t AS SELECT (i * 37)::numeric / 100 AS v,"
                            " timestamp '2020-01-01' + (i * 37 % 3000) * interval '1 day' AS d,"
                            " '%1'::text AS nm, '%2'::text AS dm FROM generate_series(0, %3) i;"
                            "ANALYZE t")
                            .arg(QString::fromLatin1(kNumberModel), QString::fromLatin1(kDateModel).replace("'", "''"))
                            .arg(kRows - 1));
    }
};

ServerFixture& Server()
{
    static ServerFixture fixture;
    return fixture;
}

void RunServer(benchmark::State& state, const std::string& expression)
{
    ServerFixture& f = Server();
    if (!f.session) {
        state.SkipWithError(f.skipped.c_str());
        return;
    }
    // The text goes to Scalar anew in each iteration, whereas RunFile steps one prepared
    // statement, so the two engines' times do not cover the same work.
    const QString sql = QString::fromStdString("SELECT count(" + expression + ") FROM t");
    for (auto _ : state)
        benchmark::DoNotOptimize(f.session->Scalar(sql));
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows);
}

void BM_ServerNumberWithoutModel(benchmark::State& state)
{
    RunServer(state, "ora_to_char(v)");
}

void BM_ServerNumberConstantModel(benchmark::State& state)
{
    RunServer(state, std::string("ora_to_char(v, '") + kNumberModel + "')");
}

void BM_ServerNumberModelPerRow(benchmark::State& state)
{
    RunServer(state, "ora_to_char(v, nm)");
}

void BM_ServerDateWithoutModel(benchmark::State& state)
{
    RunServer(state, "ora_to_char(d)");
}

void BM_ServerDateConstantModel(benchmark::State& state)
{
    RunServer(state, std::string("ora_to_char(d, '") + QByteArray(kDateModel).replace("'", "''").toStdString() + "')");
}

void BM_ServerDateModelPerRow(benchmark::State& state)
{
    RunServer(state, "ora_to_char(d, dm)");
}

} // namespace

BENCHMARK(BM_FileNumberWithoutModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileNumberConstantModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileNumberModelPerRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileDateWithoutModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileDateConstantModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileDateModelPerRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerNumberWithoutModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerNumberConstantModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerNumberModelPerRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerDateWithoutModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerDateConstantModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerDateModelPerRow)->Unit(benchmark::kMillisecond);

// Each fixture is built when a selected case first asks for it, so a filter that picks only the
// File cases never connects to a cluster.
BENCHMARK_MAIN();
