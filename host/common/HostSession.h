// A host program's own database connection, prepared as the accounting application prepares it.
#pragma once

#include "db/ClientSettings.h"
#include "db/Connection.h"

#include <memory>
#include <vector>

// The drivers of both engines, registered by each host program before it opens a connection.
void RegisterDatabaseDrivers();

// Logs on with the deployment settings, sets the application role, the national settings and the
// current company, and writes the session parameter rows (language, default company) that the
// module takes over when it is bound to this connection, all within the logon's time limit.
// Statements then run under the settings' time limit. The engine is the settings' (the database file, or a PostgreSQL server). Throws
// db::EDatabaseError.
class HostSession {
public:
    HostSession(const db::ClientSettings& settings, const QString& language, const QString& company);
    db::Connection* Handle() const { return connection_.get(); }
    QString Describe() const;

private:
    void Run(const QString& sql, const std::vector<db::BoundParam>& params = {});
    std::unique_ptr<db::Connection> connection_;
    QString database_;
    QString company_;
    QString language_;
};
