#include "server/CreateCommand.h"

#include "server/BenchData.h"
#include "server/Credentials.h"
#include "server/DemoData.h"
#include "db/ClientSettings.h"
#include "server/Routines.h"
#include "server/Schema.h"
#include "server/Sql.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace server {

namespace {

const QString kDemoUser = QStringLiteral("DEMO");
const QString kRole = QStringLiteral("VORTA_USER");

QString Usage()
{
    return QStringLiteral("uso: vorta-db create ARQUIVO [--demo | --bench FOLHAS,FILIAIS,DIAS,LANCAMENTOS] [--force]\n");
}

bool ParseBench(const QString& text, BenchSize& size)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || values[i] < 1)
            return false;
    }
    size = {values[0], values[1], values[2], values[3]};
    return true;
}

void RemoveDatabaseFiles(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    QFile::remove(path + QStringLiteral("-journal"));
}

struct Connection {
    sqlite3* db = nullptr;
    db::sqlite::SessionState state;
    ~Connection()
    {
        state = {};  // the routines' statements go before the connection
        if (db)
            sqlite3_close(db);
    }
};

} // namespace

int RunCreateCommand(const QStringList& argsIn, QTextStream& out, QTextStream& err)
{
    QStringList args = argsIn;
    if (!args.isEmpty() && args.first() == QLatin1String("create"))
        args.removeFirst();
    QString file;
    bool demo = false;
    bool force = false;
    std::optional<BenchSize> bench;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--demo")) {
            demo = true;
        } else if (a == QLatin1String("--force")) {
            force = true;
        } else if (a == QLatin1String("--bench")) {
            BenchSize size;
            if (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--"))) {
                if (!ParseBench(args[++i], size)) {
                    err << "vorta-db create: tamanho inválido para --bench: " << args[i] << "\n" << Usage();
                    return 2;
                }
            }
            bench = size;
        } else if (a.startsWith(QLatin1String("--bench="))) {
            BenchSize size;
            if (!ParseBench(a.mid(8), size)) {
                err << "vorta-db create: tamanho inválido para --bench: " << a.mid(8) << "\n" << Usage();
                return 2;
            }
            bench = size;
        } else if (a.startsWith(QLatin1String("--")) || !file.isEmpty()) {
            err << "vorta-db create: argumento inesperado: " << a << "\n" << Usage();
            return 2;
        } else {
            file = a;
        }
    }
    if (file.isEmpty() || (demo && bench)) {
        err << Usage();
        return 2;
    }
    const QString target = QFileInfo(file).absoluteFilePath();
    if (QFileInfo::exists(target) && !force) {
        err << "vorta-db create: " << target << " já existe (use --force para substituí-lo)\n";
        return 1;
    }

    // Built beside the target and moved into place only when complete: a failure leaves an
    // existing file as it was.
    const QString temp = target + QStringLiteral(".criando");
    RemoveDatabaseFiles(temp);
    QElapsedTimer clock;
    clock.start();
    const QString userPassword = RandomPassword(20);
    const QString rolePassword = RandomPassword(29);
    try {
        Connection c;
        if (sqlite3_open_v2(temp.toUtf8().constData(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            sql::Fail(c.db, temp);
        InstallOnConnection(c.db, c.state);
        sql::Exec(c.db, QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -200000;"
                                       " PRAGMA temp_store = MEMORY;"));
        sql::Transaction tx(c.db);
        CreateTables(c.db);
        if (demo)
            FillDemoData(c.db, QDate::currentDate(), {kDemoUser, QStringLiteral("VORTA")});
        else if (bench)
            FillBenchData(c.db, *bench);
        RebuildBalances(c.db);  // also creates the triggers
        CreateIndexes(c.db);
        SetUserPassword(c.db, kDemoUser, userPassword);
        SetRolePassword(c.db, kRole, rolePassword);
        tx.Commit();
        sql::Exec(c.db, QStringLiteral("ANALYZE; PRAGMA journal_mode = WAL;"));
    } catch (const std::exception& e) {
        RemoveDatabaseFiles(temp);
        err << "vorta-db create: " << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    if (QFileInfo::exists(target)) {
        QFile::remove(target + QStringLiteral("-wal"));
        QFile::remove(target + QStringLiteral("-shm"));
    }
    if (std::rename(temp.toLocal8Bit().constData(), target.toLocal8Bit().constData()) != 0) {
        RemoveDatabaseFiles(temp);
        err << "vorta-db create: não foi possível gravar " << target << "\n";
        return 1;
    }
    out << "Banco de dados criado: " << target << " (" << clock.elapsed() << " ms)\n";

    // The settings name one database: a demo database takes them over; any other database only
    // when there are none yet, so that creating a benchmark file does not disconnect the demo.
    const QString settingsPath = db::ClientSettings::DefaultPath();
    if (!demo && QFileInfo::exists(settingsPath)) {
        out << "Configurações existentes em " << settingsPath << " mantidas; as senhas deste banco não foram gravadas.\n";
        return 0;
    }
    try {
        db::ClientSettings{target, kDemoUser, userPassword, rolePassword}.Save(settingsPath);
    } catch (const db::EDatabaseError& e) {
        err << "vorta-db create: configurações não gravadas: " << e.Message() << "\n";
        return 1;
    }
    out << "Credenciais do usuário " << kDemoUser << " e do papel " << kRole << " gravadas em " << settingsPath << "\n";
    return 0;
}

} // namespace server
