// Posting on the server: entries per second with 1, 4 and 16 sessions at once, each entry in a
// transaction of its own, in three ways over the same rows:
//   PlainInserts   the entry and its items into copies of the journal's tables that have their
//                  keys and checks but no triggers (the baseline: what inserting costs);
//   Journal        the same into the journal (the triggers keep the day totals at once and the
//                  running balances at commit);
//   Contabiliza    the same, checked by PKG_CONTABILIZACAO.CONTABILIZA before the commit, as
//                  the application posts.
// Afterwards nothing may be lost: the journal and the day totals grew by exactly what was
// committed, and the balance tables equal the journal. A deadlock fails the run (the triggers
// take their locks in one order); a serialization failure is retried and counted.
//   VORTA_BENCH_DSN="host=... dbname=... user=..." bench_posting
// names a database made by `vorta-db create --engine postgres --bench` and a user that may
// write in it (the cluster's superuser); bench/posting.sh makes both.
#include "server/postgres/PgBalanceCheck.h"

#include "db/postgres/PgSession.h"

#include <benchmark/benchmark.h>

#include <QDate>

#include <array>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <vector>

using db::postgres::PgParam;
using db::postgres::PgSession;

namespace {

constexpr int kMostSessions = 16;
// The days the entries are posted on: the last weeks of the books, as an office posts today's.
const QDate kFirstDay(2024, 12, 1);
constexpr int kDays = 30;

db::postgres::PgConnectInfo Info()
{
    const QString dsn = qEnvironmentVariable("VORTA_BENCH_DSN");
    if (dsn.isEmpty())
        throw std::runtime_error("VORTA_BENCH_DSN names no database (see bench/posting.sh)");
    return db::postgres::PgConnectInfo::FromDsn(dsn);
}

QByteArray Number(int64_t v) { return QByteArray::number(qlonglong(v)); }
QByteArray Money(int64_t cents) { return Number(cents / 100) + '.' + Number(cents % 100).rightJustified(2, '0'); }

struct Shared {
    std::unique_ptr<PgSession> admin;
    std::vector<int64_t> leaves;
    int branches = 0;
    std::atomic<int64_t> nextEntry{0};
    // what the journal modes committed, for the check at the end
    std::atomic<int64_t> journalEntries{0}, journalDebitCents{0};
    std::atomic<int> deadlocks{0}, retried{0};
    int64_t entriesBefore = 0;
    QString debitsBefore;
    std::array<std::unique_ptr<PgSession>, kMostSessions> sessions;
    std::mutex failuresLock;
    QStringList failures;

    Shared()
    {
        admin = PgSession::Connect(Info());
        const auto r = admin->Exec(QStringLiteral(
            "SELECT c.\"CODIGO_CONTA_CONTABIL\" FROM \"VORTA_FIS\".\"CONTA_CONTABIL\" c"
            " WHERE c.\"CODIGO_EMPRESA\" = 1 AND c.\"ATIVA\" = 1 AND c.\"CONTA\" IS NOT NULL ORDER BY 1"));
        for (int i = 0; i < r.Rows(); ++i)
            leaves.push_back(r.Text(i, 0).toLongLong());
        if (leaves.size() < 2)
            throw std::runtime_error("the database has no benchmark books (vorta-db create --bench)");
        branches = admin->Scalar(QStringLiteral("SELECT count(*) FROM \"VORTA_FIS\".\"FILIAL\"")).value_or(QStringLiteral("0")).toInt();
        nextEntry = admin->Scalar(QStringLiteral("SELECT coalesce(max(\"ID_LANCAMENTO_CONTABIL\"), 0) + 1 FROM \"VORTA_FIS\".\"LANCAMENTO_CONTABIL\""))
                        ->toLongLong();
        entriesBefore = admin->Scalar(QStringLiteral("SELECT count(*) FROM \"VORTA_FIS\".\"LANCAMENTO_CONTABIL\""))->toLongLong();
        debitsBefore = admin->Scalar(QStringLiteral("SELECT coalesce(sum(\"TOTAL_DEBITO\"), 0) FROM \"VORTA_FIS\".\"SALDO_CONTA\"")).value_or(QString());
        // the baseline's tables: the same columns, keys and checks, no triggers, no foreign key
        admin->Script(QStringLiteral(
            "DROP SCHEMA IF EXISTS vorta_bench CASCADE; CREATE SCHEMA vorta_bench;"
            " CREATE TABLE vorta_bench.lancamento (LIKE \"VORTA_FIS\".\"LANCAMENTO_CONTABIL\" INCLUDING ALL);"
            " CREATE TABLE vorta_bench.item (LIKE \"VORTA_FIS\".\"ITEM_LANCAMENTO_CONTABIL\" INCLUDING ALL);"
            " CREATE INDEX ON vorta_bench.item (\"ID_LANCAMENTO_CONTABIL\"); CREATE INDEX ON vorta_bench.item (\"CODIGO_CONTA_CONTABIL\");"));
    }

    void Fail(const QString& what)
    {
        std::lock_guard<std::mutex> lock(failuresLock);
        if (failures.size() < 20)
            failures << what;
    }

    // A session of its own for each of the benchmark's threads, kept from one run to the next.
    PgSession& Session(int thread)
    {
        std::unique_ptr<PgSession>& s = sessions[size_t(thread)];
        if (!s) {
            s = PgSession::Connect(Info());
            for (const char* schema : {"vorta_bench", "VORTA_FIS"}) {
                const bool plain = schema[0] == 'v';
                const QString entries = plain ? QStringLiteral("vorta_bench.lancamento") : QStringLiteral("\"VORTA_FIS\".\"LANCAMENTO_CONTABIL\"");
                const QString items = plain ? QStringLiteral("vorta_bench.item") : QStringLiteral("\"VORTA_FIS\".\"ITEM_LANCAMENTO_CONTABIL\"");
                const QByteArray prefix = plain ? "plain_" : "journal_";
                s->Prepare(prefix + "entry", QStringLiteral("INSERT INTO %1 (\"ID_LANCAMENTO_CONTABIL\", \"CODIGO_EMPRESA\", \"DATA\", \"ORIGEM\","
                                                            " \"HISTORICO\") VALUES ($1, 1, $2, 0, 'Lançamento de teste')").arg(entries),
                           {db::postgres::kPgNumeric, db::postgres::kPgTimestamp});
                // the items of one entry in one statement, as the journal's own writers send them
                s->Prepare(prefix + "items", QStringLiteral("INSERT INTO %1 (\"ID_LANCAMENTO_CONTABIL\", \"CODIGO_CONTA_CONTABIL\", \"ID_FILIAL\","
                                                            " \"TIPO\", \"VALOR\") SELECT $1, * FROM unnest($2::numeric[], $3::numeric[],"
                                                            " $4::text[], $5::numeric[])").arg(items),
                           {db::postgres::kPgNumeric, 0, 0, 0, 0});
            }
            s->Prepare("contabiliza", QStringLiteral("SELECT \"VORTA_FIS\".\"PKG_CONTABILIZACAO.CONTABILIZA\"($1)"), {db::postgres::kPgNumeric});
        }
        return *s;
    }
};

Shared& Books()
{
    static Shared shared;
    return shared;
}

// One balanced entry as the benchmark books have them: one to three debits and a credit of
// their sum, on one branch (or the head office).
struct Entry {
    QByteArray day;
    QByteArray accounts, branches, kinds, amounts;  // PostgreSQL arrays
    int64_t debitCents = 0;
};

Entry MakeEntry(std::mt19937_64& random, const Shared& books)
{
    Entry e;
    e.day = kFirstDay.addDays(int(random() % kDays)).toString(Qt::ISODate).toLatin1();
    const int branch = int(random() % uint64_t(books.branches + 1));
    const QByteArray branchText = branch ? Number(branch) : QByteArray("NULL");
    const int debits = 1 + int(random() % 3);
    QByteArrayList accounts, branches, kinds, amounts;
    for (int k = 0; k <= debits; ++k) {
        const bool credit = k == debits;
        const int64_t cents = credit ? e.debitCents : 1 + int64_t(random() % 1000000);
        if (!credit)
            e.debitCents += cents;
        accounts << Number(books.leaves[size_t(random() % books.leaves.size())]);
        branches << branchText;
        kinds << (credit ? "C" : "D");
        amounts << Money(cents);
    }
    auto array = [](const QByteArrayList& values) { return '{' + values.join(',') + '}'; };
    e.accounts = array(accounts);
    e.branches = array(branches);
    e.kinds = array(kinds);
    e.amounts = array(amounts);
    return e;
}

enum class Mode { PlainInserts, Journal, Contabiliza };

void Post(benchmark::State& state, Mode mode)
{
    Shared& books = Books();
    PgSession& s = books.Session(state.thread_index());
    std::mt19937_64 random(uint64_t(1000 + state.thread_index()) * 7919 + uint64_t(state.threads()));
    const QByteArray prefix = mode == Mode::PlainInserts ? "plain_" : "journal_";
    int64_t committed = 0;
    for (auto _ : state) {
        const Entry e = MakeEntry(random, books);
        const QByteArray id = Number(books.nextEntry++);
        for (;;) {
            try {
                s.Script(QStringLiteral("BEGIN"));
                s.ExecPrepared(prefix + "entry", {PgParam{id}, PgParam{e.day}});
                s.ExecPrepared(prefix + "items", {PgParam{id}, PgParam{e.accounts}, PgParam{e.branches}, PgParam{e.kinds}, PgParam{e.amounts}});
                if (mode == Mode::Contabiliza)
                    s.ExecPrepared("contabiliza", {PgParam{id}});
                s.Script(QStringLiteral("COMMIT"));
                break;
            } catch (const db::EDatabaseError& error) {
                s.Script(QStringLiteral("ROLLBACK"));
                if (error.SqlState() == QLatin1String("40P01")) {
                    ++books.deadlocks;
                } else if (error.SqlState() == QLatin1String("40001")) {
                    ++books.retried;
                } else {
                    books.Fail(QStringLiteral("entry %1: %2").arg(QString::fromLatin1(id), error.Message()));
                    state.SkipWithError("an entry was refused");
                    return;
                }
            }
        }
        ++committed;
        if (mode != Mode::PlainInserts) {
            ++books.journalEntries;
            books.journalDebitCents += e.debitCents;
        }
    }
    state.SetItemsProcessed(committed);
}

void BM_PlainInserts(benchmark::State& state) { Post(state, Mode::PlainInserts); }
void BM_Journal(benchmark::State& state) { Post(state, Mode::Journal); }
void BM_Contabiliza(benchmark::State& state) { Post(state, Mode::Contabiliza); }

#define POSTING(name) BENCHMARK(name)->Threads(1)->Threads(4)->Threads(kMostSessions)->UseRealTime()->MinTime(3.0)
POSTING(BM_PlainInserts);
POSTING(BM_Journal);
POSTING(BM_Contabiliza);

// Nothing lost, nothing torn: what the journal modes committed is all there, once.
bool Check()
{
    Shared& books = Books();
    PgSession& s = *books.admin;
    bool ok = books.failures.isEmpty();
    for (const QString& f : books.failures)
        std::fprintf(stderr, "%s\n", qPrintable(f));
    const int64_t entries = s.Scalar(QStringLiteral("SELECT count(*) FROM \"VORTA_FIS\".\"LANCAMENTO_CONTABIL\""))->toLongLong();
    if (entries - books.entriesBefore != books.journalEntries) {
        std::fprintf(stderr, "the journal grew by %lld entries, %lld were committed\n", qlonglong(entries - books.entriesBefore),
                     qlonglong(books.journalEntries.load()));
        ok = false;
    }
    const QString growth = s.Scalar(QStringLiteral("SELECT (coalesce(sum(\"TOTAL_DEBITO\"), 0) - $1::numeric) * 100 FROM \"VORTA_FIS\".\"SALDO_CONTA\""),
                                    {PgParam{books.debitsBefore.toLatin1()}})
                               .value_or(QString());
    if (growth.toDouble() != double(books.journalDebitCents.load())) {
        std::fprintf(stderr, "the day totals' debits grew by %s cents, %lld were committed\n", qPrintable(growth),
                     qlonglong(books.journalDebitCents.load()));
        ok = false;
    }
    const QStringList off = server::postgres::PgBalancesOffTheJournal(s);
    for (const QString& line : off)
        std::fprintf(stderr, "balance off the journal: %s\n", qPrintable(line));
    if (books.deadlocks > 0) {
        std::fprintf(stderr, "%d deadlocks\n", books.deadlocks.load());
        ok = false;
    }
    std::printf("posted into the journal: %lld entries; deadlocks %d, serialization failures retried %d; balance tables %s\n",
                qlonglong(books.journalEntries.load()), books.deadlocks.load(), books.retried.load(),
                off.isEmpty() ? "equal the journal" : "DIFFER from the journal");
    s.Script(QStringLiteral("DROP SCHEMA vorta_bench CASCADE"));
    return ok && off.isEmpty();
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        Books();
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return Check() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
