// Files written whole or not at all: what the target holds after a commit and after a failure,
// what is left in the folder, which leftovers of earlier runs a new file removes, and how the
// reason of a failed write is said.
#include "common/TestSupport.h"
#include "toolkit/FileErrors.h"
#include "toolkit/PendingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using toolkit::PendingFile;

namespace {

QByteArray Contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

void Write(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

int ModeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QByteArray Data(int size)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char('a' + i % 26);
    return data;
}

} // namespace

TEST(PendingFile, CommitReplacesTheTargetWholeAndKeepsItsPermissions)
{
    testsupport::TempDir dir;
    const QString target = dir.Path(QStringLiteral("saída.txt"));
    Write(target, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    const QByteArray data = Data(3 << 20);  // several pieces: some reach the disk before the commit
    {
        PendingFile file(target);
        ASSERT_TRUE(file.Create()) << std::strerror(file.ErrorNumber());
        EXPECT_EQ(QFileInfo(file.Path()).absolutePath(), QFileInfo(target).absolutePath());
        ASSERT_EQ(file.write(data), data.size());
        EXPECT_EQ(Contents(target), "old");
        ASSERT_TRUE(file.Commit()) << std::strerror(file.ErrorNumber());
    }
    EXPECT_EQ(Contents(target), data);
    EXPECT_EQ(ModeOf(target), 0640);
    EXPECT_EQ(FilesIn(dir.Root()), QStringList({QStringLiteral("saída.txt")}));

    // Through a symbolic link: the file it points to is replaced, the link stays.
    const QString link = dir.Path(QStringLiteral("atalho.txt"));
    ASSERT_TRUE(QFile::link(target, link));
    PendingFile viaLink(link);
    ASSERT_TRUE(viaLink.Create());
    viaLink.write("new");
    ASSERT_TRUE(viaLink.Commit());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Contents(target), "new");
    EXPECT_EQ(ModeOf(target), 0640);
}

TEST(PendingFile, AFailureLeavesTheTargetAsItWasAndNoTemporary)
{
    testsupport::TempDir dir;
    const QString target = dir.Path(QStringLiteral("saida.txt"));
    Write(target, "old");
    const QByteArray data = Data(1 << 20);

    {  // a write refused by the file-size limit, in the middle or at the commit
        const testsupport::FileSizeLimit limit(64 * 1024);
        for (const QByteArray& size : {data, data.left(100 * 1024)}) {
            PendingFile file(target);
            ASSERT_TRUE(file.Create());
            file.write(size);
            EXPECT_FALSE(file.Commit());
            EXPECT_EQ(file.ErrorNumber(), EFBIG);
        }
    }
    EXPECT_EQ(Contents(target), "old");
    EXPECT_EQ(FilesIn(dir.Root()), QStringList({QStringLiteral("saida.txt")}));

    {  // abandoned: something else failed before the commit
        PendingFile file(target);
        ASSERT_TRUE(file.Create());
        file.write(data);
        EXPECT_TRUE(QFileInfo::exists(file.Path()));
    }
    EXPECT_EQ(Contents(target), "old");
    EXPECT_EQ(FilesIn(dir.Root()), QStringList({QStringLiteral("saida.txt")}));

    PendingFile nowhere(dir.Path(QStringLiteral("nao/existe.txt")));
    EXPECT_FALSE(nowhere.Create());
    EXPECT_EQ(nowhere.ErrorNumber(), ENOENT);
}

TEST(PendingFile, LeftoversOfRunsThatDiedAreRemovedAndNothingElse)
{
    testsupport::TempDir dir;
    const std::time_t twoHoursAgo = std::time(nullptr) - 2 * 3600;
    auto make = [&](const char* name, bool old) {
        const QString path = dir.Path(QString::fromUtf8(name));
        Write(path, "left behind");
        if (old) {
            const struct timeval times[2] = {{twoHoursAgo, 0}, {twoHoursAgo, 0}};
            ::utimes(QFile::encodeName(path).constData(), times);
        }
        return path;
    };
    make(".morto.pdf.0badf00d.partial", true);    // removed
    make(".recente.xlsx.12345678.partial", false);  // may be a run in progress
    const QString held = make(".em-uso.tsv.deadbeef.partial", true);
    make(".maiusculas.tsv.DEADBEEF.partial", true);  // not a name of ours
    make("visivel.tsv.0badf00d.partial", true);
    make(".curto.tsv.0badf00.partial", true);
    make("outro.txt", true);
    ASSERT_TRUE(QDir(dir.Root()).mkdir(QStringLiteral(".pasta.0badf00d.partial")));
    if (::geteuid() == 0) {  // another user's leftover is not ours to remove
        const QString foreign = make(".alheio.pdf.0badf00d.partial", false);
        ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
        const struct timeval times[2] = {{twoHoursAgo, 0}, {twoHoursAgo, 0}};
        ::utimes(QFile::encodeName(foreign).constData(), times);
    }
    // A writer of the same form that is still at it holds its lock, however old its data.
    const int lock = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    QStringList expected = FilesIn(dir.Root());
    expected.removeAll(QStringLiteral(".morto.pdf.0badf00d.partial"));
    PendingFile file(dir.Path(QStringLiteral("novo.pdf")));
    ASSERT_TRUE(file.Create());
    const QString mine = QFileInfo(file.Path()).fileName();
    EXPECT_TRUE(mine.startsWith(QStringLiteral(".novo.pdf.")) && mine.endsWith(QStringLiteral(".partial"))) << mine.toStdString();
    QStringList after = FilesIn(dir.Root());
    after.removeAll(mine);
    EXPECT_EQ(after, expected);

    // Once its writer is gone, the old one goes too; the new one, in progress, stays.
    ::close(lock);
    EXPECT_EQ(PendingFile::RemoveStale(dir.Root()), 1);
    EXPECT_FALSE(QFileInfo::exists(held));
    EXPECT_TRUE(QFileInfo::exists(file.Path()));
}

TEST(FileErrors, ReasonsSayWhatRefusedTheData)
{
    const toolkit::FileErrorTexts texts;
    EXPECT_EQ(toolkit::FileErrorReason(ENOSPC, texts), texts.diskFull);
    EXPECT_EQ(toolkit::FileErrorReason(EDQUOT, texts), texts.quotaExceeded);
    EXPECT_EQ(toolkit::FileErrorReason(EACCES, texts), QString::fromLocal8Bit(std::strerror(EACCES)));
    {
        const testsupport::FileSizeLimit limit(4096);
        EXPECT_EQ(toolkit::FileErrorReason(EFBIG, texts), texts.sizeLimit.arg(4096));
    }
    struct rlimit now {};
    ::getrlimit(RLIMIT_FSIZE, &now);
    if (now.rlim_cur == RLIM_INFINITY)
        EXPECT_EQ(toolkit::FileErrorReason(EFBIG, texts), texts.tooLarge);
}
