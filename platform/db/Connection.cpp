#include "Connection.h"

#include "Value.h"
#include "postgres/PgDriver.h"

namespace db {

namespace {
ConnectionFactory g_factory = nullptr;  // a driver installs itself when its library loads
}

void SetConnectionFactory(ConnectionFactory factory) { g_factory = factory; }

const Value& BoundValue(const std::vector<BoundParam>& params, const QString& name)
{
    for (const auto& b : params)
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return b.value;
    throw EDatabaseError(QStringLiteral("ORA-01008: not all variables bound: %1").arg(name));
}

std::unique_ptr<Connection> OpenConnection(const QStringList& params, const QString& sessionName)
{
    // ENGINE=POSTGRES: a PostgreSQL server; without it, the installed engine (the database file)
    QString engine;
    for (const QString& line : params)
        if (line.section(QLatin1Char('='), 0, 0).trimmed().compare(QLatin1String("ENGINE"), Qt::CaseInsensitive) == 0)
            engine = line.section(QLatin1Char('='), 1).trimmed().toUpper();
    if (engine == QLatin1String("POSTGRES") || engine == QLatin1String("POSTGRESQL"))
        return postgres::OpenFromParams(params, sessionName);
    if (!engine.isEmpty() && engine != QLatin1String("SQLITE"))
        throw EDatabaseError(QStringLiteral("Unknown database engine: %1 (use SQLITE or POSTGRES)").arg(engine));
    if (!g_factory)
        throw EDatabaseError(QStringLiteral("No database driver is installed"));
    return g_factory(params, sessionName);
}

} // namespace db
