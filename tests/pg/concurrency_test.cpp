// Many users at once on one server: sessions print trial balances while others post entries, for
// a bounded time. Every posted entry is balanced on one branch, so every trial balance read from
// one snapshot keeps the difference between the month's debits and credits, and the previous
// balances, where they were; at the end the day totals and running balances equal the journal,
// and the month's debits grew by exactly what was committed.
#include "common/PgTestCluster.h"
#include "common/TestSupport.h"

#include "common/HostSession.h"
#include "db/ClientSettings.h"
#include "server/postgres/PgBalanceCheck.h"
#include "sql/BalanceteSql.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QProcess>
#include <QProcessEnvironment>

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>

using db::postgres::PgParam;
using db::postgres::PgSession;

namespace {

// The readers each hold their own HostSession and the posters each their own PgSession, so twelve
// connections run against the server at once, besides the two the test body keeps open.
constexpr int kReaders = 8;
constexpr int kPosters = 4;
// The limit is tested only between two reports or two entries, so work in progress when it passes
// is still finished and the run may last a little longer.
constexpr auto kRunFor = std::chrono::seconds(8);

// Amounts are compared as whole cents, so that sums are exact. An integer counts as whole units,
// 12 giving 1200. A double is rounded, not cut: 0.29 * 100 is 28.999999999999996 in binary and
// becomes 29. NULL and other kinds of value count as 0.
int64_t Cents(const db::Value& v)
{
    if (auto i = std::get_if<int64_t>(&v))
        return *i * 100;
    if (auto d = std::get_if<double>(&v))
        return std::llround(*d * 100);
    return 0;
}

// The month's totals of the level-1 rows of one trial balance, in cents.
struct Totals {
    int64_t previous = 0, debit = 0, credit = 0;
};

// Only rows of level 1 are added, so an amount that shows up again in the rows of deeper levels
// counts once. An empty result gives zero totals, which is why the test checks that its first
// reading has debits.
Totals LevelOne(const db::ResultSet& r)
{
    // Columns are found by name, not position, and a missing one throws instead of quietly reading
    // as zero. In a reader thread that exception ends up in the list of failures.
    auto column = [&](const char* name) {
        for (size_t c = 0; c < r.columns.size(); ++c)
            if (r.columns[c].name == QLatin1String(name))
                return c;
        throw std::runtime_error(std::string("no column ") + name);
    };
    const size_t level = column("NIVEL"), previous = column("SALDO_ANTERIOR"), debit = column("VALOR_DEBITO"),
                 credit = column("VALOR_CREDITO");
    Totals t;
    for (const auto& row : r.rows) {
        // The level passes through Cents too, so level 1 compares as 100 whether the driver
        // delivers it as an integer or as a double.
        if (Cents(row[level]) != 100)
            continue;
        t.previous += Cents(row[previous]);
        t.debit += Cents(row[debit]);
        t.credit += Cents(row[credit]);
    }
    return t;
}

// Each test gets a scratch database of its own, filled with demo books by running the database
// tool as a separate process, and then connects with the settings read back from the temporary
// folder.
class ManyUsers : public ::testing::Test {
protected:
    void SetUp() override
    {
        settingsPath_ = dir_.Path(QStringLiteral("cfg/balancete.ini"));
        const db::postgres::PgConnectInfo admin = scratch_.Info();
        const QString dsn = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(admin.host).arg(admin.port).arg(scratch_.Name(), admin.user);
        QProcess create;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The variables are set for the child process only. The connection string carries no
        // password; libpq finds it through PGPASSFILE.
        env.insert(QStringLiteral("VORTA_SETTINGS"), settingsPath_);
        env.insert(QStringLiteral("PGPASSFILE"), qEnvironmentVariable("VORTA_PG_CLUSTER") + QStringLiteral("/pgpass"));
        create.setProcessEnvironment(env);
        create.start(QStringLiteral(VORTA_DB), {QStringLiteral("create"), QStringLiteral("--engine"), QStringLiteral("postgres"),
                                               QStringLiteral("--dsn"), dsn, QStringLiteral("--demo"), QStringLiteral("--force")});
        // Ten minutes at most. The wait also fails when the tool could not be started, and the
        // exit code is looked at only once the process has ended.
        ASSERT_TRUE(create.waitForFinished(600000));
        ASSERT_EQ(create.exitCode(), 0) << create.readAllStandardError().toStdString();
        settings_ = db::ClientSettings::Load(settingsPath_);
        ASSERT_EQ(settings_.engine, db::Engine::Postgres);
        RegisterDatabaseDrivers();
    }

    // The month the readers print and the posters post into: the last month of the demo books.
    const QDate month_{QDate::currentDate().year(), QDate::currentDate().month(), 1};

    // Prints one trial balance on the given connection. The branches go into CLAUSULA_IN first,
    // under key 1, and then the report statement runs for company 1 and the month the posters
    // write into.
    db::ResultSet TrialBalance(db::Connection& c) const
    {
        // The readers call this again and again on one connection, so the key is emptied first and
        // the branches do not pile up. The list 0, 1, 2 covers the branches the posters draw;
        // leaving one out would drop its entries from the closing comparison.
        c.Execute(QStringLiteral("DELETE FROM VORTA.CLAUSULA_IN WHERE CHAVE = 1"), {});
        for (int branch : {0, 1, 2})
            c.Execute(QStringLiteral("INSERT INTO VORTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, :n)"),
                      {{QStringLiteral("n"), int64_t(branch)}});
        QString statement;
        // The line break keeps the last word of one line apart from the first word of the next.
        for (const QString& line : balancete_sql::Relatorio())
            statement += line + QLatin1Char('\n');
        return c.Execute(statement, {{QStringLiteral("P_DATA_INICIAL"), db::DateValue{toolkit::EncodeDate(month_.year(), month_.month(), 1)}},
                                     {QStringLiteral("P_CODIGO_EMPRESA"), int64_t(1)},
                                     {QStringLiteral("P_CODIGO_EMPRESA_MATRIZ"), int64_t(1)},
                                     {QStringLiteral("P_ORDEM"), QStringLiteral("C")},
                                     {QStringLiteral("CLASSIFICACAO"), db::Value{}},
                                     {QStringLiteral("P_NIVEL"), db::Value{}},
                                     {QStringLiteral("P_ENCERRAMENTO"), QStringLiteral("N")},
                                     {QStringLiteral("P_SEM_MOVIMENTO"), QStringLiteral("S")},
                                     {QStringLiteral("P_TITULO"), QStringLiteral("Balancete")},
                                     {QStringLiteral("P_REFERENCIA"), QStringLiteral("Referência")},
                                     {QStringLiteral("P_IMPRIMIR_TEXTO"), QStringLiteral("P")}});
    }

    testsupport::TempDir dir_;
    pgtest::ScratchDatabase scratch_{QStringLiteral("many")};
    QString settingsPath_;
    db::ClientSettings settings_;
};

TEST_F(ManyUsers, TrialBalancesStayConsistentWhileEntriesArePosted)
{
    // the analytic accounts of company 1 that take entries
    auto admin = PgSession::Connect(scratch_.Info());
    std::vector<int64_t> accounts;
    {
        // An account is left out when another of the company has its classification followed by a
        // point and more: 1.1 is dropped if 1.1.01 exists. The child counts even when it is
        // inactive.
        auto r = admin->Exec(QStringLiteral(
            "SELECT C.\"CODIGO_CONTA_CONTABIL\" FROM \"VORTA_FIS\".\"CONTA_CONTABIL\" C WHERE C.\"CODIGO_EMPRESA\" = 1 AND C.\"ATIVA\" = 1"
            " AND NOT EXISTS (SELECT 1 FROM \"VORTA_FIS\".\"CONTA_CONTABIL\" F WHERE F.\"CODIGO_EMPRESA\" = 1"
            "                 AND F.\"CLASSIFICACAO\" LIKE C.\"CLASSIFICACAO\" || '.%') ORDER BY 1"));
        for (int i = 0; i < r.Rows(); ++i)
            accounts.push_back(r.Text(i, 0).toLongLong());
    }
    // Besides showing that the demo books are there, this keeps the posters' arithmetic valid:
    // they take a remainder by n - 1 and need two different accounts.
    ASSERT_GT(accounts.size(), 10u);

    HostSession first(settings_, QStringLiteral("1"), QStringLiteral("1"));
    const Totals before = LevelOne(TrialBalance(*first.Handle()));
    // With no movement in the month, a report that returned nothing would pass every later
    // comparison as 0 against 0.
    ASSERT_GT(before.debit, 0);

    const auto deadline = std::chrono::steady_clock::now() + kRunFor;
    std::atomic<int64_t> committedCents{0};
    std::atomic<int> reports{0}, posted{0}, refused{0}, retried{0};
    std::mutex failuresLock;
    QStringList failures;
    // The threads share one list, so it is guarded by a lock, and they report here while the test
    // body does the asserting after the join. The cap of 20 keeps a steady fault from flooding the
    // output.
    auto fail = [&](const QString& what) {
        std::lock_guard<std::mutex> lock(failuresLock);
        if (failures.size() < 20)
            failures << what;
    };

    std::vector<std::thread> threads;
    // The loop variable is captured by value because it changes while the threads run. The rest is
    // captured by reference and outlives them, as they are joined below.
    for (int r = 0; r < kReaders; ++r)
        threads.emplace_back([&, r] {
            // An exception leaving a thread function would terminate the whole program, so it is
            // recorded as a failure instead.
            try {
                HostSession session(settings_, QStringLiteral("1"), QStringLiteral("1"));
                while (std::chrono::steady_clock::now() < deadline) {
                    const Totals t = LevelOne(TrialBalance(*session.Handle()));
                    ++reports;
                    // A balanced entry of 500 cents moves debit and credit together, so their
                    // difference stays put. A report that saw only one of its two items would be
                    // 500 off. Entries fall within the month and so must not touch the previous
                    // balance.
                    if (t.debit - t.credit != before.debit - before.credit || t.previous != before.previous)
                        fail(QStringLiteral("reader %1 saw a torn trial balance: D %2 C %3 previous %4")
                                 .arg(r).arg(t.debit).arg(t.credit).arg(t.previous));
                }
            } catch (const std::exception& e) {
                fail(QStringLiteral("reader %1: %2").arg(r).arg(QString::fromUtf8(e.what())));
            }
        });
    for (int p = 0; p < kPosters; ++p)
        threads.emplace_back([&, p] {
            try {
                auto s = PgSession::Connect(scratch_.Info());
                // Fixed seeds give each poster the same series of draws in every run; only the
                // interleaving differs.
                std::mt19937_64 random(1000 + p);
                // Each poster has a range of a million ids, poster 2 starting at 92000000, so they
                // do not collide on the key.
                int64_t next = 90000000 + int64_t(p) * 1000000;
                while (std::chrono::steady_clock::now() < deadline) {
                    const int64_t id = next++;
                    const size_t n = accounts.size(), d = random() % n;
                    const int64_t debitAccount = accounts[d];
                    // The offset runs from 1 to n - 1, so the two accounts always differ. With n =
                    // 11 and d = 10, a draw of 0 gives (10 + 1) % 11 = 0, the first account.
                    const int64_t creditAccount = accounts[(d + 1 + random() % (n - 1)) % n];
                    const int64_t cents = 1 + int64_t(random() % 500000);
                    const int branch = int(random() % 3);  // 0: the head office
                    // every fourth entry of the posters that check is unbalanced and must be refused whole
                    const bool check = p % 2 == 0;
                    // Poster 0 starts at 90000000, which divides by 4, so its very first entry is
                    // an unbalanced one and the next is 90000004.
                    const bool unbalanced = check && id % 4 == 0;
                    const QDate day = month_.addDays(int(random() % month_.daysInMonth()));
                    const QString amount = QString::number(double(cents) / 100.0, 'f', 2);
                    // The credit is one cent more than the debit, the smallest difference there is
                    // to notice.
                    const QString other = unbalanced ? QString::number(double(cents + 1) / 100.0, 'f', 2) : amount;
                    const QByteArray branchText = branch ? QByteArray::number(branch) : QByteArray();
                    // The id and amounts are drawn outside this loop, so a retry posts the same
                    // entry again. It ends by break or by an exception.
                    for (int attempt = 0;; ++attempt) {
                        try {
                            s->Script(QStringLiteral("BEGIN"));
                            s->Exec(QStringLiteral("INSERT INTO \"VORTA_FIS\".\"LANCAMENTO_CONTABIL\" (\"ID_LANCAMENTO_CONTABIL\", \"CODIGO_EMPRESA\","
                                                   " \"DATA\", \"ORIGEM\", \"HISTORICO\") VALUES ($1, 1, $2, 0, 'carga concorrente')"),
                                    {PgParam{QByteArray::number(qlonglong(id))}, PgParam{day.toString(Qt::ISODate).toUtf8()}});
                            const QString item = QStringLiteral(
                                "INSERT INTO \"VORTA_FIS\".\"ITEM_LANCAMENTO_CONTABIL\" (\"ID_LANCAMENTO_CONTABIL\", \"CODIGO_CONTA_CONTABIL\","
                                " \"ID_FILIAL\", \"TIPO\", \"VALOR\") VALUES ($1, $2, $3::numeric, $4, $5::numeric)");
                            // Branch 0 is sent as NULL, not as an empty text, which could not be
                            // cast to numeric.
                            s->Exec(item, {PgParam{QByteArray::number(qlonglong(id))}, PgParam{QByteArray::number(qlonglong(debitAccount))},
                                           PgParam{branch ? std::optional<QByteArray>(branchText) : std::nullopt}, PgParam{"D"},
                                           PgParam{amount.toUtf8()}});
                            s->Exec(item, {PgParam{QByteArray::number(qlonglong(id))}, PgParam{QByteArray::number(qlonglong(creditAccount))},
                                           PgParam{branch ? std::optional<QByteArray>(branchText) : std::nullopt}, PgParam{"C"},
                                           PgParam{other.toUtf8()}});
                            // The check runs inside the transaction, so its error takes the header
                            // and both items away with the rollback.
                            if (check)
                                s->Exec(QStringLiteral("SELECT \"VORTA_FIS\".\"PKG_CONTABILIZACAO.CONTABILIZA\"($1::numeric)"),
                                        {PgParam{QByteArray::number(qlonglong(id))}});
                            s->Script(QStringLiteral("COMMIT"));
                            if (unbalanced)
                                fail(QStringLiteral("poster %1: the unbalanced entry %2 was accepted").arg(p).arg(id));
                            // Counted only after COMMIT has returned, so refused and repeated
                            // attempts add nothing to the sum compared at the end.
                            committedCents += cents;
                            ++posted;
                            break;
                        } catch (const db::EDatabaseError& e) {
                            // PostgreSQL accepts no further work in a failed transaction until it
                            // is rolled back, so this comes before either the retry or the next
                            // entry.
                            s->Script(QStringLiteral("ROLLBACK"));
                            const QString message = e.Message();
                            // The refusal is expected only for an entry made unbalanced on
                            // purpose. The same error on a balanced one is thrown on and fails the
                            // test.
                            if (unbalanced && message.startsWith(QLatin1String("ORA-20100"))) {
                                ++refused;
                                break;
                            }
                            // a deadlock or a serialization failure the server resolved: try again
                            if ((message.startsWith(QLatin1String("ORA-00060")) || message.startsWith(QLatin1String("ORA-08177"))) &&
                                attempt < 20) {
                                // Attempts 0 to 19 may be repeated, so an entry is tried 21 times
                                // at most before the error ends this poster.
                                ++retried;
                                continue;
                            }
                            throw;
                        }
                    }
                }
            } catch (const std::exception& e) {
                fail(QStringLiteral("poster %1: %2").arg(p).arg(QString::fromUtf8(e.what())));
            }
        });
    // After the joins no other thread is left, so the failures can be read without the lock and
    // the counters are final.
    for (auto& t : threads)
        t.join();

    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(reports.load(), kReaders) << "the readers printed too little to show anything";
    EXPECT_GT(posted.load(), kPosters);
    EXPECT_GT(refused.load(), 0);
    std::printf("%d trial balances, %d entries posted, %d refused, %d retried\n", reports.load(), posted.load(),
                refused.load(), retried.load());

    // nothing lost: the month grew by what was committed, and the totals equal the journal
    const Totals after = LevelOne(TrialBalance(*first.Handle()));
    // Debits and credits must each grow by the full sum. A lost update would leave them short, and
    // a refused entry that stayed behind would make them too large.
    EXPECT_EQ(after.debit - before.debit, committedCents.load());
    EXPECT_EQ(after.credit - before.credit, committedCents.load());
    EXPECT_EQ(server::postgres::PgBalancesOffTheJournal(*admin).join(QLatin1Char('\n')).toStdString(), "");
}

} // namespace
