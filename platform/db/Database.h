// Named databases of a session: bound to a host's connection handle or connected on their own.
#pragma once

#include "Connection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class Database;
class Query;

// A process-wide set of named databases. Names are matched without regard to case.
class Session {
public:
    explicit Session(QString name);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    static Session& Default();  // "Default"

    const QString& Name() const { return name_; }
    Database* FindDatabase(const QString& name) const;
    // Throws EDatabaseError "Unknown database: NAME" when none has that name.
    Database& DatabaseByName(const QString& name) const;

private:
    friend class Database;
    void Add(Database* db);
    void Remove(Database* db);

    QString name_;
    std::vector<Database*> databases_;
};

class Database {
public:
    explicit Database(QString databaseName = {}, Session& session = Session::Default());
    ~Database();  // closes its datasets; never closes a bound handle
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& DatabaseName() const { return name_; }
    void SetDatabaseName(const QString& name);
    Session& GetSession() const { return *session_; }
    QString SessionName() const { return session_->Name(); }

    QString DriverName;
    bool LoginPrompt = false;

    // NAME=value lines. Changing them while connected throws
    // "Cannot perform this operation on an open database".
    const QStringList& Params() const { return params_; }
    void SetParams(const QStringList& params);
    QString ParamValue(const QString& name) const;  // case-insensitive name; empty when missing

    // Binds a host's connection: connected at once, no after-connect event, never closed here.
    // A handle of another session is refused with EDatabaseError. nullptr unbinds.
    void SetHandle(Connection* handle);
    Connection* Handle() const { return connection_; }
    bool HandleIsBound() const { return connection_ && !owned_; }

    bool Connected() const { return connection_ != nullptr; }
    // Opens an own connection from Params() when not connected, then runs AfterConnect;
    // if AfterConnect throws, the connection is closed again and the error propagates.
    void Open();
    // Closes every dataset, then the own connection, or forgets a bound handle.
    void Close();
    void CloseDataSets();

    // The connection statements run on; opens an own one when needed.
    Connection& EnsureConnection();

    // Before an own connection is opened (may still change Params or refuse by throwing), and
    // right after it opened.
    std::function<void(Database* sender)> BeforeConnect;
    std::function<void(Database* sender)> AfterConnect;

    const std::vector<Query*>& DataSets() const { return datasets_; }

private:
    friend class Query;
    void Attach(Query* q);
    void Detach(Query* q);

    QString name_;
    Session* session_;
    QStringList params_;
    Connection* connection_ = nullptr;
    std::unique_ptr<Connection> own_;
    bool owned_ = false;
    std::vector<Query*> datasets_;
};

} // namespace db
