// The libpq session below the driver: logon errors, values both ways, and PostgreSQL's errors
// worded with Oracle's codes.
#include "common/PgTestCluster.h"

#include <gtest/gtest.h>

#include <QThread>
#include <thread>

using namespace db::postgres;

namespace {

std::string ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const db::EDatabaseError& e) {
        return e.Message().toStdString();
    }
    return "(no error)";
}

TEST(PgSession, LogonErrorsNameTheirCauseAndNeverThePassword)
{
    auto wrong = pgtest::Superuser();
    wrong.password = QStringLiteral("not-the-password");
    EXPECT_EQ(ErrorOf([&] { PgSession::Connect(wrong); }), "ORA-01017: invalid username/password; logon denied");

    auto nowhere = pgtest::Superuser();
    nowhere.host = QStringLiteral("/nonexistent-socket-folder");
    const std::string unreachable = ErrorOf([&] { PgSession::Connect(nowhere); });
    EXPECT_EQ(unreachable.rfind("ORA-12541: ", 0), 0u) << unreachable;
    EXPECT_EQ(unreachable.find(nowhere.password.toStdString()), std::string::npos);
    EXPECT_NE(unreachable.find("/nonexistent-socket-folder"), std::string::npos);
}

TEST(PgSession, AddressesAreReadWithoutPasswords)
{
    const PgConnectInfo info = PgConnectInfo::FromDsn(QStringLiteral("host=/run/pg port=5433 dbname=contab user=ana"));
    EXPECT_EQ(info.host, QStringLiteral("/run/pg"));
    EXPECT_EQ(info.port, 5433);
    EXPECT_EQ(info.database, QStringLiteral("contab"));
    EXPECT_EQ(info.user, QStringLiteral("ana"));
    const PgConnectInfo uri = PgConnectInfo::FromDsn(QStringLiteral("postgresql://bia@server:6000/livros"));
    EXPECT_EQ(uri.host, QStringLiteral("server"));
    EXPECT_EQ(uri.port, 6000);
    EXPECT_EQ(uri.user, QStringLiteral("bia"));
    EXPECT_EQ(uri.database, QStringLiteral("livros"));
    // every other keyword is kept as given, and shown without the secrets
    const PgConnectInfo tls = PgConnectInfo::FromDsn(QStringLiteral(
        "host=db.escritorio hostaddr=10.0.0.5 dbname=contab user=ana sslmode=verify-full sslrootcert=/etc/raiz.crt "
        "options='-c search_path=x' connect_timeout=7 keepalives_idle=5"));
    EXPECT_EQ(tls.host, QStringLiteral("db.escritorio"));
    EXPECT_EQ(tls.Option("hostaddr"), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(tls.Option("sslmode"), QStringLiteral("verify-full"));
    EXPECT_EQ(tls.Option("sslrootcert"), QStringLiteral("/etc/raiz.crt"));
    EXPECT_EQ(tls.Option("options"), QStringLiteral("-c search_path=x"));
    EXPECT_EQ(tls.Option("keepalives_idle"), QStringLiteral("5"));
    EXPECT_EQ(tls.connectTimeoutMs, 7000);
    EXPECT_EQ(tls.Describe(), QStringLiteral("host='db.escritorio' dbname='contab' user='ana' hostaddr='10.0.0.5' "
                                             "options='-c search_path=x' keepalives_idle='5' sslmode='verify-full' "
                                             "sslrootcert='/etc/raiz.crt'"));
    // also where libpq cannot read the address and would quote the part holding the password
    for (const char* withPassword : {"host=x password=segredo", "postgresql://ana:segredo@server/db",
                                     "host=x sslkey=/k.key sslpassword=segredo", "postgresql://ana:segredo%ZZ@server/db",
                                     "postgres://ana:segredo@[::1/db", "host=x password segredo"}) {
        const std::string error = ErrorOf([&] { PgConnectInfo::FromDsn(QString::fromUtf8(withPassword)); });
        EXPECT_EQ(error.rfind("ORA-12154: ", 0), 0u) << withPassword;
        EXPECT_EQ(error.find("segredo"), std::string::npos);
    }
    EXPECT_EQ(ErrorOf([] { PgConnectInfo::FromDsn(QStringLiteral("host='unterminated")); }).rfind("ORA-12154: ", 0), 0u);
}

TEST(PgSession, ValuesRoundTripAsTheLayerHoldsThem)
{
    pgtest::ScratchDatabase scratch;
    auto s = PgSession::Connect(scratch.Info());
    const db::Value values[] = {
        db::Value{},
        db::Value{int64_t(-9007199254740000)},
        db::Value{0.1},
        db::Value{1234.56},
        db::Value{QStringLiteral("ação 'x' \"y\"")},
        db::Value{QByteArray("\x00\x01\xff", 3)},
        db::Value{db::DateValue{toolkit::EncodeDate(2025, 3, 31) + toolkit::EncodeTime(23, 59, 58)}},
    };
    for (const db::Value& v : values) {
        PgResult r = s->Exec(QStringLiteral("SELECT $1"), {PgParamOf(v)});
        ASSERT_EQ(r.Rows(), 1);
        EXPECT_EQ(r.ValueAt(0, 0), v) << r.Text(0, 0).toStdString();
    }
    // '' is NULL on the way in and on the way out; whole numerics read as integers
    EXPECT_TRUE(db::IsNull(s->Exec(QStringLiteral("SELECT $1::text"), {PgParamOf(db::Value{QString()})}).ValueAt(0, 0)));
    EXPECT_TRUE(db::IsNull(s->Exec(QStringLiteral("SELECT ''::text")).ValueAt(0, 0)));
    EXPECT_EQ(s->Exec(QStringLiteral("SELECT 12.00::numeric(15,2), 2.5::numeric")).ValueAt(0, 0), db::Value{int64_t(12)});
    EXPECT_EQ(s->Exec(QStringLiteral("SELECT DATE '2024-02-29'")).ValueAt(0, 0),
              db::Value{db::DateValue{toolkit::EncodeDate(2024, 2, 29)}});
}

TEST(PgSession, ServerErrorsCarryOracleCodes)
{
    pgtest::ScratchDatabase scratch;
    auto s = PgSession::Connect(scratch.Info());
    s->Script(QStringLiteral("CREATE TABLE p (id int PRIMARY KEY); CREATE TABLE c (p int REFERENCES p, v varchar(3) NOT NULL);"
                             "INSERT INTO p VALUES (1); INSERT INTO c VALUES (1, 'a')"));
    // the code and the server's SQLSTATE also as data, for code that decides on them
    const struct {
        const char* sql;
        const char* code;
        int oraCode;
        const char* sqlState;
    } cases[] = {
        {"INSERT INTO p VALUES (1)", "ORA-00001: ", 1, "23505"},
        {"INSERT INTO c VALUES (2, 'a')", "ORA-02291: ", 2291, "23503"},
        {"DELETE FROM p", "ORA-02292: ", 2292, "23503"},
        {"INSERT INTO c VALUES (1, NULL)", "ORA-01400: ", 1400, "23502"},
        {"INSERT INTO c VALUES (1, 'abcd')", "ORA-12899: ", 12899, "22001"},
        {"SELECT 1 / 0", "ORA-01476: ", 1476, "22012"},
        {"SELECT * FROM missing", "ORA-00942: ", 942, "42P01"},
        {"SELECT 'x'::numeric", "ORA-01722: ", 1722, "22P02"},
        {"DO $$ BEGIN RAISE EXCEPTION 'ORA-20001: conta inexistente'; END $$", "ORA-20001: conta inexistente", 20001, "P0001"},
        {"SELEC 1", "ORA-00900: ", 900, "42601"},
    };
    for (const auto& c : cases) {
        try {
            s->Script(QString::fromUtf8(c.sql));
            ADD_FAILURE() << c.sql << " ran";
        } catch (const db::EDatabaseError& e) {
            EXPECT_TRUE(e.Message().startsWith(QLatin1String(c.code))) << c.sql << " -> " << e.Message().toStdString();
            EXPECT_EQ(e.OraCode(), c.oraCode) << c.sql;
            EXPECT_EQ(e.SqlState(), QLatin1String(c.sqlState)) << c.sql;
        }
    }
    // the session goes on after errors
    EXPECT_EQ(s->Scalar(QStringLiteral("SELECT count(*) FROM c")), QStringLiteral("1"));
}

TEST(PgSession, CancelEndsTheRunningStatement)
{
    pgtest::ScratchDatabase scratch;
    auto s = PgSession::Connect(scratch.Info());
    std::thread canceller([&] {
        QThread::msleep(300);
        s->Cancel();
    });
    const std::string error = ErrorOf([&] { s->Exec(QStringLiteral("SELECT pg_sleep(20)")); });
    canceller.join();
    EXPECT_EQ(error.rfind("ORA-01013: ", 0), 0u) << error;
    EXPECT_EQ(s->Scalar(QStringLiteral("SELECT 1")), QStringLiteral("1"));
}

} // namespace
