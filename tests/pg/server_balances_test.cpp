// SALDO_CONTA and the running balances on the server follow the journal through every kind of
// change, one session at a time and many at once.
#include "ServerPg.h"

#include <QDate>
#include <QRandomGenerator>
#include <atomic>
#include <cstdio>
#include <thread>

using namespace pgservertest;

namespace {

const QString kItems = QStringLiteral("\"VORTA_FIS\".\"ITEM_LANCAMENTO_CONTABIL\"");
const QString kEntries = QStringLiteral("\"VORTA_FIS\".\"LANCAMENTO_CONTABIL\"");

// Random inserts, updates and deletes of items and entries, one row or many per statement;
// after each, the day totals and every running balance equal the journal's.
TEST(PgSaldoConta, AlwaysEqualsTheJournal)
{
    ServerPg db;
    AddSmallGroup(db.session());
    QRandomGenerator rng(20240601);
    const int accounts[] = {12, 13, 14, 21, 31};
    const char* branches[] = {"null", "0", "1", "2"};
    auto day = [&] { return QDate(2024, 1, 1).addDays(rng.bounded(60)).toString(Qt::ISODate); };
    auto amount = [&] { return QString::number(rng.bounded(1, 100000) / 100.0, 'f', 2); };
    auto account = [&] { return accounts[rng.bounded(5)]; };
    // a random row by its physical address, chosen by the test's generator
    auto anyOf = [&](const QString& table) {
        const QStringList all = db.Query(QStringLiteral("SELECT ctid FROM %1 ORDER BY ctid").arg(table));
        return all.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'%1'::tid").arg(all[rng.bounded(int(all.size()))]);
    };
    auto anyEntry = [&] {
        const QStringList all = db.Query(QStringLiteral("SELECT \"ID_LANCAMENTO_CONTABIL\" FROM %1 ORDER BY 1").arg(kEntries));
        return all.isEmpty() ? QStringLiteral("NULL") : all[rng.bounded(int(all.size()))];
    };
    int nextEntry = 1;
    for (int step = 0; step < 250; ++step) {
        const int action = rng.bounded(11);
        switch (action) {
        case 0:
        case 1:
        case 2: {
            const QString v = amount();
            const QString b = QLatin1String(branches[rng.bounded(4)]);
            AddEntry(db.session(), nextEntry++, day(),
                     {QStringLiteral("%1:%2:D:%3").arg(account()).arg(b, v), QStringLiteral("%1:%2:C:%3").arg(account()).arg(b, v)});
            break;
        }
        case 3: {  // one entry, its items in one statement, some on the same account and day
            const int id = nextEntry++;
            db.Exec(QStringLiteral("INSERT INTO %1 (\"ID_LANCAMENTO_CONTABIL\", \"CODIGO_EMPRESA\", \"DATA\") VALUES (%2, 1, '%3')")
                        .arg(kEntries).arg(id).arg(day()));
            const QString v = amount();
            db.Exec(QStringLiteral("INSERT INTO %1 (\"ID_LANCAMENTO_CONTABIL\", \"CODIGO_CONTA_CONTABIL\", \"ID_FILIAL\", \"TIPO\", \"VALOR\")"
                                   " VALUES (%2, %3, NULL, 'D', %4), (%2, %3, 0, 'D', %4), (%2, %5, 1, 'C', %4), (%2, %5, NULL, 'C', %4)")
                        .arg(kItems).arg(id).arg(account()).arg(v).arg(account()));
            break;
        }
        case 4:
            db.Exec(QStringLiteral("UPDATE %1 SET \"CODIGO_CONTA_CONTABIL\" = %2 WHERE ctid = %3").arg(kItems).arg(account()).arg(anyOf(kItems)));
            break;
        case 5:
            db.Exec(QStringLiteral("UPDATE %1 SET \"VALOR\" = %2, \"TIPO\" = '%3' WHERE ctid = %4")
                        .arg(kItems, amount(), QLatin1String(rng.bounded(2) ? "D" : "C"), anyOf(kItems)));
            break;
        case 6:
            db.Exec(QStringLiteral("UPDATE %1 SET \"ID_FILIAL\" = %2 WHERE ctid = %3")
                        .arg(kItems, QLatin1String(branches[rng.bounded(4)]), anyOf(kItems)));
            break;
        case 7:  // a new day for an entry, or for several at once
            if (rng.bounded(2))
                db.Exec(QStringLiteral("UPDATE %1 SET \"DATA\" = '%2 10:30:00' WHERE \"ID_LANCAMENTO_CONTABIL\" = %3").arg(kEntries, day(), anyEntry()));
            else
                db.Exec(QStringLiteral("UPDATE %1 SET \"DATA\" = \"DATA\" + interval '%2 days' WHERE mod(\"ID_LANCAMENTO_CONTABIL\", 3) = %3")
                            .arg(kEntries).arg(rng.bounded(-5, 6)).arg(rng.bounded(3)));
            break;
        case 8:
            db.Exec(QStringLiteral("DELETE FROM %1 WHERE ctid = %2").arg(kItems, anyOf(kItems)));
            break;
        case 9:
            if (rng.bounded(3) == 0)
                db.Exec(QStringLiteral("DELETE FROM %1 WHERE \"ID_LANCAMENTO_CONTABIL\" = %2").arg(kEntries, anyEntry()));
            else
                db.Exec(QStringLiteral("UPDATE %1 SET \"ID_LANCAMENTO_CONTABIL\" = %2 WHERE ctid = %3").arg(kItems, anyEntry(), anyOf(kItems)));
            break;
        case 10:  // many items of many accounts in one statement
            db.Exec(QStringLiteral("UPDATE %1 SET \"VALOR\" = \"VALOR\" + 0.01 WHERE \"CODIGO_CONTA_CONTABIL\" IN (%2, %3)")
                        .arg(kItems).arg(account()).arg(account()));
            break;
        }
        ASSERT_EQ(Lines(StoredTotals(db.session())), Lines(JournalTotals(db.session()))) << "after step " << step << " action " << action;
        ASSERT_EQ(Lines(WrongRunningBalances(db.session())), "") << "after step " << step << " action " << action;
    }
    // A full rebuild agrees with what the triggers kept.
    const QString running = QStringLiteral("SELECT * FROM \"VORTA_FIS\".\"SALDO_CONTA_ACUMULADO\" ORDER BY 1, 2, 3");
    const QStringList kept = db.Query(running);
    const QStringList totals = StoredTotals(db.session());
    db.Exec(QStringLiteral("BEGIN"));
    server::postgres::RebuildPgBalances(db.session());
    db.Exec(QStringLiteral("COMMIT"));
    EXPECT_EQ(Lines(StoredTotals(db.session())), Lines(totals));
    const QStringList rebuilt = db.Query(running);
    EXPECT_FALSE(rebuilt.isEmpty());
    for (const QString& row : rebuilt)
        EXPECT_TRUE(kept.contains(row)) << row.toStdString();
    // and the triggers work on after it
    AddEntry(db.session(), nextEntry++, QStringLiteral("2024-01-03"), {"12:null:D:1.23", "31:null:C:1.23"});
    EXPECT_EQ(Lines(StoredTotals(db.session())), Lines(JournalTotals(db.session())));
    EXPECT_EQ(Lines(WrongRunningBalances(db.session())), "");
}

// The check the many-users tests and the posting benchmark rely on sees each way the balance
// tables can disagree with the journal, and nothing when they agree.
TEST(PgSaldoConta, TheBalanceCheckSeesEveryDisagreement)
{
    const QString totals = QStringLiteral("\"VORTA_FIS\".\"SALDO_CONTA\"");
    const QString running = QStringLiteral("\"VORTA_FIS\".\"SALDO_CONTA_ACUMULADO\"");
    const struct {
        const char* what;
        QString change;
        const char* seen;  // the start of the first line the check gives
    } cases[] = {
        {"a day total off by a cent", QStringLiteral("UPDATE %1 SET \"TOTAL_DEBITO\" = \"TOTAL_DEBITO\" + 0.01 WHERE \"CODIGO_CONTA_CONTABIL\" = 12").arg(totals), "journal: 12"},
        {"a day total the journal lacks", QStringLiteral("INSERT INTO %1 VALUES (13, '2024-01-09', 0, 5, 0)").arg(totals), "kept: 13"},
        {"a day total gone", QStringLiteral("DELETE FROM %1 WHERE \"CODIGO_CONTA_CONTABIL\" = 31").arg(totals), "journal: 31"},
        {"a running balance off by a cent", QStringLiteral("UPDATE %1 SET \"SALDO_CENTAVOS\" = \"SALDO_CENTAVOS\" + 1 WHERE \"CODIGO_CONTA_CONTABIL\" = 12").arg(running), "kept: 12"},
        {"a running balance gone", QStringLiteral("DELETE FROM %1 WHERE \"CODIGO_CONTA_CONTABIL\" = 31").arg(running), "missing: 31"},
    };
    for (const auto& c : cases) {
        ServerPg db;
        AddSmallGroup(db.session());
        AddEntry(db.session(), 1, QStringLiteral("2024-01-03"), {"12:null:D:10.00", "31:null:C:10.00"});
        AddEntry(db.session(), 2, QStringLiteral("2024-01-05"), {"12:1:D:2.50", "31:1:C:2.50"});
        ASSERT_EQ(Lines(server::postgres::PgBalancesOffTheJournal(db.session())), "");
        db.Exec(QStringLiteral("ALTER TABLE %1 DISABLE TRIGGER USER; %2; ALTER TABLE %1 ENABLE TRIGGER USER").arg(totals, c.change));
        const QStringList off = server::postgres::PgBalancesOffTheJournal(db.session());
        ASSERT_FALSE(off.isEmpty()) << c.what;
        EXPECT_TRUE(off.first().startsWith(QLatin1String(c.seen))) << c.what << ": " << Lines(off);
    }
}

TEST(PgSaldoConta, RefusesOrphanItemsRekeyedEntriesAndBadValues)
{
    ServerPg db;
    AddSmallGroup(db.session());
    AddEntry(db.session(), 1, QStringLiteral("2024-01-10"), {"12:null:D:1", "31:null:C:1"});
    const QString insertItem = QStringLiteral("INSERT INTO %1 (\"ID_LANCAMENTO_CONTABIL\", \"CODIGO_CONTA_CONTABIL\", \"TIPO\", \"VALOR\") VALUES ").arg(kItems);
    const struct {
        QString sql;
        const char* code;
    } cases[] = {
        {insertItem + QStringLiteral("(99, 12, 'D', 1)"), "ORA-02291"},
        {QStringLiteral("UPDATE %1 SET \"ID_LANCAMENTO_CONTABIL\" = 5").arg(kEntries), "ORA-02292"},
        {QStringLiteral("UPDATE %1 SET \"ID_LANCAMENTO_CONTABIL\" = 98").arg(kItems), "ORA-02291"},
        {insertItem + QStringLiteral("(1, 12, 'X', 1)"), "ORA-02290"},
        {insertItem + QStringLiteral("(1, 12, 'D', 1.234)"), ""},  // rounded to the cent by the column
        {insertItem + QStringLiteral("(1, 12, 'D', 10000000000000)"), "ORA-01438"},
        {QStringLiteral("INSERT INTO %1 (\"ID_LANCAMENTO_CONTABIL\", \"CODIGO_EMPRESA\", \"DATA\") VALUES (7, 1, '10/01/2024x')").arg(kEntries), "ORA-"},
    };
    for (const auto& c : cases) {
        const QString error = db.ErrorOf(c.sql);
        EXPECT_TRUE(QLatin1String(c.code).isEmpty() ? error.isEmpty() : error.startsWith(QLatin1String(c.code)))
            << c.sql.toStdString() << " -> " << error.toStdString();
    }
    EXPECT_EQ(db.Text(QStringLiteral("SELECT \"TOTAL_DEBITO\" FROM \"VORTA_FIS\".\"SALDO_CONTA\" WHERE \"CODIGO_CONTA_CONTABIL\" = 12")),
              QStringLiteral("2.23"));
    EXPECT_EQ(Lines(StoredTotals(db.session())), Lines(JournalTotals(db.session())));
    // an entry takes its items and their totals with it
    db.Exec(QStringLiteral("DELETE FROM %1").arg(kEntries));
    EXPECT_EQ(db.Text(QStringLiteral("SELECT count(*) FROM %1").arg(kItems)), QStringLiteral("0"));
    EXPECT_EQ(Lines(StoredTotals(db.session())), "");
    EXPECT_EQ(Lines(WrongRunningBalances(db.session())), "");
}

// Sessions posting at once on the same accounts, in different orders and on earlier and later
// days than each other: whatever the server makes them wait for or refuses (a deadlock it
// resolves), every committed posting is in the totals and the running balances, exactly.
TEST(PgSaldoConta, ConcurrentPostersLoseNothing)
{
    ServerPg db;
    AddSmallGroup(db.session());
    constexpr int kPosters = 4, kEntriesEach = 40;
    std::atomic<int> retried{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p) {
        posters.emplace_back([&, p] {
            try {
                auto s = db.Connect();
                QRandomGenerator rng(quint32(77 + p));
                const int accounts[] = {12, 13, 14, 21, 31};
                for (int e = 0; e < kEntriesEach; ++e) {
                    const int id = 1 + p * kEntriesEach + e;
                    const QString day = QDate(2024, 3, 1).addDays(rng.bounded(20)).toString(Qt::ISODate);
                    QStringList items;
                    int cents = 0;
                    for (int k = 0; k < 3; ++k) {
                        const int c = rng.bounded(1, 50000);
                        cents += c;
                        items << QStringLiteral("%1:%2:D:%3.%4").arg(accounts[rng.bounded(5)]).arg(rng.bounded(2) ? "null" : "1")
                                     .arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0'));
                    }
                    items << QStringLiteral("%1:null:C:%2.%3").arg(accounts[rng.bounded(5)]).arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
                    for (;;) {
                        try {
                            s->Exec(QStringLiteral("BEGIN"));
                            AddEntry(*s, id, day, items);
                            s->Exec(QStringLiteral("COMMIT"));
                            break;
                        } catch (const db::EDatabaseError& error) {
                            s->Exec(QStringLiteral("ROLLBACK"));
                            if (!error.Message().startsWith(QLatin1String("ORA-00060")) && !error.Message().startsWith(QLatin1String("ORA-08177")))
                                throw;
                            ++retried;
                        }
                    }
                }
            } catch (const std::exception& e) {
                ADD_FAILURE() << "poster " << p << ": " << e.what();
                failed = true;
            }
        });
    }
    for (auto& t : posters)
        t.join();
    ASSERT_FALSE(failed);
    EXPECT_EQ(db.Text(QStringLiteral("SELECT count(*) FROM %1").arg(kEntries)), QString::number(kPosters * kEntriesEach));
    EXPECT_EQ(Lines(StoredTotals(db.session())), Lines(JournalTotals(db.session())));
    EXPECT_EQ(Lines(WrongRunningBalances(db.session())), "");
    RecordProperty("retried", retried.load());
    std::printf("retried after a deadlock: %d\n", retried.load());
}

} // namespace
