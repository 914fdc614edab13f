// `vorta-db create`: the demo books hold up as an accountant would check them, and the files
// (database, deployment settings) are written safely.
#include "ServerDb.h"

#include "server/BrazilianIds.h"
#include "server/Credentials.h"
#include "server/DemoData.h"
#include "db/ClientSettings.h"

#include <QDate>
#include <QFile>
#include <QImage>
#include <memory>
#include <sys/stat.h>

using servertest::RunCreate;
using servertest::ServerDb;

namespace {

// Gives the nine permission bits alone, or -1 when stat fails, so a missing file never matches an
// expected mode such as 0600.
int ModeOf(const QString& path)
{
    struct stat st {};
    return ::stat(path.toLocal8Bit().constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}


// One demo database is created by the real command for the whole suite, and its tests share the
// one open connection. Creating the books once keeps the suite fast, but whatever a test sets on
// the connection's state, such as the user name, stays set for the tests that run after it.
class DemoBooks : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The directory has to exist first, because Path() and SettingsPath() are both derived
        // from it.
        dir_ = new testsupport::TempDir;
        QString output;
        ASSERT_EQ(RunCreate({QStringLiteral("create"), Path(), QStringLiteral("--demo")}, SettingsPath(), &output), 0)
            << output.toStdString();
        // Opened after the command has succeeded; the assertion above leaves this function on
        // failure, so db_ then stays null.
        db_ = new ServerDb(Path(), false);
    }
    static void TearDownTestSuite()
    {
        // The connection is closed before the directory holding its file goes away. Deleting a
        // null pointer does nothing, so this also works after a failed creation.
        delete db_;
        delete dir_;
    }
    static QString Path() { return dir_->Path(QStringLiteral("demo.db")); }
    static QString SettingsPath() { return dir_->Path(QStringLiteral("cfg/balancete.ini")); }
    // The books cover two whole years and the current one up to this month. In 2026 they begin in
    // 2024, with 2024 and 2025 closed and 2026 open.
    static int FirstYear() { return QDate::currentDate().year() - 2; }
    // The books run to the end of the month in which they were created.
    static QDate LastDay()
    {
        // For 10 February 2024 this gives 29 February 2024.
        const QDate today = QDate::currentDate();
        return QDate(today.year(), today.month(), today.daysInMonth());
    }

    static testsupport::TempDir* dir_;
    static ServerDb* db_;
};

// Null until the suite is set up, which lets the teardown run even if the creation stopped
// halfway.
testsupport::TempDir* DemoBooks::dir_ = nullptr;
ServerDb* DemoBooks::db_ = nullptr;

// Debit-positive balance in cents of the accounts of a chart whose classification starts with
// `prefix`, for one branch (0 = head office), at the end of `day`.
qint64 GroupBalance(ServerDb& db, int chart, const QString& prefix, int branch, const QDate& day)
{
    // SALDO_CONTA holds totals per account and date, so a balance is the sum of the rows up to and
    // including `day`; dates are ISO text, so comparing them as strings follows the calendar. Each
    // amount is rounded to whole cents before adding, which keeps floating-point remainders out of
    // the exact comparisons in the tests. Debits of 100.00 and credits of 30.50 give 10000 - 3050
    // = 6950. Without matching rows, ifnull turns the null sum into 0.
    return db.Text(QStringLiteral(
        "SELECT ifnull(sum(CAST(round(S.TOTAL_DEBITO * 100) AS INTEGER) - CAST(round(S.TOTAL_CREDITO * 100) AS INTEGER)), 0)"
        " FROM \"VORTA_FIS.SALDO_CONTA\" S JOIN \"VORTA_FIS.CONTA_CONTABIL\" C USING (CODIGO_CONTA_CONTABIL)"
        " WHERE C.CODIGO_EMPRESA = %1 AND C.CLASSIFICACAO LIKE '%2%' AND S.ID_FILIAL = %3 AND S.DATA <= '%4 00:00:00'")
        .arg(chart).arg(prefix).arg(branch).arg(day.toString(Qt::ISODate))).toLongLong();
}

} // namespace

TEST_F(DemoBooks, DebitsEqualCreditsEveryDayInEveryBranch)
{
    // The query returns just the date and branch pairs whose debits and credits differ, so an
    // empty list means that the books balance. Items without a branch are grouped with branch 0.
    // An empty journal would pass too; the checks below on dates and counts rule that out.
    EXPECT_EQ(db_->Query(QStringLiteral(
                  "SELECT L.DATA, ifnull(I.ID_FILIAL, 0) FROM \"VORTA_FIS.ITEM_LANCAMENTO_CONTABIL\" I"
                  " JOIN \"VORTA_FIS.LANCAMENTO_CONTABIL\" L USING (ID_LANCAMENTO_CONTABIL) GROUP BY 1, 2"
                  " HAVING sum(CASE I.TIPO WHEN 'D' THEN 1 ELSE -1 END * CAST(round(I.VALOR * 100) AS INTEGER)) <> 0")),
              QStringList());
    // Daily entries from 2 January two years back to the last days of the month of creation
    // (its last day may be a Sunday, which has none).
    EXPECT_EQ(db_->Text(QStringLiteral("SELECT min(substr(DATA, 1, 10)) FROM \"VORTA_FIS.LANCAMENTO_CONTABIL\"")),
              QStringLiteral("%1-01-02").arg(FirstYear()));
    const QDate last = QDate::fromString(db_->Text(QStringLiteral("SELECT max(substr(DATA, 1, 10)) FROM \"VORTA_FIS.LANCAMENTO_CONTABIL\"")), Qt::ISODate);
    EXPECT_LE(last, LastDay());
    EXPECT_GE(last, LastDay().addDays(-1));
    // Two full years plus the months of the current one: books created in March must have entries
    // in 24 + 3 = 27 different months.
    EXPECT_EQ(db_->Text(QStringLiteral("SELECT count(DISTINCT substr(DATA, 1, 7)) FROM \"VORTA_FIS.LANCAMENTO_CONTABIL\"")).toInt(),
              24 + LastDay().month());
    // Two years have about 625 days that are not Sundays, so the limit holds even for books
    // created in January.
    EXPECT_GT(db_->Text(QStringLiteral("SELECT count(DISTINCT DATA) FROM \"VORTA_FIS.LANCAMENTO_CONTABIL\"")).toInt(), 600);
}

TEST_F(DemoBooks, AssetsEqualLiabilitiesAndEquityAtEveryMonthEnd)
{
    // A chart is picked by its company code and a branch by its id, 0 being the head office. Each
    // pair must balance on its own, since an error in one branch could be offset by another in a
    // total.
    struct Book {
        int chart;
        int branch;
    } books[] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {5, 0}};
    for (const Book& b : books) {
        for (int m = 0; m < 24 + LastDay().month(); ++m) {
            // The day before the first of the following month, which gets the length of each month
            // right: with 2024 as first year, m = 1 goes to 1 March and back to 29 February.
            const QDate end = QDate(FirstYear(), 1, 1).addMonths(m + 1).addDays(-1);
            SCOPED_TRACE(QStringLiteral("chart %1 branch %2 %3").arg(b.chart).arg(b.branch).arg(end.toString(Qt::ISODate)).toStdString());
            const qint64 assets = GroupBalance(*db_, b.chart, QStringLiteral("1"), b.branch, end);
            // Liabilities and equity normally have credit balances, which GroupBalance returns as
            // negative numbers; the minus sign makes them comparable with the assets.
            const qint64 liabilities = -GroupBalance(*db_, b.chart, QStringLiteral("2"), b.branch, end);
            const qint64 equity = -GroupBalance(*db_, b.chart, QStringLiteral("3"), b.branch, end);
            // Credits less debits over groups 4 and 5 together, so a profit is positive whichever
            // of the two holds the income. Balances of -50000 and 30000 give 50000 - 30000 = 20000
            // cents.
            const qint64 result = -GroupBalance(*db_, b.chart, QStringLiteral("4"), b.branch, end)
                - GroupBalance(*db_, b.chart, QStringLiteral("5"), b.branch, end);
            // Without this, empty books would satisfy the equation below as 0 = 0.
            EXPECT_GT(assets, 0);
            // The result of the year so far belongs to equity until the closing carries it there.
            EXPECT_EQ(assets, liabilities + equity + result);
            // The closing entries are dated 31 December, so the balance at that day's end already
            // includes them. The year of creation is excluded because it has no closing: books
            // created in December must still show a result there.
            if (end.month() == 12 && end.year() < LastDay().year()) {
                EXPECT_EQ(result, 0);
                EXPECT_EQ(assets, liabilities + equity);
            } else if (m > 0) {
                // The very first month is exempt from this check; later Januaries are not,
                // although their result starts again from zero.
                EXPECT_GT(result, 0) << "a sound business makes a profit";
            }
            // Cash and banks never go overdrawn; suppliers and taxes are owed, not owed to us.
            EXPECT_GE(GroupBalance(*db_, b.chart, QStringLiteral("1.1.1"), b.branch, end), 0);
            // Balances are debit-positive, so an amount owed is negative or zero here.
            EXPECT_LE(GroupBalance(*db_, b.chart, QStringLiteral("2.1.1"), b.branch, end), 0);
            EXPECT_LE(GroupBalance(*db_, b.chart, QStringLiteral("2.1.3"), b.branch, end), 0);
        }
    }
}

TEST_F(DemoBooks, ResultAccountsAreZeroAfterEachClosing)
{
    // The packaged routine is callable in native SQL under a converted name, which has to come
    // from this function rather than be typed out.
    const QString routine = db::sqlite::RoutineSqlName(QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.SALDO_ANTERIOR"));
    for (int year : {FirstYear(), FirstYear() + 1}) {
        const QString after = QStringLiteral("%1-01-01 00:00:00").arg(year + 1);
        const QString before = QStringLiteral("%1-12-31 00:00:00").arg(year);
        // The routine is checked with each selector from 1 to 4, since the closing has to hold for
        // every one of them.
        for (int selector = 1; selector <= 4; ++selector) {
            // Shows year and selector as one number in a failure: 2024 with selector 3 reads
            // 20243.
            SCOPED_TRACE(year * 10 + selector);
            // One row with two sums, the first as of 1 January after the closing and the second as
            // of 31 December. The absolute values keep a debit balance on one account from hiding
            // a credit balance on another.
            const QString sums = db_->Text(QStringLiteral(
                "SELECT sum(abs(%1(CODIGO_CONTA_CONTABIL, '%2', %3))), sum(abs(%1(CODIGO_CONTA_CONTABIL, '%4', %3)))"
                " FROM \"VORTA_FIS.CONTA_CONTABIL\" WHERE substr(CLASSIFICACAO, 1, 1) IN ('4', '5')")
                .arg(routine, after).arg(selector).arg(before));
            // The columns are joined by a bar, and including it in the comparison keeps 0.5 or 10
            // from being taken for 0. The second sum must not be zero: asked for 31 December, the
            // routine still has to show the year's result, without that day's closing entries.
            EXPECT_TRUE(sums.startsWith(QStringLiteral("0|"))) << sums.toStdString();
            EXPECT_FALSE(sums.endsWith(QStringLiteral("|0"))) << sums.toStdString();
        }
        EXPECT_GT(db_->Text(QStringLiteral("SELECT count(*) FROM \"VORTA_FIS.LANCAMENTO_CONTABIL\" WHERE ORIGEM = 9 AND DATA = '%1'")
                                .arg(before)).toInt(), 0);
    }
    // The year of creation is still open.
    EXPECT_EQ(db_->Text(QStringLiteral("SELECT count(*) FROM \"VORTA_FIS.LANCAMENTO_CONTABIL\" WHERE ORIGEM = 9 AND DATA >= '%1-01-01'")
                            .arg(LastDay().year())), QStringLiteral("0"));
}

// Books created in January stop at its end: no closing of that year, none of the payments due
// later in it; up to that day they are the books created in any later month of the year.
TEST_F(DemoBooks, BooksCreatedInJanuaryStopAtItsEnd)
{
    // A separate database, so the shared demo books remain as they were created.
    ServerDb january;
    // One transaction around the whole filling spares SQLite a commit for each statement.
    january.Exec(QStringLiteral("BEGIN"));
    // A day in January of the current year gives these books the same first year as the shared
    // ones, which the comparison at the end depends on.
    server::FillDemoData(january.handle(), QDate(LastDay().year(), 1, 20), {QStringLiteral("DEMO")});
    january.Exec(QStringLiteral("COMMIT"));
    const QString range = QStringLiteral("SELECT min(substr(DATA, 1, 10)) || ' ' || max(substr(DATA, 1, 10)) FROM \"VORTA_FIS.LANCAMENTO_CONTABIL\"");
    const QString lastJanuaryDay = QStringLiteral("%1-01-31").arg(LastDay().year());
    const QString span = january.Text(range);
    EXPECT_TRUE(span.startsWith(QStringLiteral("%1-01-02 ").arg(FirstYear()))) << span.toStdString();
    // The second word of the span is the latest date. 30 January is accepted as well as the 31st,
    // which may be a Sunday; ISO dates compare correctly as strings.
    EXPECT_GE(span.section(QLatin1Char(' '), 1), QStringLiteral("%1-01-30").arg(LastDay().year())) << span.toStdString();
    EXPECT_LE(span.section(QLatin1Char(' '), 1), lastJanuaryDay) << span.toStdString();
    EXPECT_EQ(january.Query(QStringLiteral("SELECT substr(DATA, 1, 10) FROM \"VORTA_FIS.LANCAMENTO_CONTABIL\" WHERE ORIGEM = 9 GROUP BY 1")),
              QStringList({QStringLiteral("%1-12-31").arg(FirstYear()), QStringLiteral("%1-12-31").arg(FirstYear() + 1)}));
    // The same number as in the shared books, so it must not depend on the month of creation.
    EXPECT_EQ(january.Text(QStringLiteral("SELECT count(*) FROM \"VORTA_FIS.CONFIGURACAO_EXERCICIO\"")), QStringLiteral("15"));
    // Day by day the same entries as the books created now (which may hold later payments
    // entered out of date order, hence no comparison by id).
    const QString daily = QStringLiteral(
        "SELECT L.DATA, L.CODIGO_EMPRESA, count(*), sum(CAST(round(I.VALOR * 100) AS INTEGER)),"
        " sum(I.CODIGO_CONTA_CONTABIL * CAST(round(I.VALOR * 100) AS INTEGER) * (CASE I.TIPO WHEN 'D' THEN 1 ELSE -1 END))"
        " FROM \"VORTA_FIS.LANCAMENTO_CONTABIL\" L JOIN \"VORTA_FIS.ITEM_LANCAMENTO_CONTABIL\" I USING (ID_LANCAMENTO_CONTABIL)"
        " WHERE L.DATA <= '%1 00:00:00' GROUP BY 1, 2 ORDER BY 1, 2").arg(lastJanuaryDay);
    // Each row condenses one company's day into the number of items, the total in cents, and a sum
    // of signed amounts weighted by account code. The last one shows a posting on the wrong
    // account or side even when count and total agree: a debit of 10000 cents moved from account 7
    // to account 8 raises it by 10000. Both lists are sorted by date and company, so they can be
    // compared directly.
    const QStringList days = january.Query(daily);
    // Keeps two empty or much too short lists from passing as equal.
    EXPECT_GT(days.size(), 600);
    EXPECT_EQ(days, db_->Query(daily));
}

TEST_F(DemoBooks, CompaniesChartAndSettingsLookReal)
{
    for (const QString& row : db_->Query(QStringLiteral("SELECT CGC, INSCRICAO_ESTADUAL FROM \"VORTA_FIS.EMPRESA\""))) {
        EXPECT_TRUE(server::CnpjValid(row.section(QLatin1Char('|'), 0, 0))) << row.toStdString();
        // With no end given, section() returns everything after the first bar, here the state
        // registration, which must be 15 characters long.
        EXPECT_EQ(row.section(QLatin1Char('|'), 1).size(), 15) << row.toStdString();
    }
    // Query returns text, so the image bytes travel as hexadecimal digits and are decoded below.
    const QStringList logo = db_->Query(QStringLiteral("SELECT hex(LOGOTIPO) FROM \"VORTA_FIS.EMPRESA\" WHERE CODIGO_EMPRESA = 1"));
    QImage image;
    ASSERT_TRUE(image.loadFromData(QByteArray::fromHex(logo.value(0).toLatin1()), "BMP"));
    EXPECT_GT(image.width(), 50);

    const int accounts = db_->Text(QStringLiteral("SELECT count(*) FROM \"VORTA_FIS.CONTA_CONTABIL\" WHERE CODIGO_EMPRESA = 1")).toInt();
    EXPECT_GE(accounts, 140);
    EXPECT_LE(accounts, 220);
    EXPECT_EQ(db_->Text(QStringLiteral("SELECT max(%1(CLASSIFICACAO)) FROM \"VORTA_FIS.CONTA_CONTABIL\"")
                            .arg(db::sqlite::RoutineSqlName(QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.NIVEL")))),
              QStringLiteral("5"));
    // Some inactive accounts must exist, or the check further down that they have no postings
    // would prove nothing.
    EXPECT_GE(db_->Text(QStringLiteral("SELECT count(*) FROM \"VORTA_FIS.CONTA_CONTABIL\" WHERE ATIVA = 0 AND CODIGO_EMPRESA = 1")).toInt(), 2);
    EXPECT_EQ(db_->Text(QStringLiteral("SELECT DESCRICAO FROM \"VORTA_FIS.CONTA_CONTABIL\" WHERE CODIGO_EMPRESA = 1 AND CLASSIFICACAO = '3'")),
              QString::fromUtf8("PATRIMÔNIO LÍQUIDO"));
    // Inactive accounts never got postings.
    EXPECT_EQ(db_->Text(QStringLiteral("SELECT count(*) FROM \"VORTA_FIS.ITEM_LANCAMENTO_CONTABIL\" I JOIN \"VORTA_FIS.CONTA_CONTABIL\" C"
                                       " USING (CODIGO_CONTA_CONTABIL) WHERE C.ATIVA = 0")), QStringLiteral("0"));
    EXPECT_EQ(db_->Call(QStringLiteral("VORTA_FIS.PKG_CONTABILIZACAO.VERIFICA_LIBERACAO"),
                        QStringLiteral("1, '%1-11-01 00:00:00'").arg(FirstYear() + 1)),
              QStringLiteral("14/11/%1").arg(FirstYear() + 1));
    EXPECT_EQ(db_->Text(QStringLiteral("SELECT count(*) FROM \"VORTA_FIS.CONFIGURACAO_EXERCICIO\"")), QStringLiteral("15"));

    // The deployment settings: owner-only, pointing at the file, with credentials that log on.
    const QString settingsPath = SettingsPath();
    // The file contains the passwords loaded from it below, so neither group nor others may have
    // access.
    EXPECT_EQ(ModeOf(settingsPath), 0600);
    const db::ClientSettings settings = db::ClientSettings::Load(settingsPath);
    EXPECT_EQ(settings.server, Path());
    EXPECT_EQ(settings.user, QStringLiteral("DEMO"));
    EXPECT_EQ(settings.rolePassword.size(), 29);
    // Both checks report a refusal by throwing. The third call, with one character added to the
    // password, shows that the logon check does refuse and that the two successes mean something.
    EXPECT_NO_THROW(server::CheckLogon(db_->handle(), settings.user, settings.password));
    EXPECT_NO_THROW(server::CheckRole(db_->handle(), QStringLiteral("VORTA_USER"), settings.rolePassword));
    EXPECT_THROW(server::CheckLogon(db_->handle(), settings.user, settings.password + QLatin1Char('x')), db::EDatabaseError);
}

// Every listed company's default branch list resolves to branch ids, as the trial balance window
// fills and resolves it.
TEST_F(DemoBooks, DefaultBranchListsResolve)
{
    // The view EMPRESAS_PERMITIDAS depends on the connection's user name, so it has to be set
    // before the first query.
    db_->state().userName = QStringLiteral("DEMO");
    const QStringList companies = db_->Query(QStringLiteral(
        "SELECT CODIGO_EMPRESA FROM \"VORTA_FIS.EMPRESA\" WHERE CODIGO_EMPRESA NOT IN (SELECT CODIGO_EMPRESA_FILIAL FROM"
        " \"VORTA_FIS.FILIAL\" WHERE CODIGO_EMPRESA <> CODIGO_EMPRESA_FILIAL AND COLIGADA = 0)"
        " AND CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM \"VORTA.EMPRESAS_PERMITIDAS\") ORDER BY 1"));
    // The query drops companies that are registered as a branch of another one with COLIGADA = 0;
    // those are reached through the parent's branch list instead.
    EXPECT_EQ(companies, QStringList({"1", "4", "5"}));
    for (const QString& company : companies) {
        SCOPED_TRACE(company.toStdString());
        // A company is affiliated when it appears as a branch with COLIGADA = 1. It then takes its
        // codes from that registration.
        const bool affiliated = !db_->Query(QStringLiteral("SELECT 1 FROM \"VORTA_FIS.FILIAL\" WHERE CODIGO_EMPRESA_FILIAL = %1 AND COLIGADA = 1").arg(company)).isEmpty();
        // The default list joins three sources: the company's own registration as an affiliate,
        // its active default branches, and code 0 for the head office.
        QStringList memo = db_->Query(QStringLiteral(
            "SELECT CODIGO_FILIAL FROM (SELECT F.CODIGO_FILIAL FROM \"VORTA_FIS.FILIAL\" F JOIN \"VORTA_FIS.EMPRESA\" E ON F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA"
            "  WHERE F.CODIGO_EMPRESA_FILIAL = %1 AND F.PADRAO = 1 AND F.ATIVO = 1 AND F.COLIGADA = 1"
            " UNION ALL SELECT F.CODIGO_FILIAL FROM \"VORTA_FIS.FILIAL\" F JOIN \"VORTA_FIS.EMPRESA\" E ON F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA"
            "  WHERE F.CODIGO_EMPRESA = %1 AND F.PADRAO = 1 AND F.ATIVO = 1 AND F.COLIGADA = 0"
            " UNION ALL SELECT 0) ORDER BY 1").arg(company));
        // An affiliate is a branch itself, so the head office entry is taken out of its list and
        // at least its own code has to remain.
        if (affiliated)
            memo.removeAll(QStringLiteral("0"));
        ASSERT_FALSE(memo.isEmpty());
        // Branch codes are looked up under the company that registered them. For an affiliate that
        // is the parent found in FILIAL; a company that no row lists as a branch stands for
        // itself.
        const QString head = db_->Text(QStringLiteral(
            "SELECT CODIGO_EMPRESA FROM (SELECT CODIGO_EMPRESA FROM \"VORTA_FIS.FILIAL\" WHERE CODIGO_EMPRESA_FILIAL = %1"
            " UNION ALL SELECT CODIGO_EMPRESA FROM \"VORTA_FIS.EMPRESA\" WHERE CODIGO_EMPRESA = %1) LIMIT 1").arg(company));
        // Summed over the whole list: a single branch may have no balance rows, but not all of
        // them.
        qint64 movement = 0;
        for (const QString& code : memo) {
            // Code 0 stands for the head office, so the second half of the query answers id 0 for
            // it, while for any other code it returns nothing. A code without an active branch
            // therefore gives an empty list and fails below.
            const QStringList ids = db_->Query(QStringLiteral(
                "SELECT F.ID_FILIAL FROM \"VORTA_FIS.FILIAL\" F, \"VORTA_FIS.EMPRESA\" E WHERE F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA"
                " AND F.CODIGO_EMPRESA = %1 AND F.CODIGO_FILIAL = %2 AND F.ATIVO = 1 UNION ALL SELECT 0 WHERE %2 = 0").arg(head, code));
            ASSERT_FALSE(ids.isEmpty()) << "branch code " << code.toStdString();
            movement += db_->Text(QStringLiteral("SELECT count(*) FROM \"VORTA_FIS.SALDO_CONTA\" WHERE ifnull(ID_FILIAL, 0) = %1").arg(ids.first())).toLongLong();
        }
        EXPECT_GT(movement, 0);
    }
    // A user who was granted nothing must see no company at all. The name stays on the shared
    // connection, so a test that depends on the user has to set its own.
    db_->state().userName = QStringLiteral("NINGUEM");
    EXPECT_EQ(db_->Query(QStringLiteral("SELECT * FROM \"VORTA.EMPRESAS_PERMITIDAS\"")), QStringList());
}

// Runs a chain of creations on one path, each starting from what the last one left: a bench
// database, a refusal, a forced replacement, and two calls with wrong arguments.
TEST(CreateCommand, RefusesToOverwriteWithoutForceAndBuildsBenchData)
{
    testsupport::TempDir dir;
    const QString settings = dir.Path(QStringLiteral("s.ini"));
    const QString path = dir.Path(QStringLiteral("b.db"));
    QString output;
    // The four sizes are posting accounts, branches, days and entries per day.
    ASSERT_EQ(RunCreate({QStringLiteral("create"), path, QStringLiteral("--bench"), QStringLiteral("30,3,20,5")}, settings, &output), 0)
        << output.toStdString();
    EXPECT_TRUE(output.contains(dir.Path(QStringLiteral("s.ini")))) << output.toStdString();
    {
        // This connection lives in its own block so that it is closed before the --force run
        // below, which refuses a database in use.
        ServerDb db(path, false);
        // 20 days with 5 entries each make 100; the next two checks find the 3 branches and the 30
        // accounts.
        EXPECT_EQ(db.Text(QStringLiteral("SELECT count(*) FROM \"VORTA_FIS.LANCAMENTO_CONTABIL\"")), QStringLiteral("100"));
        EXPECT_EQ(db.Text(QStringLiteral("SELECT count(*) FROM \"VORTA_FIS.FILIAL\"")), QStringLiteral("3"));
        EXPECT_EQ(db.Text(QStringLiteral("SELECT count(*) FROM \"VORTA_FIS.CONTA_CONTABIL\" WHERE CONTA IS NOT NULL")), QStringLiteral("30"));
        // Its user sees the companies, as in the demo books.
        db.state().userName = QStringLiteral("DEMO");
        EXPECT_EQ(db.Query(QStringLiteral("SELECT CODIGO_EMPRESA FROM \"VORTA.EMPRESAS_PERMITIDAS\" ORDER BY 1")),
                  QStringList({"1", "2", "3", "4"}));
        EXPECT_EQ(db.Text(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
        // The bulk totals agree with the journal, and the triggers are in place for what follows.
        EXPECT_EQ(db.Query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'")).size(), 11);
        // SQLite returns 1 for a true comparison. Rounding to cents first makes the two sums
        // exact.
        EXPECT_EQ(db.Text(QStringLiteral("SELECT sum(round(TOTAL_DEBITO * 100)) = sum(round(TOTAL_CREDITO * 100)) FROM \"VORTA_FIS.SALDO_CONTA\"")), QStringLiteral("1"));
    }
    QFile marker(path);
    const qint64 size = marker.size();
    // Status 1 is a refusal and 2, further down, a wrong command line. The unchanged size shows
    // that the refused run left the file alone.
    EXPECT_EQ(RunCreate({QStringLiteral("create"), path}, settings, &output), 1);
    EXPECT_TRUE(output.contains(QStringLiteral("--force"))) << output.toStdString();
    EXPECT_EQ(QFile(path).size(), size);
    // The settings written by the first creation name it; a second, non-demo database keeps them.
    const QString settingsBefore = db::ClientSettings::Load(dir.Path(QStringLiteral("s.ini"))).password;
    // Without --demo or --bench the replacement holds no entries, so the count of 0 below also
    // proves that the bench file is gone.
    EXPECT_EQ(RunCreate({QStringLiteral("create"), path, QStringLiteral("--force")}, settings, &output), 0) << output.toStdString();
    EXPECT_EQ(db::ClientSettings::Load(dir.Path(QStringLiteral("s.ini"))).password, settingsBefore);
    ServerDb db(path, false);
    EXPECT_EQ(db.Text(QStringLiteral("SELECT count(*) FROM \"VORTA_FIS.LANCAMENTO_CONTABIL\"")), QStringLiteral("0"));
    // Two sizes instead of four. The file exists and --force is absent, yet the status is 2 and
    // not 1, so the arguments are checked before the file.
    EXPECT_EQ(RunCreate({QStringLiteral("create"), path, QStringLiteral("--bench"), QStringLiteral("1,2")}, settings, &output), 2);
    EXPECT_EQ(RunCreate({QStringLiteral("create")}, settings, &output), 2);
}

