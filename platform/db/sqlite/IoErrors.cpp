#include "IoErrors.h"

#include <QByteArray>
#include <QFile>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace db::sqlite {

namespace {

struct LoggedFailure {
    int error = 0;  // errno
    QByteArray file;
};

thread_local LoggedFailure lastFailure;

// SQLite's Unix layer logs a failed call as "os_unix.c:<line>: (<errno>) <call>(<file>) - <why>".
void OnLog(void*, int code, const char* message)
{
    const int primary = code & 0xff;
    if ((primary != SQLITE_IOERR && primary != SQLITE_CANTOPEN && primary != SQLITE_FULL) || !message
        || std::strncmp(message, "os_unix.c:", 10) != 0)
        return;
    const char* open = std::strstr(message, ": (");
    if (!open)
        return;
    char* afterNumber = nullptr;
    const long error = std::strtol(open + 3, &afterNumber, 10);
    if (error <= 0 || !afterNumber || std::strncmp(afterNumber, ") ", 2) != 0)
        return;
    const char* fileStart = std::strchr(afterNumber + 2, '(');
    const char* fileEnd = std::strstr(message, ") - ");
    for (const char* later; fileEnd && (later = std::strstr(fileEnd + 1, ") - "));)
        fileEnd = later;  // a file name may hold ") - " itself
    if (!fileStart || !fileEnd || fileEnd < fileStart)
        return;
    lastFailure.error = int(error);
    lastFailure.file = QByteArray(fileStart + 1, fileEnd - fileStart - 1);
}

// Before any connection: SQLite takes a log only until it is first used.
[[maybe_unused]] const bool kWatching = sqlite3_config(SQLITE_CONFIG_LOG, OnLog, nullptr) == SQLITE_OK;

} // namespace

QString IoErrorCause(sqlite3* db)
{
    const LoggedFailure logged = std::exchange(lastFailure, {});
    int system = db ? sqlite3_system_errno(db) : 0;
    // Not every failed write reaches the connection's error; the database file keeps its own.
    if (system == 0 && db)
        sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &system);
    auto why = [](int error) { return QString::fromLocal8Bit(std::strerror(error)); };
    // A failure the layer logged and then got past is not the cause of a different error.
    if (logged.error != 0 && !logged.file.isEmpty() && (system == 0 || system == logged.error))
        return QFile::decodeName(logged.file) + QStringLiteral(": ") + why(logged.error);
    return system != 0 ? why(system) : QString();
}

} // namespace db::sqlite
