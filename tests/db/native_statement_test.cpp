// The statement helper below the driver: nothing stays prepared after a failure, a refused bind
// or registration is an error, and a statement that failed can run again.
#include "translator_support.h"

#include "db/sqlite/NativeStatement.h"

#include <stdexcept>

namespace {

using db::sqlite::NativeStatement;
using trtest::ErrorOf;

// Owns one in-memory SQLite connection for the length of a test; copying is off because two copies
// would close the same handle. Declare it before any statement that uses it: locals are destroyed
// in reverse order, so the statements are gone when sqlite3_close runs.
class RawDb {
public:
    RawDb() { sqlite3_open(":memory:", &db_); }
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    sqlite3* handle() const { return db_; }
    // Statements the connection still holds (a leak keeps the file open after close).
    bool NothingPrepared() const { return sqlite3_next_stmt(db_, nullptr) == nullptr; }

private:
    sqlite3* db_ = nullptr;
};

TEST(NativeStatement, NothingStaysPreparedWhateverFails)
{
    RawDb db;
    db::sqlite::RunNative(db.handle(), "CREATE TABLE t(k INTEGER PRIMARY KEY, v TEXT NOT NULL);"
                                       "INSERT INTO t VALUES (1, 'a'), (2, 'b'), (3, 'c')");
    int rows = 0;
    EXPECT_THROW(db::sqlite::ForEachRow(db.handle(), QStringLiteral("SELECT k FROM t"),
                                        [&](const NativeStatement& st) {
                                            // Throws on the second of three rows, so the exception
                                            // leaves while the SELECT still has a row to give.
                                            if (++rows == 2)
                                                throw std::runtime_error("stop at " + std::to_string(st.Int(0)));
                                        }),
                 std::runtime_error);
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(db.NothingPrepared());

    // One failure per stage: prepare, a bind to ?2 where just ?1 exists, a step into NOT NULL, and
    // the second statement of a script whose first is valid.
    const struct {
        const char* what;
        std::function<void()> work;
        const char* error;
    } cases[] = {
        {"prepare", [&] { NativeStatement(db.handle(), QStringLiteral("SELECT nada FROM t")); }, "no such column"},
        {"bind out of range", [&] { NativeStatement(db.handle(), QStringLiteral("SELECT ?1")).Bind(2, int64_t(1)); },
         "out of range"},
        {"step", [&] { NativeStatement(db.handle(), QStringLiteral("INSERT INTO t VALUES (4, NULL)")).Run(); },
         "NOT NULL"},
        {"script", [&] { db::sqlite::RunNative(db.handle(), "SELECT 1; SELECT nada FROM t"); }, "no such column"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A mismatch runs the work again to print its message, so a case must be repeatable and
        // leave no rows behind.
        EXPECT_TRUE(ErrorOf(c.work).contains(QLatin1String(c.error))) << ErrorOf(c.work).toStdString();
        EXPECT_TRUE(db.NothingPrepared());
    }
}

TEST(NativeStatement, AStatementThatFailedRunsAgainWithNewValues)
{
    RawDb db;
    db::sqlite::RunNative(db.handle(), "CREATE TABLE t(k INTEGER PRIMARY KEY, v TEXT NOT NULL, d TEXT)");
    NativeStatement insert(db.handle(), QStringLiteral("INSERT INTO t VALUES (?1, ?2, ?3)"), SQLITE_PREPARE_PERSISTENT);
    // ?3 stays unbound, which SQLite reads as NULL; column d allows that, so the refusal comes
    // from v alone.
    insert.Bind(1, int64_t(1)).Bind(2, QString());  // the empty text is NULL
    EXPECT_THROW(insert.Run(), db::EDatabaseError);
    // SQLite refuses new binds on a statement that was stepped and not reset.
    insert.Reset();
    insert.Bind(1, int64_t(1)).BindValue(2, QStringLiteral("um")).BindValue(3, db::DateValue{2.5});
    insert.Run();
    // 2.5 is two and a half days after 1899-12-30: day 2 is 1900-01-01 and the half is noon.
    EXPECT_EQ(db::sqlite::ScalarInt(db.handle(), QStringLiteral("SELECT count(*) FROM t WHERE d = '1900-01-01 12:00:00'")),
              1);
    EXPECT_EQ(db::sqlite::ScalarInt(db.handle(), QStringLiteral("SELECT NULL")), std::nullopt);

    NativeStatement moved = std::move(insert);
    // Reads the moved-from object on purpose: one owner may hold the prepared statement.
    EXPECT_FALSE(insert.Prepared());
    EXPECT_TRUE(moved.Prepared());
}

TEST(NativeStatement, ARoutineSQLiteRefusesIsAnError)
{
    RawDb db;
    db::sqlite::SessionState state;
    db::sqlite::Registry registry;
    db::sqlite::Routine routine;
    routine.name = QStringLiteral("VORTA.") + QString(300, QLatin1Char('X'));  // beyond SQLite's 255 bytes
    routine.impl = [](auto&, const std::vector<db::Value>&) -> db::Value { return {}; };
    registry.Add(routine);
    // Add has already accepted the 306-character name; the error must come from Install, where
    // SQLite sees it.
    EXPECT_THROW(registry.Install(db.handle(), state), db::EDatabaseError);
}

} // namespace
