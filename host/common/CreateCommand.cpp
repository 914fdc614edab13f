/*
 * Turns the words of the create command into a request, has the server library build the database
 * in a SQLite file or on PostgreSQL, then decides whether the settings file takes the new
 * credentials. The order matters: bad usage ends with status 2 before anything is created, and
 * settings are written only after creation succeeded. The settings record is filled in two stages,
 * the database's location during creation and the credentials afterwards, so an early return
 * leaves the file as it was.
 */
#include "common/CreateCommand.h"

#include "data/DeploymentSettings.h"
#include "db/ClientSettings.h"
#include "server/CreateCommand.h"
#include "server/postgres/PgCreate.h"

#include <QFileInfo>

namespace {

QString Usage()
{
    return QStringLiteral("uso: vorta-db create ARQUIVO [--demo | --bench FOLHAS,FILIAIS,DIAS,LANCAMENTOS] [--force]\n"
                          "     vorta-db create --engine postgres --dsn \"host=... port=... dbname=BANCO user=ADMINISTRADOR\"\n"
                          "                     [--demo | --bench FOLHAS,FILIAIS,DIAS,LANCAMENTOS] [--force]\n"
                          "     (a senha do administrador vem de PGPASSFILE ou ~/.pgpass, nunca da linha de comando)\n");
}

// Spaces around each number are allowed: "10, 4,30,100" splits into 10, 4, 30 and 100, while
// "10,4,30" has three parts and is refused. The order must match the fields of server::BenchSize.
// When the range check returns false, size already holds the refused numbers, so callers use it
// only on true.
bool ParseBench(const QString& text, server::BenchSize& size)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    size = {values[0], values[1], values[2], values[3]};
    return server::BenchSizeValid(size);
}

QString BenchUsage()
{
    using server::kBenchMax;
    // Each arg() fills the lowest-numbered marker left, so the calls must stay in the order of %1
    // to %5.
    return QStringLiteral("(FOLHAS de 1 a %1, FILIAIS de 1 a %2, DIAS de 1 a %3, LANCAMENTOS de 1 a %4 por dia,"
                          " no máximo %5 lançamentos ao todo)\n")
        .arg(kBenchMax.leaves).arg(kBenchMax.branches).arg(kBenchMax.days).arg(kBenchMax.entriesPerDay)
        .arg(server::kBenchMaxEntries);
}

} // namespace

int RunCreateCommand(const QStringList& argsIn, const QString& settingsPath, QTextStream& out, QTextStream& err)
{
    QStringList args = argsIn;
    if (!args.isEmpty() && args.first() == QLatin1String("create"))
        args.removeFirst();
    server::CreateRequest request;
    QString engine = QStringLiteral("sqlite");
    QString dsn;
    auto badBench = [&](const QString& text) {
        err << "vorta-db create: tamanho inválido para --bench: " << text << " " << BenchUsage() << Usage();
        return 2;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--demo")) {
            request.demo = true;
        } else if (a == QLatin1String("--force")) {
            request.force = true;
        } else if (a == QLatin1String("--bench")) {
            server::BenchSize size;
            // The value is optional: with no next word, or one starting with "--" as in "--bench
            // --force", the default size stays. Any other word is consumed as the size, so a file
            // name right after a bare --bench is refused.
            if (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--")) && !ParseBench(args[++i], size))
                return badBench(args[i]);
            request.bench = size;
        } else if (a.startsWith(QLatin1String("--bench="))) {
            server::BenchSize size;
            if (!ParseBench(a.mid(8), size))
                return badBench(a.mid(8));
            request.bench = size;
        } else if ((a == QLatin1String("--engine") || a == QLatin1String("--dsn")) && i + 1 < args.size()) {
            (a == QLatin1String("--engine") ? engine : dsn) = args[++i];
        } else if (a.startsWith(QLatin1String("--engine="))) {
            engine = a.mid(9);
        } else if (a.startsWith(QLatin1String("--dsn="))) {
            dsn = a.mid(6);
        } else if (a.startsWith(QLatin1String("--")) || !request.file.isEmpty()) {
            // Also reached by --engine or --dsn as the last word, where no value follows, and by a
            // second file name.
            err << "vorta-db create: argumento inesperado: " << a << "\n" << Usage();
            return 2;
        } else {
            request.file = a;
        }
    }
    const std::optional<db::Engine> named = db::EngineNamed(engine);
    // An empty optional compares unequal to any engine, so this is well defined before the
    // unknown-name check.
    const bool onServer = named == db::Engine::Postgres;
    if (!named) {
        err << "vorta-db create: motor de banco de dados desconhecido: " << engine << " (sqlite ou postgres)\n" << Usage();
        return 2;
    }
    if ((onServer ? (dsn.isEmpty() || !request.file.isEmpty()) : (request.file.isEmpty() || !dsn.isEmpty())) ||
        (request.demo && request.bench)) {
        // A server needs a DSN and no file, SQLite a file and no DSN; --demo and --bench exclude
        // each other.
        err << Usage();
        return 2;
    }
    server::CreatedDatabase created;
    db::ClientSettings settings;
    try {
        if (onServer) {
            server::postgres::PgCreateRequest pg;
            pg.admin = db::postgres::PgConnectInfo::FromDsn(dsn);  // refuses a password written in it
            pg.demo = request.demo;
            pg.bench = request.bench;
            pg.force = request.force;
            created = server::postgres::CreatePgDatabase(pg);
            settings.engine = db::Engine::Postgres;
            // A DSN may name the server by hostaddr alone; that address then fills the settings'
            // host.
            settings.host = pg.admin.host.isEmpty() ? pg.admin.Option("hostaddr") : pg.admin.host;
            settings.port = pg.admin.port;
            settings.server = pg.admin.database;
            // how the server is recognised; a client certificate is the administrator's own
            settings.tls.mode = pg.admin.Option("sslmode");
            settings.tls.rootCert = pg.admin.Option("sslrootcert");
            settings.tls.crl = pg.admin.Option("sslcrl");
        } else {
            created = server::CreateDatabase(request);
            settings.server = created.path;
        }
    } catch (const server::DatabaseExists& e) {
        // Caught ahead of the general handlers so that this case gets the hint about --force.
        err << "vorta-db create: " << e.Message() << " (use --force para substituí-lo)\n";
        return 1;
    } catch (const db::EDatabaseError& e) {
        err << "vorta-db create: " << e.Message() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "vorta-db create: " << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    out << "Banco de dados criado: " << created.path << " (" << created.milliseconds << " ms)\n";
    if (!created.notice.isEmpty())
        out << created.notice << ".\n";

    // The settings name one database: a demo database takes them over; any other database only
    // when there are none yet, so that creating a benchmark file does not disconnect the demo.
    if (!request.demo && QFileInfo::exists(settingsPath)) {
        out << "Configurações existentes em " << settingsPath << " mantidas; as senhas deste banco não foram gravadas.\n";
        return 0;
    }
    settings.user = created.user;
    settings.password = created.userPassword;
    settings.rolePassword = created.rolePassword;
    // The time limits are the user's choice, not the database's: they stay.
    if (QFileInfo::exists(settingsPath)) {
        // Normally only a demo database gets here, since any other returned above when the file
        // exists. If loading fails with a database error, the limits keep their defaults and the
        // save still goes ahead.
        try {
            const db::ClientSettings earlier = db::ClientSettings::Load(settingsPath, DeploymentSettingsTexts());
            settings.statementTimeout = earlier.statementTimeout;
            settings.connectTimeout = earlier.connectTimeout;
        } catch (const db::EDatabaseError&) {
        }
    }
    try {
        settings.Save(settingsPath, DeploymentSettingsTexts());
    } catch (const db::EDatabaseError& e) {
        // The database exists by now, so status 1 from here means unsaved credentials, not a
        // failed creation.
        err << "vorta-db create: configurações não gravadas: " << e.Message() << "\n";
        return 1;
    }
    out << "Credenciais do usuário " << created.user << " e do papel " << created.role << " gravadas em " << settingsPath << "\n";
    return 0;
}
