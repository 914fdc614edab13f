/*
 * Builds connection parameters from settings or from a NAME=value list, and opens connections
 * through the driver registered for the engine. Both sources end in one ConnectionParams with its
 * limits in milliseconds, and ServerLines turns the server part back into lines. Open finds the
 * driver in a table that RegisterDriver fills, so registration has to come first. PrepareLogon
 * then runs the logon steps under their own time limit.
 */
#include "Connection.h"

#include "ClientSettings.h"

#include <algorithm>
#include <array>

namespace db {

namespace {
// Indexed by the enum's number, so another engine needs a larger array. A null entry means no
// driver. Nothing locks the table, so register before other threads open connections.
std::array<Driver, 2> g_drivers{};  // by Engine
}

QString EngineName(Engine engine)
{
    // Whatever is not Postgres is called sqlite, so a new engine needs its own branch here and in
    // EngineNamed.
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

// The reference points into params and lasts only as long as that vector is unchanged. With
// duplicate names the first wins.
const BoundParam& Bound(const std::vector<BoundParam>& params, const QString& name)
{
    for (const auto& b : params)
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return b;
    throw EDatabaseError(QStringLiteral("ORA-01008: not all variables bound: %1").arg(name));
}

const Value& BoundValue(const std::vector<BoundParam>& params, const QString& name) { return Bound(params, name).value; }

namespace {

// The parameter lines of TLS, by the option each sets.
struct TlsLine {
    const char* name;
    // A pointer to the member lets FromList and ServerLines share one table, so a new TLS option
    // takes a single row.
    QString TlsOptions::*field;
};
constexpr TlsLine kTlsLines[] = {
    {"SSL MODE", &TlsOptions::mode}, {"SSL ROOT CERT", &TlsOptions::rootCert}, {"SSL CRL", &TlsOptions::crl},
    {"SSL CERT", &TlsOptions::cert}, {"SSL KEY", &TlsOptions::key}, {"SSL KEY PASSWORD", &TlsOptions::keyPassword},
};

// Seconds as a parameter list writes them (fractions too), in milliseconds within the range.
int64_t MillisecondsOf(const QString& seconds)
{
    const double s = seconds.trimmed().toDouble();
    // Capped while still a double, so a huge number cannot overflow the integer. "2.5" gives 2500;
    // zero, negative or unreadable text gives 0, no limit.
    return s > 0 ? int64_t(std::min(s * 1000, double(kMaxTimeoutMs))) : 0;
}

QString SecondsOf(int64_t ms)
{
    // Twelve digits keep the milliseconds: 12345678 gives 12345.678, which the default six would
    // round to 12345.7.
    return QString::number(double(ms) / 1000, 'g', 12);
}

} // namespace

int64_t ConnectionParams::LogonTimeoutMs() const { return ShorterLimit(statementTimeoutMs, connectTimeoutMs); }

ConnectionParams ConnectionParams::FromSettings(const ClientSettings& settings)
{
    ConnectionParams p;
    p.engine = settings.engine;
    p.database = settings.server;
    p.host = settings.host;
    p.port = settings.port;
    p.user = settings.user;
    p.password = settings.password;
    // Widened before multiplying, so the product is computed in 64 bits.
    p.statementTimeoutMs = int64_t(settings.statementTimeout) * 1000;
    p.connectTimeoutMs = int64_t(settings.connectTimeout) * 1000;
    p.tls = settings.tls;
    return p;
}

ConnectionParams ConnectionParams::FromList(const QStringList& params, const QString& sessionName)
{
    ConnectionParams p;
    p.sessionName = sessionName;
    for (const QString& line : params) {
        // The first equals sign splits the line, so PASSWORD=a=b yields a=b.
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
            p.statementTimeoutMs = MillisecondsOf(value);
        } else if (key == QLatin1String("CONNECT TIMEOUT")) {
            // When a name is repeated, the later line wins.
            p.connectTimeoutMs = MillisecondsOf(value);
        } else if (key == QLatin1String("ENGINE") && !value.trimmed().isEmpty()) {
            const std::optional<Engine> engine = EngineNamed(value);
            if (!engine)
                throw EDatabaseError(QStringLiteral("ORA-12154: unknown database engine: %1 (use SQLITE or POSTGRES)")
                                         .arg(value.trimmed()));
            p.engine = *engine;
        } else {
            // An ENGINE line without a value also lands here, matches nothing and leaves the
            // engine as it was.
            for (const TlsLine& tls : kTlsLines)
                if (key == QLatin1String(tls.name))  // a passphrase is taken as written, as PASSWORD is
                    p.tls.*tls.field = tls.field == &TlsOptions::keyPassword ? value : value.trimmed();
        }
    }
    return p;
}

QStringList ConnectionParams::ServerLines() const
{
    // A port of 0 is written as an empty value, which FromList reads back as 0.
    QStringList lines{
        QStringLiteral("STATEMENT TIMEOUT=") + SecondsOf(statementTimeoutMs),
        QStringLiteral("CONNECT TIMEOUT=") + SecondsOf(connectTimeoutMs),
        QStringLiteral("ENGINE=") + EngineName(engine).toUpper(),
        QStringLiteral("HOST NAME=") + host,
        QStringLiteral("PORT=") + (port > 0 ? QString::number(port) : QString()),
    };
    // These lines include the key's passphrase, untrimmed, as FromList expects it.
    for (const TlsLine& line : kTlsLines)
        lines << QLatin1String(line.name) + QLatin1Char('=') + tls.*line.field;
    return lines;
}

EDatabaseError LogonError(const EDatabaseError& e, int64_t limitMs)
{
    // 1013 is how a statement stopped by its time limit reports itself, which during a logon would
    // read like a user's cancellation.
    if (e.OraCode() != 1013)
        return e;
    return EDatabaseError(QStringLiteral("ORA-12170: TNS:Connect timeout occurred (logging on took longer than %1 s)")
                              .arg(SecondsOf(limitMs)),
                          e.SqlState());
}

void PrepareLogon(Connection& connection, const ConnectionParams& params, const std::function<void()>& steps)
{
    const int64_t limit = params.LogonTimeoutMs();
    // The limit applies to each statement, not to the sum: three statements under a limit of 15 s
    // may take nearly 45 s together.
    connection.SetStatementTimeout(limit);
    try {
        steps();
    } catch (const EDatabaseError& e) {
        throw LogonError(e, limit);
    }
    // Reached only when the steps succeed; after an error the connection is still under the logon
    // limit.
    connection.SetStatementTimeout(params.statementTimeoutMs);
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
