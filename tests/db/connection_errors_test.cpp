// What SQLite reports becomes an error a person can act on (naming the file), a database in a
// folder the user cannot write is still read, and a running statement can be stopped.
#include "translator_support.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using trtest::ErrorOf;
using trtest::TestDb;

// The codes go straight to DescribeSqliteError, so no database is opened and /d/x.db need not
// exist. The message passed along is the same for each case, which shows that the text comes from
// the code, except for a constraint error.
TEST(ConnectionErrors, SqliteErrorsNameTheFile)
{
    struct Case {
        int code;
        const char* start;
    };
    // SQLite keeps the primary code in the low byte: SQLITE_IOERR is 10, so 10 | (3 << 8) is 778,
    // and its low byte is 10 again. SQLITE_CONSTRAINT is the case where the passed message comes
    // back, so that a trigger's own text reaches the user.
    const Case cases[] = {
        {SQLITE_NOTADB, "ORA-01122: database file /d/x.db failed verification check"},
        {SQLITE_CORRUPT, "ORA-01578: data block corrupted in database file /d/x.db"},
        {SQLITE_IOERR, "ORA-01115: IO error reading or writing database file /d/x.db"},
        {SQLITE_IOERR | (3 << 8), "ORA-01115"},  // an extended code counts as its family
        {SQLITE_FULL, "ORA-01114: IO error writing database file /d/x.db"},
        {SQLITE_BUSY, "ORA-00054: resource busy: database file /d/x.db is locked"},
        {SQLITE_LOCKED, "ORA-00054"},
        {SQLITE_READONLY, "ORA-16000: database file /d/x.db open for read-only access"},
        {SQLITE_CANTOPEN, "ORA-01157: cannot identify/lock database file /d/x.db"},
        {SQLITE_INTERRUPT, "ORA-01013: user requested cancel of current operation"},
        {SQLITE_CONSTRAINT, "ORA-00001: as the trigger said"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(db::sqlite::DescribeSqliteError(c.code, "ORA-00001: as the trigger said", "/d/x.db").startsWith(c.start))
            << c.code << ": " << db::sqlite::DescribeSqliteError(c.code, "ORA-00001: as the trigger said", "/d/x.db");
}

// Code decides on an error's Oracle code, read once from its message: only a leading "ORA-nnnnn:".
TEST(ConnectionErrors, ErrorsCarryTheirOracleCode)
{
    // A code counts when the message starts with "ORA-", exactly five digits and a colon. Any
    // other shape gives 0, even when a valid code stands further on in the text.
    const struct {
        const char* message;
        int code;
    } cases[] = {
        {"ORA-00942: table or view does not exist", 942},
        {"ORA-20001: conta inexistente", 20001},
        {"ORA-01013: user requested cancel of current operation", 1013},
        {"PLS-00103: a block may hold procedure calls", 0},
        {"no such table: X", 0},
        {"see ORA-00942: in the text", 0},
        {"ORA-942: short", 0},
        {"ORA-0094x: not a number", 0},
        {"ORA-009421: six digits", 0},
    };
    for (const auto& c : cases) {
        const db::EDatabaseError e{QString::fromUtf8(c.message)};
        EXPECT_EQ(e.OraCode(), c.code) << c.message;
        EXPECT_TRUE(e.SqlState().isEmpty());
    }
    TestDb db;
    // Returns -1 when the statement raises nothing, which keeps "no error" apart from 0, an error
    // without an Oracle code.
    const auto code = [&](const char* sql) {
        try {
            db.Run(sql);
        } catch (const db::EDatabaseError& e) {
            return e.OraCode();
        }
        return -1;
    };
    EXPECT_EQ(code("SELECT * FROM NO_SUCH_TABLE"), 942);
    EXPECT_EQ(code("SELECT TO_NUMBER('x') FROM DUAL"), 1722);
}

TEST(ConnectionErrors, NotADatabaseAndLockedSayWhichFile)
{
    testsupport::TempDir dir;
    const QString garbage = dir.Path(QStringLiteral("notes.db"));
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Bytes of 'x' lack the header SQLite looks for at the start of a database file. SQLite itself
    // opens files lazily, so the error shows that Open already reads this one.
    f.write(QByteArray(8192, 'x'));
    f.close();
    const QString error = ErrorOf([&] { db::sqlite::Open(garbage); });
    EXPECT_TRUE(error.startsWith("ORA-01122") && error.contains(garbage)) << error;

    TestDb db;
    db.Run("CREATE TABLE T (N NUMBER)");
    auto other = db.OpenAnother();
    // A short wait, so that the refused insert below reports the lock after about 50 ms.
    other->SetBusyTimeout(50);
    // Takes SQLite's write lock at once, without changing anything, so the other connection's
    // insert meets a busy database.
    db.conn->ExecNative("BEGIN IMMEDIATE");
    const QString locked = ErrorOf([&] { other->Execute("INSERT INTO T VALUES (1)", {}); });
    EXPECT_TRUE(locked.startsWith("ORA-00054") && locked.contains(db.Path())) << locked;
    // Ending the transaction frees the lock, and the insert that was refused must now go through
    // on the same connection.
    db.conn->ExecNative("COMMIT");
    other->Execute("INSERT INTO T VALUES (1)", {});
}

// A write the file layer cannot make says which file and why, not just "disk I/O error": the
// shared-memory file that even a reader of the database must create, and the database's log.
TEST(ConnectionErrors, AFailedWriteSaysWhichFileAndWhy)
{
    testsupport::TempDir dir;
    const QString path = dir.Path(QStringLiteral("livros.db"));
    db::sqlite::Open(path)->Execute("CREATE TABLE T (X VARCHAR2(4000))", {});
    // The reason is compared in the words of the C library, so the test holds whatever text the
    // system gives for EFBIG.
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    QString reading, writing;
    {
        // SQLite sizes the shared-memory file in regions of 32 KiB, so a limit of 16 KiB refuses
        // it while the connection is being opened.
        const testsupport::FileSizeLimit limit(16 * 1024);
        reading = ErrorOf([&] { db::sqlite::Open(path); });
    }
    EXPECT_EQ(reading, QStringLiteral("ORA-01115: IO error reading or writing database file %1 (%1-shm: %2)").arg(path, tooLarge));

    // Opened before the next limit applies, so that the failure comes from the inserts and not
    // from opening.
    auto c = db::sqlite::Open(path);
    {
        // A hundred rows of 4000 bytes need about 400,000 bytes, while 65,536 hold 16 of them at
        // best, so the loop fails well before its end.
        const testsupport::FileSizeLimit limit(64 * 1024);
        writing = ErrorOf([&] {
            for (int i = 0; i < 100; ++i)
                c->Execute("INSERT INTO T VALUES (RPAD('x', 4000, 'x'))", {});
        });
    }
    // The start and the end of the message are compared; the name of the file that could not grow
    // stands between them and is left open.
    EXPECT_TRUE(writing.startsWith(QStringLiteral("ORA-01115: IO error reading or writing database file %1 (").arg(path))
                && writing.endsWith(tooLarge + QLatin1Char(')')))
        << writing.toStdString();
}

// Runs one test of this program again as user and group `id`; its exit status (127: it could not
// be started) and what it wrote.
std::pair<int, std::string> RunTestAs(uid_t id, const char* test)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {127, "no pipe"};
    const std::string filter = std::string("--gtest_filter=") + test;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        // The order matters: once setuid has given up the superuser's rights, the process may no
        // longer change its groups. A failure leaves with _exit, which does not flush the stdio
        // buffers copied from the parent.
        if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0)
            ::_exit(127);
        char* argv[] = {const_cast<char*>("test_db"), const_cast<char*>(filter.c_str()), nullptr};
        ::execv("/proc/self/exe", argv);
        ::_exit(127);
    }
    ::close(fds[1]);
    // The parent has closed its own write end above; otherwise read would wait for an end of file
    // that could not come.
    std::string output;
    char buffer[4096];
    ssize_t n;
    // The output is drained before waiting for the child, since a child blocked on a full pipe
    // would not end.
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal gives 128 plus its number, as shells do: signal 11 becomes 139.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), output};
}

TEST(ConnectionErrors, DatabaseInAReadOnlyFolderIsRead)
{
    if (::geteuid() == 0) {
        // The superuser may write anywhere: the check runs as nobody.
        const auto [status, output] = RunTestAs(65534, "ConnectionErrors.DatabaseInAReadOnlyFolderIsRead");
        if (status == 127)
            GTEST_SKIP() << "cannot run this program as nobody: " << output;
        EXPECT_EQ(status, 0) << output;
        // A filter that matches no test also exits with 0, so the summary must show that one test
        // really passed.
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        return;
    }
    testsupport::TempDir dir;
    const QString path = dir.Path(QStringLiteral("ro.db"));
    {
        // The block closes this connection before the folder loses its write permission, so the
        // tables are complete on disk and the next connection starts afresh.
        auto c = db::sqlite::Open(path);
        c->Execute("CREATE TABLE T (N NUMBER)", {});
        c->Execute("CREATE GLOBAL TEMPORARY TABLE G (N NUMBER)", {});
        c->Execute("INSERT INTO T VALUES (7)", {});
    }
    // The folder loses write permission while the file keeps its own: what fails is creating files
    // beside the database.
    QFile::setPermissions(dir.Root(), QFile::ReadOwner | QFile::ExeOwner);
    // Gives the permission back on leaving the test, also by an exception. It is declared after
    // dir, so it runs before dir is destroyed, and the folder can then be emptied.
    struct Restore {
        QString root;
        ~Restore() { QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }
    } restore{dir.Root()};
    auto c = db::sqlite::Open(path);
    EXPECT_TRUE(c->ReadOnly());
    EXPECT_EQ(trtest::ShowRows(c->Execute("SELECT N FROM T", {})), "7");
    c->Execute("INSERT INTO G VALUES (1)", {});  // the connection's own copy
    const QString error = ErrorOf([&] { c->Execute("INSERT INTO T VALUES (8)", {}); });
    EXPECT_TRUE(error.startsWith("ORA-16000") && error.contains(path)) << error;
}

// Gives each test a table N of 2000 rows and an empty M. Joining N with itself three times is slow
// enough to be interrupted, and M shows whether a cancelled insert left rows behind.
class Interrupt : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.Run("CREATE TABLE N (X NUMBER)");
        db.Run("CREATE TABLE M (X NUMBER)");
        db.conn->ExecNative("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < 2000) "
                            "INSERT INTO N SELECT X FROM C");
    }
    static constexpr const char* kLong = "SELECT COUNT(*) FROM N A, N B, N C";  // 8e9 rows
    TestDb db;
};

TEST_F(Interrupt, StatementTimeLimitCancelsAndKeepsNothing)
{
    db::Connection& connection = *db.conn;  // what every caller holds
    connection.SetStatementTimeout(200);
    // Two statements stopped at 200 ms each take about 0.4 s; the bound of 10 s leaves room for a
    // slow machine yet fails if the limit is ignored.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ErrorOf([&] { db.Run(kLong); }), "ORA-01013: user requested cancel of current operation");
    EXPECT_EQ(ErrorOf([&] { db.Run("INSERT INTO M SELECT A.X FROM N A, N B, N C"); }),
              "ORA-01013: user requested cancel of current operation");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM M"), "0");
    // the limit is per statement: short ones go on running
    EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM N"), "2000");
}

TEST_F(Interrupt, CancelFromAnotherThread)
{
    db::Connection& connection = *db.conn;
    std::thread canceller([&] {
        // The delay lets the main thread get into the long query first, so that the cancel finds a
        // statement running.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        connection.Cancel();
    });
    const QString error = ErrorOf([&] { db.Run(kLong); });
    // Joined before any check: destroying a joinable std::thread would end the program.
    canceller.join();
    EXPECT_EQ(error, "ORA-01013: user requested cancel of current operation");
    EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM N"), "2000");  // the request ended with its statement
}

// The progress handler is asked every tenth of a second while a statement runs, never by a quick
// one; while it is asked the connection takes no statement; its "stop" cancels and keeps nothing.
TEST_F(Interrupt, ProgressHandlerIsAskedWhileAStatementRunsAndCanStopIt)
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::chrono::steady_clock::duration> asked;
    QString inside;
    // The first call tries a statement of its own and keeps the refusal; the fourth returns true,
    // which stops the insert.
    db.conn->SetProgressHandler([&] {
        asked.push_back(std::chrono::steady_clock::now() - start);
        if (asked.size() == 1)
            inside = ErrorOf([&] { db.Run("SELECT COUNT(*) FROM N"); });
        return asked.size() == 4;
    });
    EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM N"), "2000");
    EXPECT_TRUE(asked.empty());

    EXPECT_EQ(ErrorOf([&] { db.Run("INSERT INTO M SELECT A.X FROM N A, N B, N C"); }),
              "ORA-01013: user requested cancel of current operation");
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(inside, "ORA-03127: no new operations allowed until the active operation ends");
    // The intervals may fall 10 ms short of a tenth of a second, to allow for timer granularity.
    EXPECT_GE(asked[0], std::chrono::milliseconds(90));
    for (size_t i = 1; i < asked.size(); ++i)
        EXPECT_GE(asked[i] - asked[i - 1], std::chrono::milliseconds(90)) << i;
    EXPECT_LT(asked.back(), std::chrono::seconds(5));
    EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM M"), "0");

    // once removed it is asked no more
    db.conn->SetProgressHandler({});
    // With the handler gone something else must end the long query, so a time limit does, and the
    // count of calls has to stay at 4.
    db.conn->SetStatementTimeout(300);
    EXPECT_EQ(ErrorOf([&] { db.Run(kLong); }), "ORA-01013: user requested cancel of current operation");
    EXPECT_EQ(asked.size(), 4u);
}

} // namespace
