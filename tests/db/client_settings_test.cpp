// The deployment settings file: what is written is read back exactly, it stays with its owner,
// and a file others can read is refused.
#include "common/TestSupport.h"
#include "db/ClientSettings.h"
#include "db/Connection.h"
#include "db/Value.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

int ModeOf(const QString& path)
{
    struct stat st {};
    return ::stat(path.toLocal8Bit().constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

TEST(ClientSettings, RoundTripsAnyValueWithOwnerOnlyPermissions)
{
    testsupport::TempDir dir;
    const QString path = dir.Path(QStringLiteral("x/y/balancete.ini"));
    const QString values[] = {QStringLiteral("a=b#c\\d;e"), QStringLiteral("@dup"), QStringLiteral("@ByteArray(zz)"),
                              QStringLiteral("\"aspas\" e espaços "), QStringLiteral("ção")};
    for (const QString& value : values) {
        const db::ClientSettings written{QStringLiteral("/dados/my db;1 \"x\".db"), QStringLiteral("DEMO"), value, value};
        written.Save(path);
        const db::ClientSettings read = db::ClientSettings::Load(path);
        EXPECT_EQ(read.server, written.server);
        EXPECT_EQ(read.user, written.user);
        EXPECT_EQ(read.password, value) << value.toStdString();
        EXPECT_EQ(read.rolePassword, value) << value.toStdString();
    }
    EXPECT_EQ(ModeOf(path), 0600);
    EXPECT_EQ(ModeOf(dir.Path(QStringLiteral("x/y"))), 0700);

    // A file others can read is refused: its passwords are no secret any more.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    EXPECT_THROW(db::ClientSettings::Load(path), db::EDatabaseError);
    EXPECT_THROW(db::ClientSettings::Load(dir.Path(QStringLiteral("nada.ini"))), db::EDatabaseError);
}

// A write the disk refuses (here a size limit) is an error naming the file, and the settings that
// were there stay as they were: they are what logs the user on.
TEST(ClientSettings, AFailedWriteKeepsTheFileItWouldReplace)
{
    testsupport::TempDir dir;
    const QString path = dir.Path(QStringLiteral("balancete.ini"));
    const db::ClientSettings before{QStringLiteral("/dados/a.db"), QStringLiteral("DEMO"), QStringLiteral("antiga"), QStringLiteral("papel")};
    before.Save(path);
    db::ClientSettings after = before;
    after.password = QString(200, QLatin1Char('n'));
    try {
        testsupport::FileSizeLimit limit(64);
        after.Save(path);
        ADD_FAILURE() << "a refused write was taken for a saved file";
    } catch (const db::EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
    }
    EXPECT_EQ(db::ClientSettings::Load(path).password, "antiga");
    EXPECT_EQ(QDir(dir.Path(QString())).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("balancete.ini")});
}

// The time limits: whole seconds within the range both engines take (the server counts
// milliseconds in 32 bits), none when absent or 0 (connecting: 10 s when absent); anything else is
// refused with the file, the value and the range, rather than running without the limit the
// user asked for.
TEST(ClientSettings, TimeLimitsAreWholeSecondsWithinTheEnginesRange)
{
    testsupport::TempDir dir;
    const QString path = dir.Path(QStringLiteral("balancete.ini"));
    db::ClientSettings written{QStringLiteral("/dados/a.db"), QStringLiteral("DEMO"), QStringLiteral("p"), QStringLiteral("r")};
    written.statementTimeout = 45;
    written.connectTimeout = 25;
    written.Save(path);
    EXPECT_EQ(db::ClientSettings::Load(path).statementTimeout, 45);
    EXPECT_EQ(db::ClientSettings::Load(path).connectTimeout, 25);

    struct Case {
        const char* line;  // appended to [database]; nullptr: none
        int statement;     // -1: refused
        int connect;
    };
    const Case cases[] = {{nullptr, 0, 10}, {"statement_timeout=0", 0, 10}, {"statement_timeout= 30 ", 30, 10},
                          {"statement_timeout=", 0, 10}, {"statement_timeout=2147483", 2147483, 10},
                          {"statement_timeout=2147484", -1, 0}, {"statement_timeout=-5", -1, 0},
                          {"statement_timeout=1.5", -1, 0}, {"statement_timeout=1,5", -1, 0},
                          {"statement_timeout=dez", -1, 0}, {"connect_timeout=0", 0, 0}, {"connect_timeout=3", 0, 3},
                          {"connect_timeout=99999999999", -1, 0}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line ? c.line : "(none)");
        // a file of its own per case: the settings reader caches a file by its name, size and time
        const QString path = dir.Path(QStringLiteral("limit%1.ini").arg(++n));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[database]\nserver=/dados/a.db\nuser=DEMO\n");
        if (c.line)
            file.write(QByteArray(c.line) + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        try {
            const db::ClientSettings s = db::ClientSettings::Load(path);
            EXPECT_EQ(s.statementTimeout, c.statement);
            EXPECT_EQ(s.connectTimeout, c.connect);
        } catch (const db::EDatabaseError& e) {
            EXPECT_EQ(c.statement, -1) << e.Message().toStdString();
            const QString setting = QString::fromLatin1(c.line).section(QLatin1Char('='), 0, 0);
            EXPECT_TRUE(e.Message().contains(path) && e.Message().contains(setting) && e.Message().contains("2147483"))
                << e.Message().toStdString();
        }
    }
}

// The engine and, for a server, its host and port: written and read back; a default file is the
// database file's engine; an unknown engine or a port that is no port is refused naming the file.
TEST(ClientSettings, EngineHostAndPortChooseTheServer)
{
    testsupport::TempDir dir;
    const QString path = dir.Path(QStringLiteral("balancete.ini"));
    db::ClientSettings written{QStringLiteral("contabil"), QStringLiteral("ana"), QStringLiteral("p"), QStringLiteral("r")};
    written.engine = db::Engine::Postgres;
    written.host = QStringLiteral("/run/postgresql");
    written.port = 5433;
    written.tls = {QStringLiteral("verify-full"), QStringLiteral("/etc/vorta/raiz, 2.crt"), QStringLiteral("/etc/vorta/revogados.crl"),
                   QStringLiteral("/home/ana/ana.crt"), QStringLiteral("/home/ana/ana.key"), QStringLiteral("@frase \"da\" chave")};
    written.Save(path);
    const db::ClientSettings read = db::ClientSettings::Load(path);
    EXPECT_EQ(read.engine, db::Engine::Postgres);
    EXPECT_EQ(read.host, "/run/postgresql");
    EXPECT_EQ(read.port, 5433);
    EXPECT_EQ(read.server, "contabil");
    EXPECT_TRUE(read.tls == written.tls) << read.tls.rootCert.toStdString() << " " << read.tls.keyPassword.toStdString();

    struct Case {
        const char* lines;
        const char* engine;  // nullptr: refused
        int port;
    };
    const Case cases[] = {
        {"", "sqlite", 0},
        {"engine=POSTGRES\nhost=db.escritorio\nport=5432\n", "postgres", 5432},
        {"engine=sqlite\n", "sqlite", 0},
        {"engine=oracle\n", nullptr, 0},
        {"engine=postgres\nport=abc\n", nullptr, 0},
        {"engine=postgres\nport=70000\n", nullptr, 0},
        {"engine=postgres\nsslmode=Verify-Full\nsslrootcert=/etc/raiz.crt\n", "postgres", 0},
        {"engine=postgres\nsslmode=verify\n", nullptr, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // a file of its own per case: the settings reader caches a file by its name, size and time
        const QString path = dir.Path(QStringLiteral("case%1.ini").arg(++n));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("[database]\nserver=contabil\nuser=DEMO\n") + c.lines);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        try {
            const db::ClientSettings s = db::ClientSettings::Load(path);
            ASSERT_NE(c.engine, nullptr) << "accepted";
            EXPECT_EQ(db::EngineName(s.engine), QString::fromLatin1(c.engine));
            EXPECT_EQ(s.port, c.port);
        } catch (const db::EDatabaseError& e) {
            EXPECT_EQ(c.engine, nullptr) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
        }
    }
}

// What a connection is opened with is read once, from a parameter list or from the settings; an
// engine no driver knows is refused before any driver runs, and so is an engine with no driver.
TEST(ConnectionParams, ReadOnceFromAListOrTheSettings)
{
    const db::ConnectionParams file = db::ConnectionParams::FromList(
        {"server name= /d/livros.db ", "USER NAME= ana ", "PASSWORD= p w", "STATEMENT TIMEOUT=2.5", "MAX ROWS=-1"}, "Outra");
    EXPECT_EQ(file.engine, db::Engine::Sqlite);
    EXPECT_EQ(file.database, "/d/livros.db");
    EXPECT_EQ(file.user, "ana");
    EXPECT_EQ(file.password, " p w");
    EXPECT_EQ(file.statementTimeoutMs, 2500);
    EXPECT_EQ(file.sessionName, "Outra");
    const db::ConnectionParams server = db::ConnectionParams::FromList(
        {"ENGINE=Postgres", "SERVER NAME=contabil", "HOST NAME=/run/pg", "PORT=5433", "STATEMENT TIMEOUT=0"}, "Default");
    EXPECT_EQ(server.engine, db::Engine::Postgres);
    EXPECT_EQ(server.host, "/run/pg");
    EXPECT_EQ(server.port, 5433);
    EXPECT_EQ(server.statementTimeoutMs, 0);
    EXPECT_EQ(db::ConnectionParams::FromList({"ENGINE="}, "Default").engine, db::Engine::Sqlite);
    try {
        db::ConnectionParams::FromList({"ENGINE=oracle"}, "Default");
        ADD_FAILURE() << "an unknown engine was taken";
    } catch (const db::EDatabaseError& e) {
        EXPECT_EQ(e.OraCode(), 12154);
        EXPECT_TRUE(e.Message().contains("oracle")) << e.Message().toStdString();
    }

    db::ClientSettings settings{QStringLiteral("contabil"), QStringLiteral("ana"), QStringLiteral("p"), QStringLiteral("r")};
    settings.engine = db::Engine::Postgres;
    settings.port = 6000;
    settings.statementTimeout = 3;
    const db::ConnectionParams fromSettings = db::ConnectionParams::FromSettings(settings);
    EXPECT_EQ(fromSettings.engine, db::Engine::Postgres);
    EXPECT_EQ(fromSettings.database, "contabil");
    EXPECT_EQ(fromSettings.port, 6000);
    EXPECT_EQ(fromSettings.statementTimeoutMs, 3000);

    // the lines of the module's own connection read back as the settings' parameters
    settings.connectTimeout = 0;
    settings.tls = {QStringLiteral("verify-ca"), QStringLiteral("/r.crt"), {}, QStringLiteral("/c.crt"), QStringLiteral("/c.key"),
                    QStringLiteral(" frase ")};
    const db::ConnectionParams listed = db::ConnectionParams::FromList(db::ConnectionParams::FromSettings(settings).ServerLines(), "Default");
    EXPECT_EQ(listed.engine, db::Engine::Postgres);
    EXPECT_EQ(listed.port, 6000);
    EXPECT_EQ(listed.statementTimeoutMs, 3000);
    EXPECT_EQ(listed.connectTimeoutMs, 0);
    EXPECT_TRUE(listed.tls == settings.tls);
    EXPECT_EQ(db::ConnectionParams::FromList({"STATEMENT TIMEOUT=99999999"}, "Default").statementTimeoutMs, db::kMaxTimeoutMs);
    EXPECT_EQ(db::ConnectionParams::FromList({}, "Default").connectTimeoutMs, 10000);

    db::RegisterDriver(db::Engine::Postgres, nullptr);
    try {
        db::Open(fromSettings);
        ADD_FAILURE() << "opened without a driver";
    } catch (const db::EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains("no database driver")) << e.Message().toStdString();
    }
}

TEST(ClientSettings, PathFollowsTheEnvironment)
{
    testsupport::EnvironmentGuard environment;
    const auto path = [] { return db::ClientSettings::PathIn("APP_SETTINGS", QStringLiteral("app/client.ini")); };
    environment.Set("APP_SETTINGS", "/tmp/explicit.ini");
    environment.Set("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(path(), QStringLiteral("/tmp/explicit.ini"));
    environment.Set("APP_SETTINGS", nullptr);
    EXPECT_EQ(path(), QStringLiteral("/cfg/app/client.ini"));
    environment.Set("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(path(), QDir::homePath() + QStringLiteral("/.config/app/client.ini"));
}

} // namespace
