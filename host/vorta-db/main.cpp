// vorta-db: runs statements of the Oracle dialect on a database file, and creates databases.
#include "common/TabText.h"
#include "db/Value.h"
#include "db/postgres/PgDriver.h"
#include "db/sqlite/SqliteDriver.h"
#include "common/CreateCommand.h"
#include "common/FileSizeLimit.h"
#include "data/DeploymentSettings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextStream>

#include <cstdio>

namespace {

const char* const kUsage =
    "Usage:\n"
    "  vorta-db sql [--types] FILE STATEMENT [NAME=VALUE]...\n"
    "  vorta-db sql [--types] --engine postgres --dsn \"host=... dbname=... user=...\" STATEMENT [NAME=VALUE]...\n"
    "      Runs one statement, written in the Oracle dialect, on FILE (created if missing) or on\n"
    "      the PostgreSQL database the DSN names (its password from PGPASSFILE or ~/.pgpass).\n"
    "      Each NAME=VALUE binds the parameter :NAME as text; an empty VALUE binds NULL.\n"
    "      A query prints a header line of field names and one line per row, tab-separated\n"
    "      (NULL prints as nothing, dates as YYYY-MM-DD HH:MM:SS, text with \\t \\n \\\\ escaped);\n"
    "      --types adds a second line with each field's type (FLOAT, STRING, DATETIME, BLOB).\n"
    "      Any other statement prints the number of rows affected.\n"
    "  vorta-db create FILE [--demo | --bench LEAVES,BRANCHES,DAYS,ENTRIES] [--force]\n"
    "  vorta-db create --engine postgres --dsn \"host=... dbname=NEW user=ADMIN\" [--demo | --bench ...] [--force]\n"
    "      Creates the accounting database in FILE or on the server: --demo fills it with the books of a demo\n"
    "      group of companies, --bench with deterministic data for benchmarks\n"
    "      (default 2000,10,1095,200). An existing FILE is kept unless --force is given.\n"
    "  vorta-db --help\n";

int RunSql(QStringList args, QTextStream& out, QTextStream& err)
{
    const bool types = args.removeAll(QStringLiteral("--types")) > 0;
    QString engine = QStringLiteral("sqlite");
    QString dsn;
    for (int i = 0; i + 1 < args.size();) {
        if (args[i] == QLatin1String("--engine") || args[i] == QLatin1String("--dsn")) {
            (args[i] == QLatin1String("--engine") ? engine : dsn) = args[i + 1];
            args.remove(i, 2);
        } else {
            ++i;
        }
    }
    const std::optional<db::Engine> named = db::EngineNamed(engine);
    const bool onServer = named == db::Engine::Postgres;
    if (!named || (onServer && dsn.isEmpty()) || (!onServer && !dsn.isEmpty())) {
        err << kUsage;
        return 1;
    }
    if (onServer)
        args.prepend(QString());  // no file
    if (args.size() < 2) {
        err << kUsage;
        return 1;
    }
    const QString file = args[0];
    const QString statement = args[1];
    std::vector<db::BoundParam> params;
    for (int i = 2; i < args.size(); ++i) {
        const int eq = args[i].indexOf(QLatin1Char('='));
        if (eq <= 0) {
            err << "vorta-db: parameter must be NAME=VALUE: " << args[i] << "\n";
            return 1;
        }
        const QString value = args[i].mid(eq + 1);
        params.push_back({args[i].left(eq), value.isEmpty() ? db::Value{} : db::Value{value}});
    }
    try {
        std::unique_ptr<db::Connection> connection;
        if (onServer) {
            // a password written in the DSN is refused: it would show in the process list
            connection = db::postgres::Open(db::postgres::PgConnectInfo::FromDsn(dsn), QStringLiteral("vorta-db"));
        } else {
            auto local = db::sqlite::Open(file);
            if (local->ReadOnly())
                err << "vorta-db: nota: sem permissão para gravar em " << file
                    << " ou na sua pasta; o banco foi aberto somente para leitura\n";
            connection = std::move(local);
        }
        const db::ResultSet result = connection->Execute(statement, params);
        if (!result.isQuery) {
            out << result.rowsAffected << "\n";
            return 0;
        }
        QStringList line;
        for (const auto& column : result.columns)
            line << tabtext::Escaped(column.name);
        out << tabtext::Line(line);
        if (types) {
            line.clear();
            for (const auto& column : result.columns)
                line << db::FieldTypeName(column.type);
            out << tabtext::Line(line);
        }
        for (const auto& row : result.rows) {
            line.clear();
            for (const auto& cell : row)
                line << tabtext::Cell(cell);
            out << tabtext::Line(line);
        }
        return 0;
    } catch (const std::exception& e) {
        out.flush();
        err << toolkit::ExceptionMessage(e) << "\n";
        return 1;
    }
}

// Qt would turn the bytes of an argument that is not UTF-8 into replacement characters: a file
// name would silently name another file.
bool ValidUtf8(const char* text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString decoded = decoder(QByteArrayView(text));
    return !decoder.hasError();
}

} // namespace

int main(int argc, char** argv)
{
    ReportFileSizeLimitAsError();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    for (int i = 1; i < argc; ++i) {
        if (!ValidUtf8(argv[i])) {
            err << "vorta-db: argument is not valid UTF-8 (file names and statements must be UTF-8): "
                << QString::fromUtf8(argv[i]) << "\n";
            return 1;
        }
    }
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        (args.isEmpty() ? err : out) << kUsage;
        return args.isEmpty() ? 1 : 0;
    }
    const QString command = args.takeFirst();
    if (command == QLatin1String("sql"))
        return RunSql(args, out, err);
    if (command == QLatin1String("create"))
        return RunCreateCommand(args, DeploymentSettingsPath(), out, err);
    err << "vorta-db: unknown command '" << command << "'\n" << kUsage;
    return 1;
}
