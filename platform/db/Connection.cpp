#include "Connection.h"

#include "sqlite/SqliteDriver.h"

namespace db {

namespace {
ConnectionFactory g_factory = nullptr;
}

void SetConnectionFactory(ConnectionFactory factory) { g_factory = factory; }

std::unique_ptr<Connection> OpenConnection(const QStringList& params, const QString& sessionName)
{
    // SQLite is the engine every database of this program runs on unless a host installs another.
    if (g_factory)
        return g_factory(params, sessionName);
    return sqlite::OpenFromParams(params, sessionName);
}

} // namespace db
