// A prepared statement of SQLite's own SQL, owned: finalized on every path, also when the code
// that steps it throws. Every call that SQLite answers with a result code is checked; a failure
// throws EDatabaseError with SQLite's error as the driver words it (DescribeSqliteError).
#pragma once

#include "db/Value.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <sqlite3.h>

namespace db::sqlite {

// SQLite's last error on `db` as the driver words it; `message` in place of SQLite's own text.
EDatabaseError SqliteError(sqlite3* db, const QString& message = {});
[[noreturn]] void ThrowSqliteError(sqlite3* db);

// Runs one or more statements of SQLite's own SQL.
void RunNative(sqlite3* db, const QString& sql);
void RunNative(sqlite3* db, const char* sql);

class NativeStatement {
public:
    NativeStatement() = default;  // nothing prepared yet (see Prepare)
    // flags: SQLITE_PREPARE_* (SQLITE_PREPARE_PERSISTENT for a statement kept for many runs).
    NativeStatement(sqlite3* db, const QString& sql, unsigned flags = 0);
    NativeStatement(sqlite3* db, const QByteArray& utf8, unsigned flags = 0);
    ~NativeStatement();
    NativeStatement(NativeStatement&& other) noexcept;
    NativeStatement& operator=(NativeStatement&& other) noexcept;
    NativeStatement(const NativeStatement&) = delete;
    NativeStatement& operator=(const NativeStatement&) = delete;

    // Prepares `utf8` (NUL-terminated when `bytes` < 0) in place of what this one held.
    void Prepare(sqlite3* db, const char* utf8, int bytes = -1, unsigned flags = 0);
    bool Prepared() const { return stmt_ != nullptr; }

    NativeStatement& Bind(int index, int64_t value);
    NativeStatement& Bind(int index, double value);
    NativeStatement& Bind(int index, const QString& text);  // empty text binds NULL
    NativeStatement& Bind(int index, const QByteArray& blob);  // a null array binds NULL
    NativeStatement& BindText(int index, const char* utf8, int bytes = -1);  // copied
    NativeStatement& BindNull(int index);
    // Numbers as numbers, texts and blobs as above, dates as canonical text, null as NULL.
    NativeStatement& BindValue(int index, const db::Value& value);

    // True while there is a row; a failure resets the statement and throws.
    bool Step();
    void Run();    // steps to the end, then Reset
    void Reset();  // ready to bind and step again, every parameter NULL
    bool Busy() const { return stmt_ && sqlite3_stmt_busy(stmt_); }

    int Columns() const { return sqlite3_column_count(stmt_); }
    int Type(int col) const { return sqlite3_column_type(stmt_, col); }
    bool IsNull(int col) const { return Type(col) == SQLITE_NULL; }
    int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
    double Double(int col) const { return sqlite3_column_double(stmt_, col); }
    QString Text(int col) const;
    QByteArray Blob(int col) const;

    sqlite3_stmt* Handle() const { return stmt_; }
    sqlite3* Database() const { return db_; }

private:
    void Check(int rc) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// Runs a query and calls `row(statement)` for every row.
template <class F>
void ForEachRow(sqlite3* db, const QString& sql, F&& row)
{
    NativeStatement statement(db, sql);
    while (statement.Step())
        row(statement);
}

// First column of the first row, or nothing (no row, or NULL).
std::optional<int64_t> ScalarInt(sqlite3* db, const QString& sql);

} // namespace db::sqlite
