/*
 * Compiles SQL into SQLite statements, binds values, steps through rows and reads columns, with
 * the object owning the statement handle until it is destroyed or moved from. Bindings go in
 * before the first Step, and Text and Blob read the row that the last Step returned. Failed
 * prepares, binds and steps all end in SqliteError, which reads the connection's latest error and
 * so must run before another call on that connection replaces it.
 */
#include "NativeStatement.h"

#include "IoErrors.h"
#include "Runtime.h"
#include "SqliteDriver.h"

#include <utility>

namespace db::sqlite {

EDatabaseError SqliteError(sqlite3* db, const QString& message)
{
    // SQLite leaves no handle when it cannot even allocate the connection, so there is nothing to
    // ask for a message.
    if (!db)
        return EDatabaseError(QStringLiteral("out of memory"));
    const char* file = sqlite3_db_filename(db, "main");
    // The low byte is the primary code: SQLITE_IOERR_WRITE, 778, becomes 10, SQLITE_IOERR.
    const int code = sqlite3_errcode(db) & 0xff;
    // IoErrorCause consumes the thread's logged failure, so it is asked only for the kinds of
    // error it can explain.
    const bool io = code == SQLITE_IOERR || code == SQLITE_FULL || code == SQLITE_CANTOPEN;
    return EDatabaseError(DescribeSqliteError(code, message.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(db)) : message,
                                              QString::fromUtf8(file ? file : ""), io ? IoErrorCause(db) : QString()));
}

void ThrowSqliteError(sqlite3* db)
{
    throw SqliteError(db);
}

void RunNative(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied before sqlite3_free releases SQLite's buffer.
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        throw SqliteError(db, message);
    }
}

void RunNative(sqlite3* db, const QString& sql)
{
    RunNative(db, sql.toUtf8().constData());
}

NativeStatement::NativeStatement(sqlite3* db, const QString& sql, unsigned flags)
    : NativeStatement(db, sql.toUtf8(), flags)
{
}

NativeStatement::NativeStatement(sqlite3* db, const QByteArray& utf8, unsigned flags)
{
    Prepare(db, utf8.constData(), int(utf8.size()), flags);
}

NativeStatement::~NativeStatement()
{
    sqlite3_finalize(stmt_);
}

// The source is left with a null statement, which its destructor may finalize harmlessly.
NativeStatement::NativeStatement(NativeStatement&& other) noexcept
    : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr))
{
}

NativeStatement& NativeStatement::operator=(NativeStatement&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = other.db_;
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

void NativeStatement::Prepare(sqlite3* db, const char* utf8, int bytes, unsigned flags)
{
    // The old statement goes first, so a failed prepare leaves the object empty, not holding the
    // previous SQL.
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    db_ = db;
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v3(db, utf8, bytes, flags, &prepared, nullptr) != SQLITE_OK) {
        sqlite3_finalize(prepared);
        ThrowSqliteError(db);
    }
    stmt_ = prepared;
}

void NativeStatement::Check(int rc) const
{
    if (rc != SQLITE_OK)
        ThrowSqliteError(db_);
}

NativeStatement& NativeStatement::Bind(int index, int64_t value)
{
    Check(sqlite3_bind_int64(stmt_, index, value));
    return *this;
}

NativeStatement& NativeStatement::Bind(int index, double value)
{
    Check(sqlite3_bind_double(stmt_, index, value));
    return *this;
}

NativeStatement& NativeStatement::Bind(int index, const QString& text)
{
    // Null and empty strings both bind as NULL, as Oracle treats ''.
    if (text.isEmpty())
        return BindNull(index);
    const QByteArray utf8 = text.toUtf8();
    return BindText(index, utf8.constData(), int(utf8.size()));
}

NativeStatement& NativeStatement::Bind(int index, const QByteArray& blob)
{
    // Unlike text, an empty but non-null array stays a zero-length blob.
    if (blob.isNull())
        return BindNull(index);
    Check(sqlite3_bind_blob(stmt_, index, blob.constData(), int(blob.size()), SQLITE_TRANSIENT));
    return *this;
}

NativeStatement& NativeStatement::BindText(int index, const char* utf8, int bytes)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since callers pass buffers that die on return.
    Check(sqlite3_bind_text(stmt_, index, utf8, bytes, SQLITE_TRANSIENT));
    return *this;
}

NativeStatement& NativeStatement::BindNull(int index)
{
    Check(sqlite3_bind_null(stmt_, index));
    return *this;
}

NativeStatement& NativeStatement::BindValue(int index, const db::Value& value)
{
    if (const auto* i = std::get_if<int64_t>(&value))
        return Bind(index, *i);
    if (const auto* d = std::get_if<double>(&value))
        return Bind(index, *d);
    if (const auto* s = std::get_if<QString>(&value))
        return Bind(index, *s);
    if (const auto* date = std::get_if<DateValue>(&value))
        return Bind(index, CanonicalDate(date->days));
    if (const auto* b = std::get_if<QByteArray>(&value))
        return Bind(index, *b);
    return BindNull(index);
}

bool NativeStatement::Step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Built before the reset, which may change the connection's error. The reset keeps the
    // bindings.
    const EDatabaseError error = SqliteError(db_);
    sqlite3_reset(stmt_);
    throw error;
}

// Discards any rows. Success also clears the bindings, so they must be set again before another
// run.
void NativeStatement::Run()
{
    while (Step()) {
    }
    Reset();
}

void NativeStatement::Reset()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

QString NativeStatement::Text(int col) const
{
    // The text call comes before the byte count because it may convert the value, and the count
    // must be that of the UTF-8 form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt_, col)) : QString();
}

QByteArray NativeStatement::Blob(int col) const
{
    // SQLite returns a null pointer for a zero-length blob too, so it reads back the same as NULL.
    const void* data = sqlite3_column_blob(stmt_, col);
    return data ? QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(stmt_, col)) : QByteArray();
}

std::optional<int64_t> ScalarInt(sqlite3* db, const QString& sql)
{
    NativeStatement statement(db, sql);
    // No row and a NULL first column both give nullopt; rows after the first are not read.
    if (!statement.Step() || statement.IsNull(0))
        return std::nullopt;
    return statement.Int(0);
}

} // namespace db::sqlite
