#include "server/CreateCommand.h"

#include "server/BenchData.h"
#include "server/Credentials.h"
#include "server/DataWriter.h"
#include "server/DemoData.h"
#include "server/Roles.h"
#include "server/Schema.h"
#include "server/Sql.h"

#include "db/sqlite/SqliteDriver.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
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

// The page cache of a creation, which bounds its memory whatever the size of the books.
constexpr int kCreationCacheKiB = 64000;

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

// A new, empty file beside `target` that no other creation uses. The books and the users'
// password hashes are the owner's alone: the file is made readable by nobody else, and SQLite
// gives its log and shared-memory files the same permissions. The owner may widen them.
QString UniqueTemporary(const QString& target)
{
    for (;;) {
        const QString name = target + QStringLiteral(".criando-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const int fd = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST)
            throw db::EDatabaseError(QStringLiteral("não foi possível criar %1: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno))));
    }
}

// What creations of `target` that died left behind (a killed process, a file-size limit): the
// caller holds the creation lock, so none of them is in progress.
void RemoveLeftovers(const QString& target)
{
    const QFileInfo info(target);
    const QRegularExpression pattern(QStringLiteral("^%1\\.criando-[0-9a-f]{8}(-wal|-shm|-journal)?$")
                                         .arg(QRegularExpression::escape(info.fileName())));
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList({info.fileName() + QStringLiteral(".criando-*")}, QDir::Files | QDir::Hidden))
        if (pattern.match(name).hasMatch())
            QFile::remove(folder.filePath(name));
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

// The file's steps: the schema in SQLite's own SQL, the books through prepared statements, the
// routines are the library's own (nothing to create), the user's and the role's hashes in the file.
class FileTarget final : public BuildTarget {
public:
    explicit FileTarget(sqlite3* db) : db_(db) {}
    void CreateTables() override { server::CreateTables(db_); }
    std::unique_ptr<BookWriter> Books() override { return std::make_unique<DataWriter>(db_); }
    void RebuildBalances() override { server::RebuildBalances(db_); }
    void CreateIndexes() override { server::CreateIndexes(db_); }
    void StorePasswords(const CreatedDatabase& created) override
    {
        SetUserPassword(db_, created.user, created.userPassword);
        SetRolePassword(db_, created.role, created.rolePassword);
    }

private:
    sqlite3* db_;
};

} // namespace

void CheckContents(const Contents& contents)
{
    if (contents.demo && contents.bench)
        throw db::EDatabaseError(QStringLiteral("um banco é criado com os dados de demonstração ou com os de benchmark, não com ambos"));
    if (contents.bench && !BenchSizeValid(*contents.bench))
        throw db::EDatabaseError(QStringLiteral("tamanho inválido para os dados de benchmark"));
}

CreatedDatabase NewCredentials(const QString& where)
{
    return CreatedDatabase{where, kDemoUser, kApplicationRole, RandomPassword(20), RandomPassword(29), 0, {}};
}

void BuildDatabase(BuildTarget& target, const Contents& contents, const QString& demoUser)
{
    target.CreateTables();
    {
        const std::unique_ptr<BookWriter> books = target.Books();
        if (contents.demo)
            FillDemoData(*books, QDate::currentDate(), BookUsers(demoUser));
        else if (contents.bench)
            FillBenchData(*books, *contents.bench, BookUsers(demoUser));
        books->Flush();
    }
    target.RebuildBalances();  // also creates the triggers
    target.CreateIndexes();
    target.CreateRoutines();
}

CreatedDatabase CreateDatabase(const CreateRequest& request)
{
    CheckContents(request);
    const QString target = QFileInfo(request.file).absoluteFilePath();
    CreationLock lock;
    ReplacedDatabase replaced;
    if (!lock.Acquire(target + QStringLiteral(".criando")))
        throw db::EDatabaseError(QStringLiteral("outra criação de %1 está em andamento").arg(target));
    RemoveLeftovers(target);
    if (QFileInfo::exists(target) && !request.force)
        throw DatabaseExists(QStringLiteral("%1 já existe").arg(target));
    const bool replacing = QFileInfo::exists(target);
    if (replacing) {
        if (const QString why = replaced.Hold(target); !why.isEmpty())
            throw db::EDatabaseError(why);
    }
    // Built beside the target and moved into place only when complete: a failure leaves an
    // existing file as it was.
    const QString temp = UniqueTemporary(target);
    QElapsedTimer clock;
    clock.start();
    CreatedDatabase created = NewCredentials(target);
    try {
        const auto connection = db::sqlite::Open(temp);
        sqlite3* db = connection->Native();
        // The sorts of the balances and the indexes spill to temporary files: kept in memory, they
        // would grow with the books (several times the journal's size at the largest).
        db::sqlite::RunNative(db, QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -%1;"
                                     " PRAGMA temp_store = FILE;").arg(kCreationCacheKiB));
        sql::Transaction tx(db);
        FileTarget file(db);
        BuildDatabase(file, request, created.user);
        file.StorePasswords(created);
        tx.Commit();
        db::sqlite::RunNative(db, QStringLiteral("ANALYZE; PRAGMA journal_mode = WAL;"));
    } catch (const db::EDatabaseError& e) {
        RemoveDatabaseFiles(temp);
        throw db::EDatabaseError(QStringLiteral("não foi possível criar %1: %2").arg(target, e.Message()));
    } catch (...) {
        RemoveDatabaseFiles(temp);
        throw;
    }
    if (replacing) {
        // The new database keeps the permissions the owner gave the one it replaces. The replaced
        // file's log and shared memory are nobody's now (it is held).
        struct stat old {};
        if (::stat(QFile::encodeName(target).constData(), &old) == 0)
            ::chmod(QFile::encodeName(temp).constData(), old.st_mode & 07777);
        QFile::remove(target + QStringLiteral("-wal"));
        QFile::remove(target + QStringLiteral("-shm"));
    }
    if (!MoveIntoPlace(temp, target, request.force)) {
        const int error = errno;
        RemoveDatabaseFiles(temp);
        throw db::EDatabaseError(QStringLiteral("não foi possível gravar %1: %2")
                                     .arg(target, error == EEXIST ? QStringLiteral("o arquivo foi criado por outro programa durante a criação")
                                                                  : QString::fromLocal8Bit(std::strerror(error))));
    }
    created.milliseconds = clock.elapsed();
    return created;
}

} // namespace server
