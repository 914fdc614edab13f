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
#include <QRandomGenerator>
#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace server {

namespace {

const QString kDemoUser = QStringLiteral("DEMO");
const QString kRole = QStringLiteral("VORTA_USER");
// The users that may see the companies of the books created.
const QStringList kBookUsers{kDemoUser, QStringLiteral("VORTA")};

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
        if (!ok)
            return false;
    }
    size = {values[0], values[1], values[2], values[3]};
    return BenchSizeValid(size);
}

QString BenchUsage()
{
    return QStringLiteral("(FOLHAS de 1 a %1, FILIAIS de 1 a %2, DIAS de 1 a %3, LANCAMENTOS de 1 a %4 por dia,"
                          " no máximo %5 lançamentos ao todo)\n")
        .arg(kBenchMax.leaves).arg(kBenchMax.branches).arg(kBenchMax.days).arg(kBenchMax.entriesPerDay)
        .arg(kBenchMaxEntries);
}

void RemoveDatabaseFiles(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    QFile::remove(path + QStringLiteral("-journal"));
}

// Held on FILE.criando for the whole creation of FILE, so that two creations of one file never
// meet; the holder removes the file before it lets go.
class CreationLock {
public:
    ~CreationLock()
    {
        if (fd_ >= 0) {
            ::unlink(name_.constData());
            ::close(fd_);
        }
    }
    // False when another creation holds it.
    bool Acquire(const QString& path)
    {
        name_ = QFile::encodeName(path);
        for (;;) {
            fd_ = ::open(name_.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd_ < 0)
                throw db::EDatabaseError(QStringLiteral("não foi possível criar %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
            if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
                ::close(fd_);
                fd_ = -1;
                return false;
            }
            // The previous holder may have removed the file between our open and our lock.
            struct stat held {}, named {};
            if (::fstat(fd_, &held) == 0 && ::lstat(name_.constData(), &named) == 0 && held.st_dev == named.st_dev &&
                held.st_ino == named.st_ino)
                return true;
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    QByteArray name_;
    int fd_ = -1;
};

// A new, empty file beside `target` that no other creation uses.
QString UniqueTemporary(const QString& target)
{
    for (;;) {
        const QString name = target + QStringLiteral(".criando-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const int fd = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST)
            throw db::EDatabaseError(QStringLiteral("não foi possível criar %1: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno))));
    }
}

// With --force, the database being replaced is held exclusively until the new one is in place: no
// connection may be working in it (it would go on writing into a file nobody sees any more) nor
// start to while the new one is built.
class ReplacedDatabase {
public:
    ~ReplacedDatabase()
    {
        if (db_)
            sqlite3_close(db_);
    }
    // Empty when held (or not a database at all), else why the file cannot be replaced.
    QString Hold(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        if (::access(name.constData(), W_OK) != 0)
            return QStringLiteral("sem permissão para gravar em %1").arg(path);
        if (sqlite3_open_v2(name.constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return QStringLiteral("não foi possível abrir %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db_)));
        sqlite3_busy_timeout(db_, 1000);
        // Closing after the rename must leave the new file's log alone.
        int persist = 1;
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
        // In WAL mode every open connection holds a shared lock on the file: an exclusive one
        // is had only when there is none.
        const int rc = sqlite3_exec(db_, "PRAGMA locking_mode = EXCLUSIVE; SELECT count(*) FROM sqlite_master", nullptr,
                                    nullptr, nullptr);
        if (rc == SQLITE_OK)
            return {};
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            return QStringLiteral("%1 está em uso por outra conexão; feche-a antes de substituí-lo").arg(path);
        if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) {  // nobody can be working in it
            sqlite3_close(db_);
            db_ = nullptr;
            return {};
        }
        return QStringLiteral("não foi possível abrir %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db_)));
    }

private:
    sqlite3* db_ = nullptr;
};

// Moves the complete file into place; without `replace`, a file that appeared meanwhile is kept.
bool MoveIntoPlace(const QString& from, const QString& to, bool replace)
{
    const QByteArray f = QFile::encodeName(from), t = QFile::encodeName(to);
    if (replace)
        return std::rename(f.constData(), t.constData()) == 0;
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    return ::link(f.constData(), t.constData()) == 0 && ::unlink(f.constData()) == 0;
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
                    err << "vorta-db create: tamanho inválido para --bench: " << args[i] << " " << BenchUsage() << Usage();
                    return 2;
                }
            }
            bench = size;
        } else if (a.startsWith(QLatin1String("--bench="))) {
            BenchSize size;
            if (!ParseBench(a.mid(8), size)) {
                err << "vorta-db create: tamanho inválido para --bench: " << a.mid(8) << " " << BenchUsage() << Usage();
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
    CreationLock lock;
    ReplacedDatabase replaced;
    bool replacing = false;
    QString temp;
    try {
        if (!lock.Acquire(target + QStringLiteral(".criando"))) {
            err << "vorta-db create: outra criação de " << target << " está em andamento\n";
            return 1;
        }
        if (QFileInfo::exists(target) && !force) {
            err << "vorta-db create: " << target << " já existe (use --force para substituí-lo)\n";
            return 1;
        }
        replacing = QFileInfo::exists(target);
        if (replacing) {
            if (const QString why = replaced.Hold(target); !why.isEmpty()) {
                err << "vorta-db create: " << why << "\n";
                return 1;
            }
        }
        // Built beside the target and moved into place only when complete: a failure leaves an
        // existing file as it was.
        temp = UniqueTemporary(target);
    } catch (const std::exception& e) {
        err << "vorta-db create: " << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    const QString userPassword = RandomPassword(20);
    const QString rolePassword = RandomPassword(29);
    try {
        Connection c;
        if (sqlite3_open_v2(temp.toUtf8().constData(), &c.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            sql::Fail(c.db, temp);
        InstallOnConnection(c.db, c.state);
        sql::Exec(c.db, QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -200000;"
                                       " PRAGMA temp_store = MEMORY;"));
        sql::Transaction tx(c.db);
        CreateTables(c.db);
        if (demo)
            FillDemoData(c.db, QDate::currentDate(), kBookUsers);
        else if (bench)
            FillBenchData(c.db, *bench, kBookUsers);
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
    if (replacing) {  // the replaced file's log and shared memory are nobody's now (it is held)
        QFile::remove(target + QStringLiteral("-wal"));
        QFile::remove(target + QStringLiteral("-shm"));
    }
    if (!MoveIntoPlace(temp, target, force)) {
        const int error = errno;
        RemoveDatabaseFiles(temp);
        err << "vorta-db create: não foi possível gravar " << target << ": "
            << (error == EEXIST ? QStringLiteral("o arquivo foi criado por outro programa durante a criação")
                                : QString::fromLocal8Bit(std::strerror(error)))
            << "\n";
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
