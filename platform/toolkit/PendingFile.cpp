#include "toolkit/PendingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace toolkit {

namespace {

constexpr qsizetype kPiece = 256 * 1024;
// Room for the name's decoration within the 255 bytes a name may have.
constexpr qsizetype kLongestStem = 200;

QString Stem(QString name)
{
    while (QFile::encodeName(name).size() > kLongestStem) {
        name.chop(1);
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
    }
    return name;
}

const QLatin1String kSuffix(".partial");

bool IsTemporaryName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.[0-9a-f]{8}\\.partial$"));
    return pattern.match(name).hasMatch();
}

// Removes `path` when it is a stale temporary; the name is known to have the right form.
bool RemoveIfStale(const QByteArray& path, std::chrono::seconds unusedFor)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid()
        && std::time(nullptr) - held.st_mtime >= unusedFor.count()) {
        // A writer holds its lock until it is done; where locks are not kept, the age decides.
        const bool unheld = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
        // Still the file that was examined, not one put under the name since.
        if (unheld && ::lstat(path.constData(), &named) == 0 && named.st_dev == held.st_dev
            && named.st_ino == held.st_ino)
            removed = ::unlink(path.constData()) == 0;
    }
    ::close(fd);
    return removed;
}

} // namespace

PendingFile::PendingFile(const QString& target)
{
    const QFileInfo info(target);
    const QString destination = info.isSymLink() ? info.canonicalFilePath() : QString();
    target_ = destination.isEmpty() ? info.absoluteFilePath() : destination;
}

PendingFile::~PendingFile()
{
    if (fd_ >= 0) {
        if (!committed_)
            ::unlink(QFile::encodeName(path_).constData());  // while still locked
        ::close(fd_);
    }
}

QString PendingFile::NameBeside(const QString& target)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + Stem(info.fileName()) + QLatin1Char('.')
           + QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')) + kSuffix;
}

int PendingFile::RemoveStale(const QString& folder, std::chrono::seconds unusedFor)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral(".*") + kSuffix},
                                            QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    int removed = 0;
    for (const QString& name : names)
        if (IsTemporaryName(name) && RemoveIfStale(QFile::encodeName(dir.filePath(name)), unusedFor))
            ++removed;
    return removed;
}

bool PendingFile::Create()
{
    RemoveStale(QFileInfo(target_).absolutePath());
    for (;;) {
        const QString name = NameBeside(target_);
        fd_ = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            path_ = name;
            break;
        }
        if (errno != EEXIST)
            return Fail(errno);
    }
    ::flock(fd_, LOCK_EX | LOCK_NB);  // a file system without locks leaves the age alone to judge
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool PendingFile::Fail(int error)
{
    if (error_ == 0)
        error_ = error;
    return false;
}

qint64 PendingFile::writeData(const char* data, qint64 size)
{
    if (error_ != 0 || fd_ < 0)
        return -1;
    held_.append(data, size);
    if (held_.size() >= kPiece && !WriteHeld())
        return -1;
    return size;
}

bool PendingFile::WriteHeld()
{
    const char* data = held_.constData();
    qsizetype left = held_.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            held_.clear();
            return Fail(errno);
        }
        // A short write is retried: the next attempt says why the rest does not fit.
        data += written;
        left -= written;
    }
    held_.clear();
    return true;
}

bool PendingFile::Commit()
{
    if (fd_ < 0 || committed_)
        return Fail(EBADF);
    const QByteArray temporary = QFile::encodeName(path_);
    const QByteArray target = QFile::encodeName(target_);
    struct stat old {};
    // Some file systems tell of a full disk only when the data is flushed.
    if (error_ == 0 && WriteHeld() && ::fsync(fd_) != 0)
        Fail(errno);
    if (error_ == 0 && ::stat(target.constData(), &old) == 0 && ::fchmod(fd_, old.st_mode & 07777) != 0)
        Fail(errno);
    if (error_ == 0 && std::rename(temporary.constData(), target.constData()) != 0)
        Fail(errno);
    QIODevice::close();
    if (error_ != 0) {
        ::unlink(temporary.constData());
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    committed_ = true;
    ::close(fd_);
    fd_ = -1;
    return true;
}

} // namespace toolkit
