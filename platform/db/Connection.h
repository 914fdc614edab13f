// The driver boundary: an open connection of a database engine, as a host holds it and lends it.
#pragma once

#include "Engine.h"
#include "ServerAccess.h"
#include "Value.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace db {

struct ClientSettings;

struct ColumnInfo {
    QString name;  // as the engine returns it: unquoted names in capitals, quoted ones as written
    FieldType type = FieldType::Unknown;
    int size = 0;  // declared length of text columns, 0 when unknown
};

// The type a parameter was given: what an engine that types its parameters takes a NULL as.
enum class ParamType { Unknown, String, Float, Integer, Date };

struct BoundParam {
    QString name;  // as written after the colon, compared without regard to case
    Value value;   // monostate = NULL
    ParamType type = ParamType::Unknown;
};

// The bound parameter of that name (compared without regard to case); Oracle's ORA-01008 when
// none is.
const BoundParam& Bound(const std::vector<BoundParam>& params, const QString& name);

// Everything one statement produced. A query fills columns and rows; other statements rowsAffected.
struct ResultSet {
    bool isQuery = false;
    std::vector<ColumnInfo> columns;
    std::vector<std::vector<Value>> rows;
    int64_t rowsAffected = 0;
};

// The value bound to a name (compared without regard to case); Oracle's ORA-01008 when none is.
const Value& BoundValue(const std::vector<BoundParam>& params, const QString& name);

// An open session of an engine. A host's database handle is a pointer to one of these; a
// Database bound to it uses it without ever closing it.
class Connection {
public:
    virtual ~Connection() = default;

    // The session of the database layer the connection belongs to ("Default" unless a host made
    // another); a Database refuses to bind a handle of another session.
    virtual QString SessionName() const = 0;

    // Runs one statement written in the engine's dialect with its parameters bound by name.
    // Throws EDatabaseError with the engine's message.
    virtual ResultSet Execute(const QString& sql, const std::vector<BoundParam>& params) = 0;

    // The database user the connection is logged on as, in capitals.
    virtual QString UserName() const = 0;

    // Called on the thread running a statement about every tenth of a second while it runs
    // (a window's progress dialog takes its events there); returning true ends the statement as
    // cancelled. Meanwhile the connection refuses statements. An empty handler removes it. A
    // connection that cannot interrupt its statements ignores the handler.
    using ProgressHandler = std::function<bool()>;
    virtual void SetProgressHandler(ProgressHandler) {}

    // Ends the running statement with ORA-01013, keeping nothing of it; safe from any thread.
    virtual void Cancel() {}
    // Every statement from now on ends with ORA-01013 after `ms` milliseconds (0: no limit; at
    // most kMaxTimeoutMs).
    virtual void SetStatementTimeout(int64_t) {}
};

// What a connection is opened with, made once from the deployment settings or from a Database's
// parameter list: drivers read this and nothing else.
struct ConnectionParams {
    Engine engine = Engine::Sqlite;
    QString database;  // the database file, or the database's name on the server
    QString host;      // the server's name or the folder of its socket; empty: the client's default
    int port = 0;      // 0: the client's default
    QString user;
    QString password;
    int64_t statementTimeoutMs = 0;  // 0: no limit
    // reaching the server and logging on, the preparation of the session included; 0: no limit
    int64_t connectTimeoutMs = int64_t(kDefaultConnectTimeoutSeconds) * 1000;
    TlsOptions tls;  // a server's
    QString sessionName = QStringLiteral("Default");

    // The limit of each statement that logging on runs: the shorter of the two limits set.
    int64_t LogonTimeoutMs() const;

    static ConnectionParams FromSettings(const ClientSettings& settings);
    // NAME=value lines (names in any case): "SERVER NAME" (the database), "USER NAME", "PASSWORD",
    // "ENGINE" (SQLITE, the default, or POSTGRES), "HOST NAME", "PORT", "STATEMENT TIMEOUT" and
    // "CONNECT TIMEOUT" (seconds), "SSL MODE", "SSL ROOT CERT", "SSL CRL", "SSL CERT", "SSL KEY",
    // "SSL KEY PASSWORD"; other lines are the caller's. Throws EDatabaseError for an unknown engine.
    static ConnectionParams FromList(const QStringList& params, const QString& sessionName);
    // The lines FromList reads back into everything but the database, the user and the password.
    QStringList ServerLines() const;
};

// Runs `steps`, what prepares a connection just opened (its role, the session's settings), each
// within the logon's limit, and then leaves the connection under the statement limit. A step
// that the limit ends is a logon that timed out (ORA-12170). Throws EDatabaseError.
void PrepareLogon(Connection& connection, const ConnectionParams& params, const std::function<void()>& steps);
// A logon step's error: the end of its time limit (ORA-01013) said as a logon that took longer
// than `limitMs` (ORA-12170); any other error as it is.
EDatabaseError LogonError(const EDatabaseError& e, int64_t limitMs);

// A driver opens a connection of its engine, or throws EDatabaseError saying why not.
using Driver = std::unique_ptr<Connection> (*)(const ConnectionParams& params);
// Each program registers the drivers of the engines it opens (db::sqlite::RegisterDriver(),
// db::postgres::RegisterDriver()); a later registration of an engine replaces the earlier one.
void RegisterDriver(Engine engine, Driver driver);
// Opens a connection with the driver of its engine. Throws EDatabaseError.
std::unique_ptr<Connection> Open(const ConnectionParams& params);

} // namespace db
