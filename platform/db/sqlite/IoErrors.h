// Which file a failed system call of SQLite's file layer was about, and why. SQLite puts that only
// in its log, never in the error a statement returns ("disk I/O error"): its log is watched from
// the moment this library loads, and each thread's last such failure is kept for the error that
// follows it.
#pragma once

#include <QString>

struct sqlite3;

namespace db::sqlite {

// The cause of the I/O error `db` has just returned: "<file>: <system's message>" when the log
// named the file, the system's message alone when only the connection or its database file
// knows it, empty when nothing is known. Takes the failure it reports, so that it is never told of a later error.
QString IoErrorCause(sqlite3* db);

} // namespace db::sqlite
