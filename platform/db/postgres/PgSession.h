// One libpq session, below the driver: connecting, running PostgreSQL's own SQL with text
// parameters, and PostgreSQL's errors worded as the accounting database words them (ORA- codes).
// The driver (PgConnection) and the code that builds an accounting database on a server both
// run through it.
#pragma once

#include "db/ServerAccess.h"
#include "db/Value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;
struct pg_cancel;

namespace db {
class StatementControl;
}

namespace db::postgres {

// Where the server is, who logs on, and how long that and each statement may take. No password
// is ever part of a text this layer shows.
struct PgConnectInfo {
    QString host;      // a host name, or the folder of the server's Unix socket; empty: libpq's default
    int port = 0;      // 0: libpq's default
    QString database;
    QString user;
    QString password;  // empty: libpq's own sources (PGPASSFILE, ~/.pgpass)
    QString applicationName = QStringLiteral("vorta");
    // reaching the server and preparing the session; 0: no limit
    int64_t connectTimeoutMs = int64_t(kDefaultConnectTimeoutSeconds) * 1000;
    // every statement of the session from its first on (0: no limit); the session's own
    // preparation is held to the connect timeout too
    int64_t statementTimeoutMs = 0;
    // libpq's other keywords as given (sslmode, sslrootcert, options, hostaddr, keepalives_idle...)
    std::vector<std::pair<QByteArray, QString>> options;

    QString Option(const QByteArray& keyword) const;  // "" when not given
    // Sets a keyword of `options`; an empty value removes it.
    void SetOption(const QByteArray& keyword, const QString& value);
    void SetTls(const TlsOptions& tls);

    // "host=... port=... dbname=... user=..." and the options, without the secrets: for messages
    // and logs.
    QString Describe() const;

    // Reads a libpq connection string ("host=/run/pg port=5432 dbname=contab user=ana
    // sslmode=verify-full") or a URI (postgresql://ana@server:5432/contab?sslmode=require),
    // keeping every keyword. A password (or a key's passphrase) written in it is refused: it would
    // show in the process list and in shell histories. Throws EDatabaseError.
    static PgConnectInfo FromDsn(const QString& dsn);
};

// PostgreSQL types the layer reads back (pg_type OIDs).
enum PgType : unsigned {
    kPgBool = 16, kPgBytea = 17, kPgInt8 = 20, kPgInt2 = 21, kPgInt4 = 23, kPgText = 25,
    kPgFloat4 = 700, kPgFloat8 = 701, kPgUnknown = 705, kPgBpchar = 1042, kPgVarchar = 1043,
    kPgDate = 1082, kPgTimestamp = 1114, kPgTimestampTz = 1184, kPgNumeric = 1700,
};

// A parameter in PostgreSQL's text form; nullopt is NULL. `type` 0 lets the server infer it.
struct PgParam {
    std::optional<QByteArray> text;
    unsigned type = 0;
};

// A finished statement's result. Cells are PostgreSQL's text forms.
class PgResult {
public:
    PgResult() = default;
    explicit PgResult(pg_result* r);
    ~PgResult();
    PgResult(PgResult&& o) noexcept;
    PgResult& operator=(PgResult&& o) noexcept;
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    int Rows() const;
    int Columns() const;
    QString ColumnName(int c) const;
    unsigned ColumnType(int c) const;
    bool IsNull(int row, int c) const;
    QString Text(int row, int c) const;      // "" for NULL
    QByteArray Bytes(int row, int c) const;  // bytea decoded, else the text's bytes
    // The cell as the layer's value: numbers as int64 when whole and in range else double, dates
    // and timestamps as DateValue, bytea as QByteArray, text (never empty: '' reads as NULL).
    Value ValueAt(int row, int c) const;
    int64_t RowsAffected() const;
    pg_result* Native() const { return r_; }

private:
    pg_result* r_ = nullptr;
};

class PgSession {
public:
    // Connects; a wrong user or password is ORA-01017, an unreachable server ORA-12541 naming it,
    // one that takes longer than the connect timeout ORA-12170, a server certificate that is not
    // trusted ORA-29024. Sets the session to UTF-8 text, ISO dates, C messages and the
    // statement limit. Throws EDatabaseError.
    static std::unique_ptr<PgSession> Connect(const PgConnectInfo& info);
    ~PgSession();
    PgSession(const PgSession&) = delete;
    PgSession& operator=(const PgSession&) = delete;

    // One statement with $1, $2, ... parameters (extended protocol). Throws EDatabaseError.
    PgResult Exec(const QString& sql, const std::vector<PgParam>& params = {});
    // Prepares `sql` once under `name` (types as given, 0 inferred) and runs it.
    void Prepare(const QByteArray& name, const QString& sql, const std::vector<unsigned>& types);
    PgResult ExecPrepared(const QByteArray& name, const std::vector<PgParam>& params);
    // Any number of statements without parameters (simple protocol): scripts, DDL. Throws.
    void Script(const QString& sql);
    // A single value of a query, or nothing when it gives no row or NULL.
    std::optional<QString> Scalar(const QString& sql, const std::vector<PgParam>& params = {});

    // Waits for the answer to what was just sent (`sent`: what PQsend... returned) and gives its
    // result: the first error, else the last result. With a control, the progress handler is
    // asked as the control says and a cancel it takes reaches the server at once. The wait has a
    // deadline of its own: a statement the server has not ended shortly after its limit is
    // cancelled, and when the server does not answer a cancel either (it froze, or it is gone),
    // the session is closed and the statement ends with ORA-01013. Throws EDatabaseError.
    PgResult Await(int sent, StatementControl* control = nullptr);

    // Every statement from now on ends with ORA-01013 after `ms` milliseconds (0: no limit).
    void SetStatementTimeout(int64_t ms);
    int64_t StatementTimeout() const { return timeoutMs_; }

    // Asks the server to end the statement running on this session, without waiting for the
    // server to take the request; safe from any thread.
    void Cancel();
    bool InTransaction() const;

    const PgConnectInfo& Info() const { return info_; }
    QString ServerUser() const;  // session_user as the server knows it
    pg_conn* Native() const { return conn_; }

private:
    PgSession(pg_conn* conn, PgConnectInfo info);
    PgResult Check(pg_result* r);
    void Abandon();

    pg_conn* conn_;
    PgConnectInfo info_;
    std::shared_ptr<pg_cancel> cancel_;  // shared with the requests still under way
    int64_t timeoutMs_ = 0;
    // A cancel request reaches the server on its own connection and ends whatever statement the
    // session is running when it lands, so one is sent per statement: a second one, sent for a
    // statement the first already ended, would end the next statement instead.
    uint64_t statements_ = 0;              // statements awaited so far (the owning thread's)
    std::atomic<uint64_t> awaiting_{0};    // the statement being awaited, 0 between statements
    std::atomic<uint64_t> cancelled_{0};   // the statement the last cancel request was sent for
    std::atomic<int64_t> cancelledAtMs_{0};  // when it was sent
};

// Statements that must succeed or fail together on a session: a transaction of their own, or a
// savepoint inside the transaction already open (`nested`). PgAtomic undoes them unless committed.
void BeginAtomicIn(PgSession& s, bool nested);
void CommitAtomicIn(PgSession& s, bool nested);
void RollbackAtomicIn(PgSession& s, bool nested) noexcept;

class PgAtomic {
public:
    explicit PgAtomic(PgSession& s);
    ~PgAtomic();
    PgAtomic(const PgAtomic&) = delete;
    PgAtomic& operator=(const PgAtomic&) = delete;
    void Commit();

private:
    PgSession& s_;
    bool nested_;
    bool done_ = false;
};

// PostgreSQL's error as the accounting database words it: an error a server routine raised as
// "ORA-nnnnn: ..." keeps its text; others get the ORA- code of their SQLSTATE (unique key,
// missing parent, NOT NULL, value too large, division by zero, cancelled, lock, deadlock,
// serialization, privileges, unknown table...) in front of the server's message.
QString DescribePgError(const char* sqlstate, const QString& message);

// Text forms of the layer's values as PostgreSQL reads them back (numbers in C notation,
// dates 'YYYY-MM-DD HH24:MI:SS'), with the type each is sent as.
PgParam PgParamOf(const Value& v);

} // namespace db::postgres
