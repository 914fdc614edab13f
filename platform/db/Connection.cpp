#include "Connection.h"

#include "ClientSettings.h"

#include <array>

namespace db {

namespace {
std::array<Driver, 2> g_drivers{};  // by Engine
}

QString EngineName(Engine engine)
{
    return engine == Engine::Postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite");
}

std::optional<Engine> EngineNamed(const QString& name)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("sqlite"))
        return Engine::Sqlite;
    if (n == QLatin1String("postgres") || n == QLatin1String("postgresql"))
        return Engine::Postgres;
    return std::nullopt;
}

const BoundParam& Bound(const std::vector<BoundParam>& params, const QString& name)
{
    for (const auto& b : params)
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return b;
    throw EDatabaseError(QStringLiteral("ORA-01008: not all variables bound: %1").arg(name));
}

const Value& BoundValue(const std::vector<BoundParam>& params, const QString& name) { return Bound(params, name).value; }

ConnectionParams ConnectionParams::FromSettings(const ClientSettings& settings)
{
    ConnectionParams p;
    p.engine = settings.engine;
    p.database = settings.server;
    p.host = settings.host;
    p.port = settings.port;
    p.user = settings.user;
    p.password = settings.password;
    p.statementTimeoutMs = int64_t(settings.statementTimeout) * 1000;
    return p;
}

ConnectionParams ConnectionParams::FromList(const QStringList& params, const QString& sessionName)
{
    ConnectionParams p;
    p.sessionName = sessionName;
    for (const QString& line : params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed().toUpper();
        const QString value = line.mid(eq + 1);
        if (key == QLatin1String("SERVER NAME")) {
            p.database = value.trimmed();
        } else if (key == QLatin1String("USER NAME")) {
            p.user = value.trimmed();
        } else if (key == QLatin1String("PASSWORD")) {
            p.password = value;
        } else if (key == QLatin1String("HOST NAME")) {
            p.host = value.trimmed();
        } else if (key == QLatin1String("PORT")) {
            p.port = value.trimmed().toInt();
        } else if (key == QLatin1String("STATEMENT TIMEOUT")) {
            const double seconds = value.trimmed().toDouble();
            p.statementTimeoutMs = seconds > 0 ? int64_t(std::min(seconds, 1e9) * 1000) : 0;
        } else if (key == QLatin1String("ENGINE") && !value.trimmed().isEmpty()) {
            const std::optional<Engine> engine = EngineNamed(value);
            if (!engine)
                throw EDatabaseError(QStringLiteral("ORA-12154: unknown database engine: %1 (use SQLITE or POSTGRES)")
                                         .arg(value.trimmed()));
            p.engine = *engine;
        }
    }
    return p;
}

void RegisterDriver(Engine engine, Driver driver) { g_drivers[size_t(engine)] = driver; }

std::unique_ptr<Connection> Open(const ConnectionParams& params)
{
    const Driver driver = g_drivers[size_t(params.engine)];
    if (!driver)
        throw EDatabaseError(QStringLiteral("ORA-12154: no database driver is registered for %1")
                                 .arg(EngineName(params.engine)));
    return driver(params);
}

} // namespace db
