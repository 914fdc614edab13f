// TLS on the way to the server: a cluster of its own that takes TCP connections on localhost
// with TLS only, its certificate signed by an authority the test makes. A server address keeps
// every libpq keyword; `vorta-db create` writes the server's TLS into the settings, with which the
// module's user logs on verifying the server; another authority is refused, saying why.
#include "common/CreateCommand.h"
#include "common/HostSession.h"
#include "common/PgTestCluster.h"
#include "common/TestSupport.h"
#include "db/postgres/PgDriver.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>

#include <libpq-fe.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using db::postgres::PgConnectInfo;
using db::postgres::PgSession;

// Runs a program to its end; its output when it failed, else "".
QString Failure(const QString& program, const QStringList& args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QStringLiteral(": ") +
               QString::fromUtf8(process.readAll());
    return {};
}

// `name`.crt and `name`.key: an authority of its own (EC keys are quick to make).
QString MakeAuthority(const testsupport::TempDir& dir, const QString& name)
{
    return Failure(QStringLiteral("openssl"),
                   {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
                    "-subj", "/CN=" + name, "-keyout", dir.Path(name + ".key"), "-out", dir.Path(name + ".crt")});
}

// server.crt and server.key: localhost's certificate, signed by `authority`.
QString MakeServerCertificate(const testsupport::TempDir& dir, const QString& authority)
{
    QFile ext(dir.Path(QStringLiteral("server.ext")));
    if (!ext.open(QIODevice::WriteOnly) || ext.write("subjectAltName=DNS:localhost\n") < 0)
        return QStringLiteral("cannot write server.ext");
    ext.close();
    const QString request = Failure(QStringLiteral("openssl"),
                                    {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                                     "-subj", "/CN=localhost", "-keyout", dir.Path("server.key"), "-out", dir.Path("server.csr")});
    if (!request.isEmpty())
        return request;
    return Failure(QStringLiteral("openssl"),
                   {"x509", "-req", "-days", "2", "-in", dir.Path("server.csr"), "-CA", dir.Path(authority + ".crt"),
                    "-CAkey", dir.Path(authority + ".key"), "-CAcreateserial", "-extfile", ext.fileName(),
                    "-out", dir.Path("server.crt")});
}

// A TCP port of localhost that nothing listens on now.
int FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

// The cluster, in a folder under /tmp that the server's user reaches; stopped and removed at the end.
class TlsCluster {
public:
    TlsCluster(int port, const QString& cert, const QString& key)
        : dir_(QStringLiteral("/tmp/vorta-pg-tls-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')))
    {
        error_ = Failure(QStringLiteral("bash"), {QStringLiteral(VORTA_CLUSTER_SCRIPT), "start", dir_, "--tls",
                                                  QString::number(port), cert, key});
    }
    ~TlsCluster() { Failure(QStringLiteral("bash"), {QStringLiteral(VORTA_CLUSTER_SCRIPT), "stop", dir_}); }
    TlsCluster(const TlsCluster&) = delete;
    TlsCluster& operator=(const TlsCluster&) = delete;

    const QString& Error() const { return error_; }
    const QString& Dir() const { return dir_; }

private:
    QString dir_;
    QString error_;
};

QString ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const db::EDatabaseError& e) {
        return e.Message();
    }
    return {};
}

// TLS as the server sees the session: "true" for an encrypted one.
QString Encrypted(PgSession& s)
{
    return s.Scalar(QStringLiteral("SELECT ssl::text FROM pg_catalog.pg_stat_ssl WHERE pid = pg_backend_pid()")).value_or("none");
}

TEST(PgTls, VerifyFullTrustsTheNamedAuthorityOnly)
{
    testsupport::TempDir certs;
    for (const QString& made : {MakeAuthority(certs, "authority"), MakeAuthority(certs, "stranger"),
                                MakeServerCertificate(certs, "authority")})
        ASSERT_EQ(made, QString()) << made.toStdString();
    const int port = FreePort();
    ASSERT_GT(port, 0);
    TlsCluster cluster(port, certs.Path("server.crt"), certs.Path("server.key"));
    ASSERT_EQ(cluster.Error(), QString()) << cluster.Error().toStdString();
    const PgConnectInfo admin = pgtest::Superuser(cluster.Dir());
    testsupport::EnvironmentGuard environment;
    environment.Set("PGPASSFILE", (cluster.Dir() + QStringLiteral("/pgpass")).toUtf8().constData());

    // The server address keeps every keyword: the TLS it asks for, a server setting, and the
    // keepalives that notice a server gone are the layer's own unless it says otherwise.
    const QString address = QStringLiteral("host=localhost port=%1 user=%2 sslmode=verify-full sslrootcert=%3")
                                .arg(port).arg(admin.user, certs.Path("authority.crt"));
    {
        const auto s = PgSession::Connect(PgConnectInfo::FromDsn(address + QStringLiteral(" dbname=postgres options='-c lock_timeout=1234'")));
        EXPECT_EQ(Encrypted(*s), QStringLiteral("true"));
        EXPECT_EQ(s->Scalar(QStringLiteral("SHOW lock_timeout")), QStringLiteral("1234ms"));
        int idle = 0;
        socklen_t size = sizeof idle;
        ASSERT_EQ(::getsockopt(PQsocket(s->Native()), IPPROTO_TCP, TCP_KEEPIDLE, &idle, &size), 0);
        EXPECT_EQ(idle, 30);
    }

    // What vorta-db create writes lets the module's user log on verifying the server.
    testsupport::TempDir home;
    const QString settingsPath = home.Path(QStringLiteral("balancete.ini"));
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    ASSERT_EQ(RunCreateCommand({"create", "--engine", "postgres", "--dsn", address + QStringLiteral(" dbname=contabil")},
                               settingsPath, outStream, errStream),
              0)
        << err.toStdString();
    db::ClientSettings settings = db::ClientSettings::Load(settingsPath);
    EXPECT_EQ(settings.tls.mode, QStringLiteral("verify-full"));
    EXPECT_EQ(settings.tls.rootCert, certs.Path("authority.crt"));
    RegisterDatabaseDrivers();
    {
        HostSession session(settings, QStringLiteral("1"), QStringLiteral("1"));
        auto* connection = dynamic_cast<db::postgres::PgConnection*>(session.Handle());
        ASSERT_NE(connection, nullptr);
        EXPECT_EQ(PQsslInUse(connection->Session().Native()), 1);
    }

    // The settings' mode and authority are the ones checked: another authority is refused, and so
    // is a name the certificate does not give unless the mode leaves the name unchecked. A refusal
    // says why, and shows no secret.
    struct Case {
        const char* name;
        const char* authority;
        const char* host;
        const char* mode;
        const char* refusedFor;  // nullptr: connects
    };
    const Case cases[] = {
        {"another authority", "stranger", "localhost", "verify-full", "certificate verify failed"},
        {"another name", "authority", "127.0.0.1", "verify-full", "does not match host name"},
        {"another name, the name unchecked", "authority", "127.0.0.1", "verify-ca", nullptr},
    };
    const db::ClientSettings trusted = settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings = trusted;
        settings.tls.rootCert = certs.Path(QLatin1String(c.authority) + QStringLiteral(".crt"));
        settings.tls.mode = QLatin1String(c.mode);
        settings.host = QLatin1String(c.host);
        settings.tls.keyPassword = QStringLiteral("frase-da-chave");
        const QString refused = ErrorOf([&] { HostSession session(settings, QStringLiteral("1"), QStringLiteral("1")); });
        if (!c.refusedFor) {
            EXPECT_EQ(refused, QString());
            continue;
        }
        EXPECT_TRUE(refused.startsWith(QLatin1String("ORA-29024: Certificate validation failure"))) << refused.toStdString();
        EXPECT_TRUE(refused.contains(QLatin1String(c.refusedFor))) << refused.toStdString();
        EXPECT_TRUE(refused.contains(QLatin1String("sslmode"))) << refused.toStdString();
        EXPECT_FALSE(refused.contains(settings.password)) << refused.toStdString();
        EXPECT_FALSE(refused.contains(QLatin1String("frase-da-chave"))) << refused.toStdString();
    }
}

} // namespace
