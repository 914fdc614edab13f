// A transaction of SQLite's own on a connection that builds or fills the accounting database.
#pragma once

#include "db/sqlite/NativeStatement.h"

namespace server::sql {

// Begins at once (BEGIN IMMEDIATE); rolls back unless committed.
class Transaction {
public:
    explicit Transaction(sqlite3* db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    sqlite3* db_;
    bool open_ = false;
};

} // namespace server::sql
