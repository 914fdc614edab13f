// The driver boundary: an open connection of a database engine, as a host holds it and lends it.
#pragma once

#include "Value.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace db {

struct ColumnInfo {
    QString name;  // as the engine returns it: unquoted names in capitals, quoted ones as written
    FieldType type = FieldType::Unknown;
    int size = 0;  // declared length of text columns, 0 when unknown
};

struct BoundParam {
    QString name;  // as written after the colon, compared without regard to case
    Value value;   // monostate = NULL
};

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
    // Every statement from now on ends with ORA-01013 after `ms` milliseconds (0: no limit).
    virtual void SetStatementTimeout(int64_t) {}
};

// Opens a connection from a parameter list of NAME=value lines ("SERVER NAME" = the database,
// "USER NAME", "PASSWORD"): of the PostgreSQL driver when "ENGINE=POSTGRES" (with "HOST NAME",
// "PORT"), else of the registered engine. Throws EDatabaseError.
using ConnectionFactory = std::unique_ptr<Connection> (*)(const QStringList& params, const QString& sessionName);
void SetConnectionFactory(ConnectionFactory factory);
std::unique_ptr<Connection> OpenConnection(const QStringList& params, const QString& sessionName);

} // namespace db
