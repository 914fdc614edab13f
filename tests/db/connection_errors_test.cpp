// What SQLite reports becomes an error a person can act on (naming the file), a database in a
// folder the user cannot write is still read, and a running statement can be stopped.
#include "translator_support.h"

#include <QFile>
#include <sqlite3.h>

#include <chrono>
#include <thread>
#include <unistd.h>

namespace {

using trtest::ErrorOf;
using trtest::TestDb;

TEST(ConnectionErrors, SqliteErrorsNameTheFile)
{
    struct Case {
        int code;
        const char* start;
    };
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

TEST(ConnectionErrors, NotADatabaseAndLockedSayWhichFile)
{
    testsupport::TempDir dir;
    const QString garbage = dir.Path(QStringLiteral("notes.db"));
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
    f.close();
    const QString error = ErrorOf([&] { db::sqlite::Open(garbage); });
    EXPECT_TRUE(error.startsWith("ORA-01122") && error.contains(garbage)) << error;

    TestDb db;
    db.Run("CREATE TABLE T (N NUMBER)");
    auto other = db.OpenAnother();
    other->SetBusyTimeout(50);
    db.conn->ExecNative("BEGIN IMMEDIATE");
    const QString locked = ErrorOf([&] { other->Execute("INSERT INTO T VALUES (1)", {}); });
    EXPECT_TRUE(locked.startsWith("ORA-00054") && locked.contains(db.Path())) << locked;
    db.conn->ExecNative("COMMIT");
    other->Execute("INSERT INTO T VALUES (1)", {});
}

TEST(ConnectionErrors, DatabaseInAReadOnlyFolderIsRead)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser may write anywhere";
    testsupport::TempDir dir;
    const QString path = dir.Path(QStringLiteral("ro.db"));
    {
        auto c = db::sqlite::Open(path);
        c->Execute("CREATE TABLE T (N NUMBER)", {});
        c->Execute("CREATE GLOBAL TEMPORARY TABLE G (N NUMBER)", {});
        c->Execute("INSERT INTO T VALUES (7)", {});
    }
    QFile::setPermissions(dir.Root(), QFile::ReadOwner | QFile::ExeOwner);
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
    db.conn->SetStatementTimeout(200);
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
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        db.conn->Cancel();
    });
    const QString error = ErrorOf([&] { db.Run(kLong); });
    canceller.join();
    EXPECT_EQ(error, "ORA-01013: user requested cancel of current operation");
    EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM N"), "2000");  // the request ended with its statement
}

} // namespace
