// Hierarchical queries over tables on the file engine and on the server, through
// Connection::Execute: a chain (each row the child of the one before) of 2,000 to 30,000 rows
// and a wide tree of 30,001 rows (a root, 100 children, 299 grandchildren each), every row
// fetched in Oracle's depth-first order. Beside them, on the raw handle and session, the
// statement as the translator wrote it before (a sort key and an ancestor list that grew by a
// row id at every level, and on the server a session that planned each level for a few rows):
// on the chain its cost grows with the square of the depth, so it runs on the shorter chains only.
// The server's figures need a cluster: VORTA_PG_CLUSTER names one started by scripts/pg-cluster.sh.
//   cmake --build build --target bench_hierarchy
//   scripts/pg-cluster.sh start /tmp/h-pg && VORTA_PG_CLUSTER=/tmp/h-pg build/bench/bench_hierarchy
//   scripts/pg-cluster.sh stop /tmp/h-pg
#include "../tests/common/PgTestCluster.h"
#include "db/postgres/PgDriver.h"
#include "db/postgres/PgSession.h"
#include "db/postgres/Runtime.h"
#include "db/sqlite/SqliteDriver.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int kLongestChain = 30000;

// The tables, written in Oracle's SQL: CHAIN (rows 1..30000, each the child of the one before)
// and WIDE.
const char* const kTables[] = {
    "CREATE TABLE CHAIN (ID NUMBER NOT NULL, PAI NUMBER)",
    "INSERT INTO CHAIN SELECT LEVEL, NULLIF(LEVEL - 1, 0) FROM DUAL CONNECT BY LEVEL <= 30000",
    "CREATE TABLE WIDE (ID NUMBER NOT NULL, PAI NUMBER)",
    "INSERT INTO WIDE VALUES (0, NULL)",
    "INSERT INTO WIDE SELECT LEVEL, 0 FROM DUAL CONNECT BY LEVEL <= 100",
    "INSERT INTO WIDE SELECT 1000 + LEVEL, MOD(LEVEL, 100) + 1 FROM DUAL CONNECT BY LEVEL <= 29900",
};

// The statement measured: a chain from its row `first` down to the last one, or the wide tree.
QString Statement(const char* table, int64_t first)
{
    return QStringLiteral("SELECT ID, LEVEL FROM %1 START WITH ID = %2 CONNECT BY PRIOR ID = PAI").arg(QLatin1String(table)).arg(first);
}

// A chain of n rows: the last n of CHAIN.
int64_t ChainStart(int64_t n) { return kLongestChain - n + 1; }

// The same statement as the translator wrote it before: rowId, sortKey and find as each target
// spelled them, loop its ORA-01436 function.
std::string EarlierForm(const char* table, int64_t first, const QString& rowId, const char* sortKey, const char* find,
                        const char* loop)
{
    const QString t = QStringLiteral("\"%1\"").arg(QLatin1String(table));
    const QString rid = QString(rowId).replace(QLatin1String("%1"), t);
    const QString key = QString::fromLatin1(sortKey).replace(QLatin1String("%1"), rid);
    // placeholders of our own: the spellings hold % signs of their own
    return QStringLiteral(
               "WITH RECURSIVE \"_H\" AS (SELECT {T}.*, 1 AS \"_LEVEL\", '/' || {RID} || '/' AS \"_RIDS\", {KEY} AS \"_ORD\" "
               "FROM {T} WHERE ({T}.\"ID\" = {FIRST}) UNION ALL SELECT {T}.*, \"_H\".\"_LEVEL\" + 1 AS \"_LEVEL\", "
               "\"_H\".\"_RIDS\" || {RID} || '/', \"_H\".\"_ORD\" || {KEY} FROM \"_H\" JOIN {T} ON (\"_H\".\"ID\" = {T}.\"PAI\") "
               "AND {LOOP}({FIND}(\"_H\".\"_RIDS\", '/' || {RID} || '/'))) "
               "SELECT {T}.\"ID\" AS \"ID\", {T}.\"_LEVEL\" AS \"LEVEL\" FROM \"_H\" AS {T} ORDER BY {T}.\"_ORD\"")
        .replace(QLatin1String("{KEY}"), key)
        .replace(QLatin1String("{RID}"), rid)
        .replace(QLatin1String("{T}"), t)
        .replace(QLatin1String("{FIRST}"), QString::number(first))
        .replace(QLatin1String("{LOOP}"), QLatin1String(loop))
        .replace(QLatin1String("{FIND}"), QLatin1String(find))
        .toStdString();
}

// ---- the file engine ------------------------------------------------------------------------

struct FileFixture {
    QTemporaryDir dir;
    std::unique_ptr<db::sqlite::SqliteConnection> conn;
    std::string skipped;  // never: the file is always there

    FileFixture()
    {
        conn = db::sqlite::Open(dir.filePath(QStringLiteral("hierarchy.db")));
        for (const char* s : kTables)
            conn->Execute(QString::fromLatin1(s), {});
    }
};

FileFixture& File()
{
    static FileFixture f;
    return f;
}

// The statement through the connection, on either engine.
template <class Fixture>
void Now(benchmark::State& state, Fixture& f, const char* table, int64_t first)
{
    if (!f.conn) {
        state.SkipWithError(f.skipped.c_str());
        return;
    }
    const QString sql = Statement(table, first);
    size_t rows = 0;
    for (auto _ : state)
        rows = f.conn->Execute(sql, {}).rows.size();
    state.counters["rows"] = double(rows);
}

void FileBefore(benchmark::State& state, const char* table, int64_t first)
{
    FileFixture& f = File();
    const std::string sql = EarlierForm(table, first, QStringLiteral("%1.rowid"), "printf('%012d/', %1)", "instr",
                                        "ora_connect_by_loop");
    size_t rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(f.conn->Native(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(f.conn->Native()));
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            ++rows;
        sqlite3_finalize(st);
    }
    state.counters["rows"] = double(rows);
}

// ---- the server -----------------------------------------------------------------------------

struct ServerFixture {
    std::unique_ptr<pgtest::ScratchDatabase> database;
    std::unique_ptr<db::postgres::PgConnection> conn;
    std::string skipped;

    ServerFixture()
    {
        if (qEnvironmentVariable("VORTA_PG_CLUSTER").isEmpty()) {
            skipped = "VORTA_PG_CLUSTER is not set (a cluster started by scripts/pg-cluster.sh start DIR)";
            return;
        }
        database = std::make_unique<pgtest::ScratchDatabase>(QStringLiteral("bench_hierarchy"));
        const db::postgres::PgConnectInfo info = database->Info();
        db::postgres::InstallOracleRuntime(*db::postgres::PgSession::Connect(info));
        conn = db::postgres::Open(info);
        for (const char* s : kTables)
            conn->Execute(QString::fromLatin1(s), {});
        conn->Session().Script(QStringLiteral("ANALYZE"));
    }
};

ServerFixture& Server()
{
    static ServerFixture f;
    return f;
}

void ServerBefore(benchmark::State& state, const char* table, int64_t first)
{
    ServerFixture& f = Server();
    if (!f.conn) {
        state.SkipWithError(f.skipped.c_str());
        return;
    }
    const QString sql = QString::fromStdString(
        EarlierForm(table, first, QStringLiteral("((%1.ctid::text::point)[0] * 65536 + (%1.ctid::text::point)[1])::bigint"),
                    "(lpad((%1)::text, 12, '0') || '/')", "strpos", VORTA_PG_RUNTIME_SCHEMA ".ora_connect_by_loop"));
    db::postgres::PgSession& session = f.conn->Session();
    session.Script(QStringLiteral("SET recursive_worktable_factor = 10"));  // the planner's own guess
    int rows = 0;
    for (auto _ : state)
        rows = session.Exec(sql).Rows();
    session.Script(QStringLiteral("RESET recursive_worktable_factor"));
    state.counters["rows"] = double(rows);
}

// ---- the cases ------------------------------------------------------------------------------

void BM_FileChain(benchmark::State& state) { Now(state, File(), "CHAIN", ChainStart(state.range(0))); }
void BM_FileChainBefore(benchmark::State& state) { FileBefore(state, "CHAIN", ChainStart(state.range(0))); }
void BM_FileWideTree(benchmark::State& state) { Now(state, File(), "WIDE", 0); }
void BM_FileWideTreeBefore(benchmark::State& state) { FileBefore(state, "WIDE", 0); }
void BM_ServerChain(benchmark::State& state) { Now(state, Server(), "CHAIN", ChainStart(state.range(0))); }
void BM_ServerChainBefore(benchmark::State& state) { ServerBefore(state, "CHAIN", ChainStart(state.range(0))); }
void BM_ServerWideTree(benchmark::State& state) { Now(state, Server(), "WIDE", 0); }
void BM_ServerWideTreeBefore(benchmark::State& state) { ServerBefore(state, "WIDE", 0); }

BENCHMARK(BM_FileChain)->Arg(2000)->Arg(4000)->Arg(kLongestChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileChainBefore)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FileWideTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileWideTreeBefore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerChain)->Arg(2000)->Arg(4000)->Arg(kLongestChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerChainBefore)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ServerWideTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerWideTreeBefore)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
