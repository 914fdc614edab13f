// Time limits that hold whatever the server does: logging on ends within its limit while another
// session holds a lock the logon needs, and a statement whose backend was stopped ends shortly
// after its limit (or its cancel) instead of when the backend goes on.
#include "common/HostSession.h"
#include "common/TestSupport.h"
#include "db/Database.h"
#include "db/Identifiers.h"
#include "db/Query.h"
#include "driver_support.h"
#include "server/postgres/PgCreate.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <csignal>
#include <sys/types.h>

namespace {

// A backend stopped (SIGSTOP) for the life of the object, or for `atMost` if that is shorter: a
// client that waits for the backend makes the test fail, not hang.
class StoppedBackend {
public:
    StoppedBackend(pid_t pid, std::chrono::milliseconds atMost) : pid_(pid)
    {
        ::kill(pid_, SIGSTOP);
        watchdog_ = std::thread([this, atMost] {
            std::unique_lock lock(mutex_);
            ended_.wait_for(lock, atMost, [this] { return done_; });
            ::kill(pid_, SIGCONT);
        });
    }
    ~StoppedBackend()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        watchdog_.join();
    }
    StoppedBackend(const StoppedBackend&) = delete;
    StoppedBackend& operator=(const StoppedBackend&) = delete;

private:
    pid_t pid_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread watchdog_;
};

TEST(PgTimeLimits, AStoppedBackendHoldsTheClientOnlyUntilItsLimitAndAShortGrace)
{
    pgtest::PgTestDb db;
    struct Case {
        const char* name;
        int64_t limitMs;
        bool handlerCancels;
    };
    const Case cases[] = {{"time limit", 1000, false}, {"cancelled by the progress handler", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto conn = db.OpenAnother();
        conn->SetStatementTimeout(c.limitMs);
        int calls = 0;
        if (c.handlerCancels)
            conn->SetProgressHandler([&] { return ++calls >= 3; });
        const pid_t backend = pid_t(conn->Session().Scalar(QStringLiteral("SELECT pg_backend_pid()")).value_or("0").toInt());
        ASSERT_GT(backend, 0);
        QString error;
        qint64 elapsed = 0;
        {
            StoppedBackend stopped(backend, std::chrono::seconds(20));
            QElapsedTimer clock;
            clock.start();
            error = trtest::ErrorOf([&] { conn->Execute(QStringLiteral("SELECT COUNT(*) FROM DUAL"), {}); });
            elapsed = clock.elapsed();
        }
        EXPECT_TRUE(error.startsWith(QLatin1String("ORA-01013: "))) << error.toStdString();
        EXPECT_GE(elapsed, c.limitMs);
        EXPECT_LT(elapsed, c.limitMs + 6000) << "the limit and a grace of 4 s, with room for a loaded machine";
        // given up on this side: the next statement says so at once
        const QString next = trtest::ErrorOf([&] { conn->Execute(QStringLiteral("SELECT 1 FROM DUAL"), {}); });
        EXPECT_TRUE(next.startsWith(QLatin1String("ORA-03113: "))) << next.toStdString();
    }
}

// Both ways a session is prepared after logon, each setting the application role (which reads
// VORTA.CREDENCIAL): the host's, and a database's own connection with its after-connect event.
TEST(PgTimeLimits, ALockOnTheCredentialsCannotHangLogon)
{
    pgtest::ScratchDatabase scratch(QStringLiteral("prazo"));
    server::postgres::PgCreateRequest request;
    request.admin = scratch.Info();
    request.force = true;
    const server::CreatedDatabase created = server::postgres::CreatePgDatabase(request);
    db::ClientSettings settings{scratch.Name(), created.user, created.userPassword, created.rolePassword};
    settings.engine = db::Engine::Postgres;
    settings.host = request.admin.host;
    settings.port = request.admin.port;
    RegisterDatabaseDrivers();

    const auto host = [](const db::ClientSettings& s) { HostSession session(s, QStringLiteral("1"), QStringLiteral("1")); };
    const auto own = [](const db::ClientSettings& s) {
        db::Database database(QStringLiteral("Prazo"));
        database.SetParams(QStringList{QStringLiteral("SERVER NAME=") + s.server, QStringLiteral("USER NAME=") + s.user,
                                       QStringLiteral("PASSWORD=") + s.password} +
                           db::ConnectionParams::FromSettings(s).ServerLines());
        database.AfterConnect = [&s](db::Database* d) {
            db::Query q(*d);
            q.SQL().SetText(QStringLiteral("SET ROLE VORTA_USER IDENTIFIED BY ") + db::QuoteIdentifier(s.rolePassword));
            q.ExecSQL();
        };
        database.Open();
    };
    struct Case {
        const char* name;
        std::function<void(const db::ClientSettings&)> logOn;
        int statementTimeout;
        int connectTimeout;
    };
    const Case cases[] = {
        {"the host's session, the statement limit", host, 2, 10},
        {"a database's own connection, no statement limit", own, 0, 2},
    };

    // Held until the test lets go, or for 20 s at most: a logon that waits for it then fails
    // the test instead of hanging it.
    auto locker = db::postgres::PgSession::Connect(scratch.Info());
    locker->Script(QStringLiteral("SET idle_in_transaction_session_timeout = '20s'; BEGIN; "
                                  "LOCK TABLE \"VORTA\".\"CREDENCIAL\" IN ACCESS EXCLUSIVE MODE"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.statementTimeout = c.statementTimeout;
        settings.connectTimeout = c.connectTimeout;
        QElapsedTimer clock;
        clock.start();
        const QString error = trtest::ErrorOf([&] { c.logOn(settings); });
        const qint64 elapsed = clock.elapsed();
        EXPECT_TRUE(error.startsWith(QLatin1String("ORA-12170: "))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String("2 s"))) << error.toStdString();
        EXPECT_GE(elapsed, 2000);
        EXPECT_LT(elapsed, 8000);
    }
    locker->Script(QStringLiteral("ROLLBACK"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(trtest::ErrorOf([&] { c.logOn(settings); }), QString());
    }
}

} // namespace
