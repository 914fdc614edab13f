// The same books on both engines give the same trial balance, row by row: the demo books are
// created in a database file and on the test cluster by `vorta-db create --demo`, and the built
// `vorta-balancete` prints the report's rows of each with the same options.
#include "common/PgTestCluster.h"
#include "common/TestSupport.h"
#include "db/ClientSettings.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

using Outcome = testsupport::ProcessResult;

Outcome Start(const QString& program, const QStringList& args, const QString& settings)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VORTA_SETTINGS"), settings);
    env.insert(QStringLiteral("PGPASSFILE"), qEnvironmentVariable("VORTA_PG_CLUSTER") + QStringLiteral("/pgpass"));
    env.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(env);
    process.start(program, args);
    return testsupport::FinishProcess(process, 600000);
}

class BothEngines : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new testsupport::TempDir;
        scratch_ = new pgtest::ScratchDatabase(QStringLiteral("engines"));
        fileSettings_ = dir_->Path(QStringLiteral("file/balancete.ini"));
        serverSettings_ = dir_->Path(QStringLiteral("server/balancete.ini"));
        const Outcome file = Start(QStringLiteral(VORTA_DB), {QStringLiteral("create"), dir_->Path(QStringLiteral("demo.db")),
                                                          QStringLiteral("--demo")}, fileSettings_);
        ASSERT_EQ(file.status, 0) << file.err.toStdString();
        const db::postgres::PgConnectInfo admin = scratch_->Info();
        const QString dsn = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
                                .arg(admin.host).arg(admin.port).arg(scratch_->Name(), admin.user);
        const Outcome server = Start(QStringLiteral(VORTA_DB), {QStringLiteral("create"), QStringLiteral("--engine"), QStringLiteral("postgres"),
                                                            QStringLiteral("--dsn"), dsn, QStringLiteral("--demo"), QStringLiteral("--force")},
                                 serverSettings_);
        ASSERT_EQ(server.status, 0) << server.err.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete scratch_;
        delete dir_;
    }

    static Outcome Report(const QStringList& options, const QString& settings)
    {
        return Start(QStringLiteral(VORTA_BALANCETE), options + QStringList{QStringLiteral("--tsv"), QStringLiteral("-")}, settings);
    }

    static testsupport::TempDir* dir_;
    static pgtest::ScratchDatabase* scratch_;
    static QString fileSettings_, serverSettings_;
};

testsupport::TempDir* BothEngines::dir_ = nullptr;
pgtest::ScratchDatabase* BothEngines::scratch_ = nullptr;
QString BothEngines::fileSettings_, BothEngines::serverSettings_;

TEST_F(BothEngines, TrialBalancesAreIdenticalRowByRow)
{
    // the demo books run to the end of this month and begin two years before its year
    const QDate today = QDate::currentDate();
    const QString lastYear = QString::number(today.year() - 1);
    const QString thisMonth = QString::number(today.month()), thisYear = QString::number(today.year());
    const QStringList cases[] = {
        // December holds the year-end closing: with it and without it
        {"--company", "1", "--month", "12", "--year", lastYear},
        {"--company", "1", "--month", "12", "--year", lastYear, "--without-closing", "--level", "3"},
        // this month, every account, in alphabetical order
        {"--company", "1", "--month", thisMonth, "--year", thisYear, "--show-all", "--alphabetical"},
        // the head office with its branches chosen by hand, one part of the chart
        {"--company", "1", "--month", "1", "--year", lastYear, "--branch", "0", "--branch", "2", "--classification", "1.1"},
        // the affiliate and the independent company
        {"--company", "4", "--month", "6", "--year", lastYear},
        {"--company", "5", "--month", thisMonth, "--year", thisYear, "--level", "4"},
    };
    // The rows end with the user logged on, each database's own (a server's demo user may be named
    // after its database): compared with the settings' user named alike.
    const QByteArray fileUser = '\t' + db::ClientSettings::Load(fileSettings_).user.toUtf8();
    const QByteArray serverUser = '\t' + db::ClientSettings::Load(serverSettings_).user.toUtf8();
    const auto withUser = [](QByteArray row, const QByteArray& user) {
        if (row.endsWith(user))
            row = row.chopped(user.size()) + "\t<user>";
        return row.toStdString();
    };
    for (const QStringList& options : cases) {
        SCOPED_TRACE(options.join(QLatin1Char(' ')).toStdString());
        const Outcome file = Report(options, fileSettings_);
        const Outcome server = Report(options, serverSettings_);
        ASSERT_EQ(file.status, 0) << file.err.toStdString();
        ASSERT_EQ(server.status, 0) << server.err.toStdString();
        const QList<QByteArray> fileRows = file.out.split('\n'), serverRows = server.out.split('\n');
        EXPECT_GT(fileRows.size(), 3) << "the case shows no accounts";
        ASSERT_EQ(fileRows.size(), serverRows.size());
        for (qsizetype i = 0; i < fileRows.size(); ++i)
            EXPECT_EQ(withUser(fileRows[i], fileUser), withUser(serverRows[i], serverUser)) << "row " << i;
    }
}

} // namespace
