// `vorta-db create --engine postgres --dsn ...`: the administrator's password only from libpq's
// password file, the demo user's and the role's passwords only in the settings file (0600), and
// the settings naming the server for the module.
#include "ServerPg.h"

#include "common/CreateCommand.h"
#include "common/HostSession.h"
#include "common/TestSupport.h"
#include "db/ClientSettings.h"

#include <QFile>
#include <QTextStream>

using namespace pgservertest;

namespace {

// Runs the database creation command inside the test process against scratch databases, then
// proves the settings file it wrote by logging on with it. RunCreate returns the exit status and
// joins normal and error output, so a check for leaked passwords covers both. PasswordFile must be
// alive while a command connects, because the DSN carries no password. The first test goes from
// refusals to a successful creation and opens the books through a plain session; the second
// creates two databases and then opens both through HostSession.
int RunCreate(const QStringList& args, const QString& settingsPath, QString& output)
{
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    const int status = RunCreateCommand(args, settingsPath, out, err);
    // Both streams are flushed before their strings are read, so no buffered text can be missing
    // from the checks. The output replaces that of an earlier run instead of adding to it.
    out.flush();
    err.flush();
    output = outText + errText;
    return status;
}

// Points libpq at the test cluster's password file for the life of the object. The environment
// belongs to the whole process, so the setting reaches whatever connects meanwhile.
class PasswordFile {
public:
    // The old value is saved in the initializer, before the body overwrites the variable, so that
    // the destructor can put it back.
    PasswordFile() : previous_(qgetenv("PGPASSFILE"))
    {
        qputenv("PGPASSFILE", (qEnvironmentVariable("VORTA_PG_CLUSTER") + QStringLiteral("/pgpass")).toUtf8());
    }
    ~PasswordFile() { qputenv("PGPASSFILE", previous_); }

private:
    QByteArray previous_;
};

TEST(PgVortaDb, CreateWritesTheServersSettingsAndNoPasswordAnywhereElse)
{
    pgtest::ScratchDatabase scratch(QStringLiteral("vdb"));
    testsupport::TempDir dir;
    const QString settingsPath = dir.Path(QStringLiteral("balancete.ini"));
    const auto admin = pgtest::Superuser();
    // Names the administrator but holds no password. The refusal case below appends one to this
    // same text.
    const QString dsn = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(admin.host).arg(admin.port).arg(scratch.Name(), admin.user);

    QString output;
    // a password in the DSN is refused, and not repeated
    EXPECT_EQ(RunCreate({QStringLiteral("create"), QStringLiteral("--engine"), QStringLiteral("postgres"), QStringLiteral("--dsn"),
                         dsn + QStringLiteral(" password=segredo123")}, settingsPath, output), 1);
    EXPECT_FALSE(output.contains(QStringLiteral("segredo123"))) << output.toStdString();
    EXPECT_FALSE(QFile::exists(settingsPath));
    // bad usage
    EXPECT_EQ(RunCreate({QStringLiteral("--engine"), QStringLiteral("postgres"), QStringLiteral("arquivo.db")}, settingsPath, output), 2);
    // Status 2 means the command line itself is wrong, here a file name without a DSN and an
    // engine it does not create. Status 1 means the request was understood but refused or failed.
    EXPECT_EQ(RunCreate({QStringLiteral("--engine"), QStringLiteral("oracle"), QStringLiteral("--dsn"), dsn}, settingsPath, output), 2);

    PasswordFile passwords;
    // The same request without --force must stop at the existing database and point to the option.
    // The word "create" may be left out, as here.
    EXPECT_EQ(RunCreate({QStringLiteral("--engine"), QStringLiteral("postgres"), QStringLiteral("--dsn"), dsn}, settingsPath, output), 1)
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("--force"))) << output.toStdString();  // the scratch database exists

    // The rest of the test reads the settings file, so a failure here ends it.
    ASSERT_EQ(RunCreate({QStringLiteral("--engine"), QStringLiteral("postgres"), QStringLiteral("--dsn"), dsn, QStringLiteral("--demo"),
                         QStringLiteral("--force")}, settingsPath, output), 0)
        << output.toStdString();
    const db::ClientSettings settings = db::ClientSettings::Load(settingsPath);  // refuses a file others may read
    EXPECT_EQ(settings.engine, db::Engine::Postgres);
    EXPECT_EQ(settings.server, scratch.Name());
    EXPECT_EQ(settings.host, admin.host);
    EXPECT_EQ(settings.port, admin.port);
    EXPECT_TRUE(settings.user.startsWith(QStringLiteral("DEMO"))) << settings.user.toStdString();  // DEMO_...: the cluster's DEMO is another's
    // Only the lengths are compared, so a failure prints numbers and not the passwords.
    EXPECT_EQ(settings.password.size(), 20);
    EXPECT_EQ(settings.rolePassword.size(), 29);
    // Unlike the other checks, these three attach no output to a failure, since that output would
    // then hold the password.
    EXPECT_FALSE(output.contains(settings.password));
    EXPECT_FALSE(output.contains(settings.rolePassword));
    EXPECT_FALSE(output.contains(admin.password));
    EXPECT_TRUE(output.contains(settingsPath)) << output.toStdString();

    // the settings open the demo books as the demo user
    auto demo = admin;
    // Starts from the administrator's connection for the host and port, and replaces the database,
    // user and password with those from the settings.
    demo.database = settings.server;
    // The settings give the name in upper case, but the role is lower case on the server. A name
    // passed in connection parameters is not folded as an unquoted one in SQL is, so it is lowered
    // here.
    demo.user = settings.user.toLower();
    demo.password = settings.password;
    auto s = PgSession::Connect(demo);
    s->Exec(QStringLiteral("BEGIN"));
    // The role is switched on in three steps inside one transaction: present the role's password,
    // SET ROLE, then report it done. The password goes as a parameter and stays out of the
    // statement text.
    s->Exec(QStringLiteral("SELECT vorta_ora.enable_role('VORTA_USER', $1)"), {{settings.rolePassword.toUtf8()}});
    s->Script(QStringLiteral("SET ROLE vorta_user"));
    s->Exec(QStringLiteral("SELECT vorta_ora.enable_role_done('VORTA_USER')"));
    s->Exec(QStringLiteral("COMMIT"));
    // The role must be on by now to read this table. "t" is the server's text for true: more than
    // 1000 entries show that the demo books were loaded.
    EXPECT_EQ(Rows(s->Exec(QStringLiteral("SELECT count(*) > 1000 FROM \"VORTA_FIS\".\"LANCAMENTO_CONTABIL\""))), QStringList{"t"});
}

TEST(PgVortaDb, ASecondDatabaseOnTheServerLeavesTheFirstsSettingsWorking)
{
    // PostgreSQL roles belong to the whole cluster, not to one database. Two demo databases
    // sharing a user name would share its password as well, and creating the second could lock out
    // the first.
    pgtest::ScratchDatabase first(QStringLiteral("vdb")), second(QStringLiteral("vdb"));
    testsupport::TempDir dir;
    const auto admin = pgtest::Superuser();
    PasswordFile passwords;
    QStringList paths, outputs;
    for (const pgtest::ScratchDatabase* db : {&first, &second}) {
        // Each file is named after its database, so the second creation does not overwrite the
        // first one's settings.
        paths << dir.Path(db->Name() + QStringLiteral(".ini"));
        const QString dsn = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(admin.host).arg(admin.port).arg(db->Name(), admin.user);
        QString output;
        ASSERT_EQ(RunCreate({QStringLiteral("--engine"), QStringLiteral("postgres"), QStringLiteral("--dsn"), dsn, QStringLiteral("--demo"),
                             QStringLiteral("--force")}, paths.last(), output), 0)
            << output.toStdString();
        outputs << output;
    }
    // the second database's demo user is its own, and the creator says so
    const db::ClientSettings one = db::ClientSettings::Load(paths[0]), two = db::ClientSettings::Load(paths[1]);
    EXPECT_NE(one.user, two.user);
    EXPECT_TRUE(outputs[1].contains(QStringLiteral("o usuário de demonstração deste banco é %1").arg(two.user))) << outputs[1].toStdString();

    // The drivers must be registered before a HostSession can open the databases.
    RegisterDatabaseDrivers();
    // Both logons come after the second creation, so the first settings are tried at the point
    // where they could have stopped working.
    for (const db::ClientSettings& settings : {one, two}) {
        HostSession session(settings, QStringLiteral("1"), QStringLiteral("1"));
        const db::ResultSet r = session.Handle()->Execute(QStringLiteral("SELECT COUNT(*) FROM VORTA.EMPRESAS_PERMITIDAS"), {});
        // Stops here unless there is one row, because the next line indexes into it.
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_EQ(db::ValueNumber(r.rows[0][0]), std::optional<double>(5)) << settings.server.toStdString();
    }
}

} // namespace
