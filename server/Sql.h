// Thin RAII helpers over the SQLite C API for the server objects: prepared statements that throw
// the engine's message as a database error.
#pragma once

#include "db/Value.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <sqlite3.h>

namespace server::sql {

[[noreturn]] void Fail(sqlite3* db, const QString& context = {});

// Runs one or more statements of SQLite's own SQL.
void Exec(sqlite3* db, const QString& sql);

// One prepared statement; Step() returns true while there is a row.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, int64_t value);
    Statement& Bind(int index, double value);
    Statement& Bind(int index, const QString& text);  // empty text binds NULL
    Statement& Bind(int index, const QByteArray& blob);
    Statement& BindNull(int index);
    Statement& BindValue(int index, const db::Value& value);

    bool Step();
    void Run();    // steps to the end
    void Reset();  // ready to bind and step again

    bool IsNull(int col) const;
    int64_t Int(int col) const;
    double Double(int col) const;
    QString Text(int col) const;
    QByteArray Blob(int col) const;

    sqlite3_stmt* Handle() const { return stmt_; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// First column of the first row, or nothing.
std::optional<int64_t> ScalarInt(sqlite3* db, const QString& sql);

// A transaction that rolls back unless committed.
class Transaction {
public:
    explicit Transaction(sqlite3* db);
    ~Transaction();
    void Commit();

private:
    sqlite3* db_;
    bool open_ = false;
};

} // namespace server::sql
