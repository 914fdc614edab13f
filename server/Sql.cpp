/*
 * Wraps BEGIN IMMEDIATE, COMMIT and ROLLBACK, so that leaving the scope without a successful
 * Commit undoes the work.
 */
#include "server/Sql.h"

namespace server::sql {

Transaction::Transaction(sqlite3* db) : db_(db)
{
    db::sqlite::RunNative(db_, "BEGIN IMMEDIATE");
    open_ = true;
}

Transaction::~Transaction()
{
    if (open_)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::Commit()
{
    db::sqlite::RunNative(db_, "COMMIT");
    open_ = false;
}

} // namespace server::sql
