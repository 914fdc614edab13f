// SALDO_CONTA and the running balances follow the journal through every kind of change, and
// SALDO_ANTERIOR reads them per branch, exact to the cent.
#include "ServerDb.h"

#include <QDate>
#include <QRandomGenerator>
#include <map>
#include <tuple>

using servertest::AddEntry;
using servertest::AddSmallGroup;
using servertest::ServerDb;

namespace {

// The routine's name as Call() takes it; RoutineSqlName turns it into the name of the SQL
// function.
const QString kSaldo = QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.SALDO_ANTERIOR");

// Day totals computed from the journal itself, in cents, without zero rows.
QStringList JournalTotals(ServerDb& db)
{
    // Each value is rounded to whole cents before adding, so no binary fractions pile up: 0.10 and
    // 0.20 become 10 and 20. Items without a branch count under branch 0. The HAVING adds absolute
    // values, so a day with 5.00 debit and 5.00 credit keeps its row (1000) and only groups made
    // up of zero amounts drop out.
    return db.Query(QStringLiteral(
        "SELECT I.CODIGO_CONTA_CONTABIL, substr(L.DATA, 1, 10), ifnull(I.ID_FILIAL, 0),"
        "  sum(CASE I.TIPO WHEN 'D' THEN CAST(round(I.VALOR * 100) AS INTEGER) ELSE 0 END),"
        "  sum(CASE I.TIPO WHEN 'C' THEN CAST(round(I.VALOR * 100) AS INTEGER) ELSE 0 END)"
        " FROM \"VORTA_FIS.ITEM_LANCAMENTO_CONTABIL\" I JOIN \"VORTA_FIS.LANCAMENTO_CONTABIL\" L USING (ID_LANCAMENTO_CONTABIL)"
        " GROUP BY 1, 2, 3 HAVING sum(abs(CAST(round(I.VALOR * 100) AS INTEGER))) <> 0 ORDER BY 1, 2, 3"));
}

// Gives the same columns, order and text form as JournalTotals, so the two lists compare directly.
// Zero rows are not filtered here: a row left behind in SALDO_CONTA after its last item went away
// makes the comparison fail.
QStringList StoredTotals(ServerDb& db)
{
    return db.Query(QStringLiteral(
        "SELECT CODIGO_CONTA_CONTABIL, substr(DATA, 1, 10), ID_FILIAL, CAST(round(TOTAL_DEBITO * 100) AS INTEGER),"
        "  CAST(round(TOTAL_CREDITO * 100) AS INTEGER) FROM \"VORTA_FIS.SALDO_CONTA\" ORDER BY 1, 2, 3"));
}

// Previous balance straight from the journal, in cents.
qint64 JournalBalance(ServerDb& db, int account, int branch, const QString& date)
{
    // Debits add and credits subtract: 10.00 D and 3.50 C give 650. The comparison is strict, so
    // entries of the date itself are left out; it works on text because the dates are written year
    // first. Without matching items sum() is NULL, which ifnull turns into 0.
    return db.Text(QStringLiteral(
        "SELECT ifnull(sum(CASE I.TIPO WHEN 'D' THEN 1 ELSE -1 END * CAST(round(I.VALOR * 100) AS INTEGER)), 0)"
        " FROM \"VORTA_FIS.ITEM_LANCAMENTO_CONTABIL\" I JOIN \"VORTA_FIS.LANCAMENTO_CONTABIL\" L USING (ID_LANCAMENTO_CONTABIL)"
        " WHERE I.CODIGO_CONTA_CONTABIL = %1 AND ifnull(I.ID_FILIAL, 0) = %2 AND L.DATA < '%3 00:00:00'")
        .arg(account).arg(branch).arg(date)).toLongLong();
}

// The routine's selector is the branch plus one, so 1 asks for branch 0, the head office. Rounding
// after the multiplication removes the error of the double, so the result can be compared with
// JournalBalance exactly.
qint64 RoutineBalance(ServerDb& db, int account, int branch, const QString& date)
{
    const QString text = db.Call(kSaldo, QStringLiteral("%1, '%2 00:00:00', %3, NULL, NULL, NULL").arg(account).arg(date).arg(branch + 1));
    return qRound64(text.toDouble() * 100);
}

} // namespace

TEST(SaldoAnterior, HeadOfficeAndBranchesAreSeparateAndSigned)
{
    ServerDb db;
    AddSmallGroup(db);
    for (const servercases::EntryRow& e : servercases::kBalanceEntries)
        AddEntry(db, e.id, QLatin1String(e.day), {QLatin1String(e.items[0]), QLatin1String(e.items[1])}, e.company);

    using Case = servercases::BalanceCase;
    for (const Case& c : servercases::kBalanceCases) {
        // All cases share one EXPECT, so the trace tells which account, date and selector failed.
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.account).arg(c.date).arg(c.selector).toStdString());
        EXPECT_EQ(db.Call(kSaldo, QStringLiteral("%1, '%2', %3, NULL, NULL, NULL").arg(c.account).arg(c.date).arg(c.selector)),
                  QString::fromLatin1(c.expected));
    }
    // The last three arguments may be left out.
    EXPECT_EQ(db.Call(kSaldo, QStringLiteral("12, '2024-03-01 00:00:00', 1")), QStringLiteral("807.82"));
    // An unknown account or date gives NULL, which Query writes as "null", not a balance of 0.
    EXPECT_EQ(db.Call(kSaldo, QStringLiteral("NULL, '2024-03-01 00:00:00', 1")), QStringLiteral("null"));
    EXPECT_EQ(db.Call(kSaldo, QStringLiteral("12, NULL, 1")), QStringLiteral("null"));
}

TEST(SaldoAnterior, ManyCentsAddUpExactlyToZero)
{
    ServerDb db;
    AddSmallGroup(db);
    int id = 1;
    // Thirty entries of 0.10 + 0.20 put 9.00 on the debit side of account 13. Added as doubles,
    // such amounts can leave a tiny remainder, and the comparison with the texts "0" and "9" would
    // show it.
    for (int i = 0; i < 30; ++i)
        AddEntry(db, id++, QStringLiteral("2024-01-05"), {"13:null:D:0.10", "13:null:D:0.20", "31:null:C:0.30"});
    AddEntry(db, id++, QStringLiteral("2024-01-06"), {"13:null:C:9.00", "31:null:D:9.00"});
    // The 7th is after both days: 900 - 900 cents. Asked for the 6th, the routine must leave out
    // that day's credit and answer 9.
    EXPECT_EQ(db.Call(kSaldo, QStringLiteral("13, '2024-01-07 00:00:00', 1, NULL, NULL, NULL")), QStringLiteral("0"));
    EXPECT_EQ(db.Call(kSaldo, QStringLiteral("13, '2024-01-06 00:00:00', 1, NULL, NULL, NULL")), QStringLiteral("9"));
    EXPECT_EQ(db.Text(QStringLiteral("SELECT TOTAL_DEBITO FROM \"VORTA_FIS.SALDO_CONTA\" WHERE CODIGO_CONTA_CONTABIL = 13")),
              QStringLiteral("9"));
}

TEST(SaldoAnterior, SeesChangesMadeAfterAnEarlierAnswerAndAfterARollback)
{
    // A file, because an in-memory database belongs to its own connection and the second one below
    // could not open it.
    testsupport::TempDir dir;
    ServerDb db(dir.Path(QStringLiteral("saldo.db")));
    AddSmallGroup(db);
    AddEntry(db, 1, QStringLiteral("2024-01-10"), {"12:null:D:10.00", "31:null:C:10.00"});
    const QString call = QStringLiteral("12, '2024-02-01 00:00:00', 1, NULL, NULL, NULL");
    EXPECT_EQ(db.Call(kSaldo, call), QStringLiteral("10"));

    AddEntry(db, 2, QStringLiteral("2024-01-11"), {"12:null:D:5.50", "31:null:C:5.50"});
    EXPECT_EQ(db.Call(kSaldo, call), QStringLiteral("15.5"));

    db.Exec(QStringLiteral("BEGIN"));
    db.Exec(QStringLiteral("UPDATE \"VORTA_FIS.ITEM_LANCAMENTO_CONTABIL\" SET VALOR = 100 WHERE ID_LANCAMENTO_CONTABIL = 1"));
    // The update sets both items of entry 1 to 100, so the debit is 100 + 5.50. This answer is
    // read inside the open transaction and must not outlive the rollback.
    EXPECT_EQ(db.Call(kSaldo, call), QStringLiteral("105.5"));
    db.Exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(db.Call(kSaldo, call), QStringLiteral("15.5"));

    // Another connection's commit.
    ServerDb other(dir.Path(QStringLiteral("saldo.db")), false);
    // Deleting the entry must take its items' 5.50 out of the balance too. The change comes from
    // outside `db`, which still has to notice it and not repeat 15.5.
    other.Exec(QStringLiteral("DELETE FROM \"VORTA_FIS.LANCAMENTO_CONTABIL\" WHERE ID_LANCAMENTO_CONTABIL = 2"));
    EXPECT_EQ(db.Call(kSaldo, call), QStringLiteral("10"));

    // The same inside statements that read tables, where earlier answers are remembered.
    const QString fromTable = QStringLiteral("SELECT %1(%2) FROM \"VORTA_FIS.EMPRESA\" WHERE CODIGO_EMPRESA = 1")
                                  .arg(db::sqlite::RoutineSqlName(kSaldo), call);
    EXPECT_EQ(db.Text(fromTable), QStringLiteral("10"));
    AddEntry(other, 3, QStringLiteral("2024-01-12"), {"12:null:D:0.01", "31:null:C:0.01"});
    EXPECT_EQ(db.Text(fromTable), QStringLiteral("10.01"));
    // Branch 0 written out counts with the head office just like a missing branch, so 0.02 is
    // added to 10.01.
    AddEntry(db, 4, QStringLiteral("2024-01-12"), {"12:0:D:0.02", "31:0:C:0.02"});
    EXPECT_EQ(db.Text(fromTable), QStringLiteral("10.03"));
}

// Inside one statement the answers come from what the routine remembers: every account, branch
// and day keeps its own, also where neighbouring accounts' and many branches' places meet.
TEST(SaldoAnterior, RemembersEachAccountBranchAndDayApart)
{
    ServerDb db;
    AddSmallGroup(db);
    const int accounts[] = {12, 13, 14};
    int id = 1;
    // Account 12 is posted on the 10th, 13 on the 11th and 14 on the 12th, for each of eleven
    // branches. The amount is branch * 10 + a + 1, so branch 2 of account 13 gets 22; no two pairs
    // share an amount, and an answer taken from another's place shows up.
    for (int branch = 0; branch < 11; ++branch)
        for (int a = 0; a < 3; ++a)
            AddEntry(db, id++, QStringLiteral("2024-01-%1").arg(10 + a, 2, 10, QLatin1Char('0')),
                     {QStringLiteral("%1:%2:D:%3").arg(accounts[a]).arg(branch).arg(branch * 10 + a + 1),
                      QStringLiteral("31:%1:C:%2").arg(branch).arg(branch * 10 + a + 1)});
    QStringList keys, expected;
    // Before 2024-01-11 only account 12 has a balance, while by February all three do. Accounts 13
    // and 14 must therefore answer differently for the two days within one statement.
    for (const char* date : {"2024-01-11", "2024-02-01"})
        for (int account : accounts)
            for (int branch = 0; branch < 11; ++branch) {
                // The columns become K's A, B and D. The branch stays as it is here, and the query
                // adds the one that makes it a selector.
                keys << QStringLiteral("SELECT %1, %2, '%3 00:00:00'").arg(account).arg(branch).arg(QLatin1String(date));
                expected << QString::number(JournalBalance(db, account, branch, QLatin1String(date)));
            }
    // Each key twice: the second answer is the remembered one.
    const QString balances = QStringLiteral("SELECT CAST(round(%1(K.A, K.D, K.B + 1) * 100) AS INTEGER)"
                                            " FROM K, \"VORTA_FIS.EMPRESA\" E WHERE E.CODIGO_EMPRESA = 1")
                                 .arg(db::sqlite::RoutineSqlName(kSaldo));
    // The join with a single EMPRESA row makes the statement read a table without adding rows: 2
    // dates * 3 accounts * 11 branches give 66 keys, asked twice. UNION ALL is needed to keep the
    // repeated rows.
    EXPECT_EQ(db.Query(QStringLiteral("WITH K(A, B, D) AS (%1) %2 UNION ALL %2").arg(keys.join(QStringLiteral(" UNION ALL ")), balances)),
              expected + expected);
}

// Random inserts, updates and deletes of items and entries; after each, the day totals equal the
// journal and every previous balance equals the journal's.
TEST(SaldoConta, AlwaysEqualsTheJournal)
{
    ServerDb db;
    AddSmallGroup(db);
    // The fixed seed repeats the actions, days and amounts from run to run. The rows they hit are
    // picked by SQLite's random(), which the seed does not govern.
    QRandomGenerator rng(20240601);
    const int accounts[] = {12, 13, 14, 21, 31};
    // SQL text, so that "null" goes in as a real NULL. It and "0" are both the head office, and
    // changing one to the other must leave the totals alone.
    const QString branches[] = {QStringLiteral("null"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
    auto day = [&] { return QDate(2024, 1, 1).addDays(rng.bounded(60)).toString(Qt::ISODate); };
    // From 0.01 to 999.99, never zero.
    auto amount = [&] { return QString::number(rng.bounded(1, 100000) / 100.0, 'f', 2); };
    int nextEntry = 1;
    for (int step = 0; step < 300; ++step) {
        const int action = rng.bounded(9);
        // On an empty table the subquery gives NULL, which equals no key, so an update or delete
        // simply changes nothing.
        const QString anyEntry = QStringLiteral("(SELECT ID_LANCAMENTO_CONTABIL FROM \"VORTA_FIS.LANCAMENTO_CONTABIL\" ORDER BY random() LIMIT 1)");
        const QString anyItem = QStringLiteral("(SELECT rowid FROM \"VORTA_FIS.ITEM_LANCAMENTO_CONTABIL\" ORDER BY random() LIMIT 1)");
        const QString items = QStringLiteral("UPDATE \"VORTA_FIS.ITEM_LANCAMENTO_CONTABIL\" SET %1 WHERE rowid = ") + anyItem;
        switch (action) {
        case 0:
        case 1:
        case 2: {
            // One amount and one branch for both items keep the entry balanced. The accounts are
            // drawn separately and may be the same, which gives a day with equal debit and credit.
            const QString v = amount();
            const QString b = branches[rng.bounded(4)];
            AddEntry(db, nextEntry++, day(),
                     {QStringLiteral("%1:%2:D:%3").arg(accounts[rng.bounded(5)]).arg(b, v),
                      QStringLiteral("%1:%2:C:%3").arg(accounts[rng.bounded(5)]).arg(b, v)});
            break;
        }
        case 3:
            db.Exec(items.arg(QStringLiteral("CODIGO_CONTA_CONTABIL = %1").arg(accounts[rng.bounded(5)])));
            break;
        case 4:
            // Changing amount and side together means the old value must leave one column and the
            // new one enter the other.
            db.Exec(items.arg(QStringLiteral("VALOR = %1, TIPO = '%2'").arg(amount(), rng.bounded(2) ? "D" : "C")));
            break;
        case 5:
            db.Exec(items.arg(QStringLiteral("ID_FILIAL = %1").arg(branches[rng.bounded(4)])));
            break;
        case 6:
            // Moves all items of the entry to another day at once, though no item row is touched.
            db.Exec(QStringLiteral("UPDATE \"VORTA_FIS.LANCAMENTO_CONTABIL\" SET DATA = '%1 00:00:00' WHERE ID_LANCAMENTO_CONTABIL = %2")
                        .arg(day(), anyEntry));
            break;
        case 7:
            db.Exec(QStringLiteral("DELETE FROM \"VORTA_FIS.ITEM_LANCAMENTO_CONTABIL\" WHERE rowid = ") + anyItem);
            break;
        case 8:
            // Whole entries are deleted only a third of the time; otherwise an item moves to
            // another entry and so takes on that entry's day.
            if (rng.bounded(3) == 0)
                db.Exec(QStringLiteral("DELETE FROM \"VORTA_FIS.LANCAMENTO_CONTABIL\" WHERE ID_LANCAMENTO_CONTABIL = ") + anyEntry);
            else
                db.Exec(items.arg(QStringLiteral("ID_LANCAMENTO_CONTABIL = %1").arg(anyEntry)));
            break;
        }
        // Stops at the first difference, so the message names the step and action that caused it.
        ASSERT_EQ(StoredTotals(db), JournalTotals(db)) << "after step " << step << " action " << action;
        const int account = accounts[rng.bounded(5)];
        const int branch = rng.bounded(3);
        const QString date = day();
        ASSERT_EQ(RoutineBalance(db, account, branch, date), JournalBalance(db, account, branch, date))
            << "after step " << step << " action " << action;
    }
    // A full rebuild agrees with what the triggers kept.
    const QStringList kept = db.Query(QStringLiteral("SELECT * FROM \"VORTA_FIS.SALDO_CONTA_ACUMULADO\" ORDER BY 1, 2, 3"));
    const QStringList totals = StoredTotals(db);
    server::RebuildBalances(db.handle());
    EXPECT_EQ(StoredTotals(db), totals);
    // Checked one way only: each rebuilt row must be among those the triggers kept, but the
    // triggers may have kept more. The texts match only while the table has exactly these four
    // columns in this order, since the kept rows were read with SELECT *.
    for (const QString& row : db.Query(QStringLiteral("SELECT CODIGO_CONTA_CONTABIL, ID_FILIAL, DIA, SALDO_CENTAVOS FROM \"VORTA_FIS.SALDO_CONTA_ACUMULADO\"")))
        EXPECT_TRUE(kept.contains(row)) << row.toStdString();
}

TEST(SaldoConta, RefusesOrphanItemsAndRekeyedEntries)
{
    ServerDb db;
    AddSmallGroup(db);
    AddEntry(db, 1, QStringLiteral("2024-01-10"), {"12:null:D:1", "31:null:C:1"});
    // There is no entry 99. The messages start with Oracle's codes: ORA-02291 for a missing
    // parent, ORA-02292 for a parent that still has children.
    EXPECT_TRUE(db.ErrorOf(QStringLiteral("INSERT INTO \"VORTA_FIS.ITEM_LANCAMENTO_CONTABIL\" (ID_LANCAMENTO_CONTABIL, CODIGO_CONTA_CONTABIL, TIPO, VALOR) VALUES (99, 12, 'D', 1)"))
                    .startsWith(QStringLiteral("ORA-02291")));
    // Entry 1 has items, which a new key would leave without their entry.
    EXPECT_TRUE(db.ErrorOf(QStringLiteral("UPDATE \"VORTA_FIS.LANCAMENTO_CONTABIL\" SET ID_LANCAMENTO_CONTABIL = 5"))
                    .startsWith(QStringLiteral("ORA-02292")));
    // The entry and account exist here, so the amount is what gets refused: with a decimal comma
    // it is text, and SQLite's arithmetic would read it as 1.
    EXPECT_FALSE(db.ErrorOf(QStringLiteral("INSERT INTO \"VORTA_FIS.ITEM_LANCAMENTO_CONTABIL\" (ID_LANCAMENTO_CONTABIL, CODIGO_CONTA_CONTABIL, TIPO, VALOR) VALUES (1, 12, 'D', '1,5')"))
                     .isEmpty());
    // A date with the day first would break the text comparisons: "10/01/2024" sorts before every
    // date of 2024 written year first.
    EXPECT_FALSE(db.ErrorOf(QStringLiteral("INSERT INTO \"VORTA_FIS.LANCAMENTO_CONTABIL\" (ID_LANCAMENTO_CONTABIL, CODIGO_EMPRESA, DATA) VALUES (7, 1, '10/01/2024')"))
                     .isEmpty());
    // The refused statements must not have left anything in the totals.
    EXPECT_EQ(StoredTotals(db), JournalTotals(db));
}
