#include "server/Sql.h"

namespace server::sql {

void Fail(sqlite3* db, const QString& context)
{
    QString message = QString::fromUtf8(sqlite3_errmsg(db));
    if (!context.isEmpty())
        message = context + QStringLiteral(": ") + message;
    throw db::EDatabaseError(message);
}

void Exec(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        throw db::EDatabaseError(message);
    }
}

Statement::Statement(sqlite3* db, const QString& sql) : db_(db)
{
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
        Fail(db);
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::Bind(int index, int64_t value)
{
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

Statement& Statement::Bind(int index, double value)
{
    sqlite3_bind_double(stmt_, index, value);
    return *this;
}

Statement& Statement::Bind(int index, const QString& text)
{
    if (text.isEmpty())
        return BindNull(index);
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::Bind(int index, const QByteArray& blob)
{
    if (blob.isNull())
        return BindNull(index);
    sqlite3_bind_blob(stmt_, index, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::BindNull(int index)
{
    sqlite3_bind_null(stmt_, index);
    return *this;
}

Statement& Statement::BindValue(int index, const db::Value& value)
{
    if (auto* i = std::get_if<int64_t>(&value))
        return Bind(index, *i);
    if (auto* d = std::get_if<double>(&value))
        return Bind(index, *d);
    if (auto* s = std::get_if<QString>(&value))
        return Bind(index, *s);
    if (auto* b = std::get_if<QByteArray>(&value))
        return Bind(index, *b);
    return BindNull(index);
}

bool Statement::Step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    QString message = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_reset(stmt_);
    throw db::EDatabaseError(message);
}

void Statement::Run()
{
    while (Step()) {
    }
    Reset();
}

void Statement::Reset()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

bool Statement::IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
int64_t Statement::Int(int col) const { return sqlite3_column_int64(stmt_, col); }
double Statement::Double(int col) const { return sqlite3_column_double(stmt_, col); }

QString Statement::Text(int col) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt_, col)) : QString();
}

QByteArray Statement::Blob(int col) const
{
    const void* data = sqlite3_column_blob(stmt_, col);
    return data ? QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(stmt_, col)) : QByteArray();
}

std::optional<int64_t> ScalarInt(sqlite3* db, const QString& sql)
{
    Statement st(db, sql);
    if (!st.Step() || st.IsNull(0))
        return std::nullopt;
    return st.Int(0);
}

Transaction::Transaction(sqlite3* db) : db_(db)
{
    Exec(db_, QStringLiteral("BEGIN IMMEDIATE"));
    open_ = true;
}

Transaction::~Transaction()
{
    if (open_)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::Commit()
{
    Exec(db_, QStringLiteral("COMMIT"));
    open_ = false;
}

} // namespace server::sql
