#include "Connection.h"

#include "Value.h"

namespace db {

namespace {
ConnectionFactory g_factory = nullptr;  // a driver installs itself when its library loads
}

void SetConnectionFactory(ConnectionFactory factory) { g_factory = factory; }

std::unique_ptr<Connection> OpenConnection(const QStringList& params, const QString& sessionName)
{
    if (!g_factory)
        throw EDatabaseError(QStringLiteral("No database driver is installed"));
    return g_factory(params, sessionName);
}

} // namespace db
