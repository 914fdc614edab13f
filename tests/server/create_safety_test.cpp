// `vorta-db create` and `vorta-db sql` with what users and machines get wrong: two creations of
// one file, replacing a database in use or not the user's own, sizes out of range, file names
// that are not what they seem.
#include "ServerDb.h"


#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

using servertest::RunCreate;
using servertest::ServerDb;

namespace {

struct Outcome {
    int status = -1;  // exit status, or 128 + signal
    std::string err;
};

// Starts vorta-db with the arguments as raw bytes, in `dir`, optionally as another user and with
// a file-size limit (bytes; the limit's signal left as it is by default: the end of the program).
pid_t Start(const std::vector<std::string>& args, const std::string& dir, int* errPipe, uid_t user = 0,
            rlim_t fileSizeLimit = RLIM_INFINITY)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 2);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::close(fds[0]);
        if (!dir.empty() && ::chdir(dir.c_str()) != 0)
            ::_exit(126);
        if (user != 0 && (::setgid(user) != 0 || ::setuid(user) != 0))
            ::_exit(126);
        if (fileSizeLimit != RLIM_INFINITY) {
            std::signal(SIGXFSZ, SIG_DFL);
            const struct rlimit limit {fileSizeLimit, fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(126);
        }
        std::vector<char*> argv{const_cast<char*>(VORTA_DB)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(VORTA_DB, argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    *errPipe = fds[0];
    return pid;
}

Outcome Finish(pid_t pid, int errPipe)
{
    Outcome run;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(errPipe, buffer, sizeof buffer)) > 0)
        run.err.append(buffer, size_t(n));
    ::close(errPipe);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

Outcome VortaDb(const std::vector<std::string>& args, const std::string& dir = {}, uid_t user = 0,
                rlim_t fileSizeLimit = RLIM_INFINITY)
{
    int errPipe = -1;
    const pid_t pid = Start(args, dir, &errPipe, user, fileSizeLimit);
    return Finish(pid, errPipe);
}

QString EntryCount(const QString& path)
{
    ServerDb db(path, false);
    return db.Text(QStringLiteral("SELECT count(*) FROM \"VORTA_FIS.LANCAMENTO_CONTABIL\""));
}

class CreateSafety : public ::testing::Test {
protected:
    // vorta-db, run as a process, finds the settings through the environment.
    void SetUp() override { env_.Set("VORTA_SETTINGS", SettingsPath().toUtf8().constData()); }
    QString SettingsPath() const { return dir_.Path(QStringLiteral("s.ini")); }
    std::string Path(const char* name) const { return dir_.Path(QString::fromUtf8(name)).toStdString(); }
    testsupport::TempDir dir_;
    testsupport::EnvironmentGuard env_;
};

} // namespace

// While one creation runs, a second one of the same file is refused; the first puts its own
// complete file in place and leaves nothing of its work beside it.
TEST_F(CreateSafety, SecondCreationOfTheSameFileIsRefusedWhileTheFirstRuns)
{
    const std::string target = Path("b.db");
    int errPipe = -1;
    const pid_t first = Start({"create", target, "--bench", "300,3,400,200"}, {}, &errPipe);
    QElapsedTimer clock;
    clock.start();
    const QDir dir(dir_.Root());
    while (dir.entryList({QStringLiteral("b.db.criando*")}, QDir::Files).isEmpty() && clock.elapsed() < 60000)
        QThread::msleep(5);
    ASSERT_FALSE(dir.entryList({QStringLiteral("b.db.criando*")}, QDir::Files).isEmpty());
    for (const char* force : {"", "--force"}) {
        std::vector<std::string> args{"create", target, "--bench", "30,1,2,1"};
        if (*force)
            args.push_back(force);
        const Outcome second = VortaDb(args);
        EXPECT_EQ(second.status, 1) << second.err;
        EXPECT_NE(second.err.find("em andamento"), std::string::npos) << second.err;
    }
    const Outcome run = Finish(first, errPipe);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(EntryCount(dir_.Path(QStringLiteral("b.db"))), QStringLiteral("80000"));
    EXPECT_EQ(dir.entryList(QDir::Files), QStringList({QStringLiteral("b.db"), QStringLiteral("s.ini")}));
}

// A connection still working in the database keeps it: --force is refused and its data stays.
TEST_F(CreateSafety, ForceRefusesADatabaseInUse)
{
    const QString path = dir_.Path(QStringLiteral("b.db"));
    QString output;
    ASSERT_EQ(RunCreate({QStringLiteral("create"), path, QStringLiteral("--bench"), QStringLiteral("30,1,4,5")}, SettingsPath(), &output), 0)
        << output.toStdString();
    const QString items = QStringLiteral("SELECT count(*) FROM \"VORTA_FIS.ITEM_LANCAMENTO_CONTABIL\"");
    const QString deleteTwo = QStringLiteral("DELETE FROM \"VORTA_FIS.ITEM_LANCAMENTO_CONTABIL\" WHERE rowid IN"
                                             " (SELECT rowid FROM \"VORTA_FIS.ITEM_LANCAMENTO_CONTABIL\" LIMIT 2)");
    int before = 0;
    {
        ServerDb connection(path, false);
        before = connection.Text(items).toInt();
        connection.Exec(deleteTwo);
        EXPECT_EQ(RunCreate({QStringLiteral("create"), path, QStringLiteral("--force")}, SettingsPath(), &output), 1);
        EXPECT_TRUE(output.contains(QStringLiteral("em uso"))) << output.toStdString();
        const Outcome other = VortaDb({"create", path.toStdString(), "--force"});
        EXPECT_EQ(other.status, 1) << other.err;
        EXPECT_NE(other.err.find("em uso"), std::string::npos) << other.err;
        // The connection goes on in the same file.
        connection.Exec(deleteTwo);
    }
    {
        ServerDb db(path, false);
        EXPECT_EQ(db.Text(items).toInt(), before - 4);
    }
    // Once it is closed, the file is replaced.
    ASSERT_EQ(RunCreate({QStringLiteral("create"), path, QStringLiteral("--force")}, SettingsPath(), &output), 0) << output.toStdString();
    EXPECT_EQ(EntryCount(path), QStringLiteral("0"));
}

// A file the user may not write is not replaced, even in a folder where the user may create files.
TEST_F(CreateSafety, ForceNeverReplacesAFileTheUserCannotWrite)
{
    const QString path = dir_.Path(QStringLiteral("b.db"));
    QString output;
    ASSERT_EQ(RunCreate({QStringLiteral("create"), path, QStringLiteral("--bench"), QStringLiteral("30,1,4,5")}, SettingsPath(), &output), 0)
        << output.toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.Root()).constData(), 0777), 0);
    const uid_t nobody = ::geteuid() == 0 ? 65534 : 0;  // root may write anything
    const Outcome run = VortaDb({"create", path.toStdString(), "--force"}, {}, nobody);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("sem permissão"), std::string::npos) << run.err;
    EXPECT_EQ(EntryCount(path), QStringLiteral("20"));
}

namespace {

int ModeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

// The database holds the books and the users' password hashes: only its owner reads it, and its
// log and shared memory as SQLite makes them; what the owner widened survives a replacement.
TEST_F(CreateSafety, TheDatabaseIsItsOwnersAlone)
{
    const QString path = dir_.Path(QStringLiteral("b.db"));
    const QStringList create{QStringLiteral("create"), path, QStringLiteral("--bench"), QStringLiteral("30,1,4,5")};
    QString output;
    ASSERT_EQ(RunCreate(create, SettingsPath(), &output), 0) << output.toStdString();
    EXPECT_EQ(ModeOf(path), 0600);
    {
        ServerDb connection(path, false);
        connection.Exec(QStringLiteral("DELETE FROM \"VORTA_FIS.ITEM_LANCAMENTO_CONTABIL\""));
        EXPECT_EQ(ModeOf(path + QStringLiteral("-wal")), 0600);
        EXPECT_EQ(ModeOf(path + QStringLiteral("-shm")), 0600);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_EQ(RunCreate(create + QStringList{QStringLiteral("--force")}, SettingsPath(), &output), 0) << output.toStdString();
    EXPECT_EQ(ModeOf(path), 0640);
}

// A file-size limit (ulimit -f) stops a creation: said with the file and the reason, not ended
// by the limit's signal, nothing of it left; what creations of the file that died left is removed.
TEST_F(CreateSafety, AFileSizeLimitIsReportedAndNothingIsLeft)
{
    const QDir dir(dir_.Root());
    for (const char* left : {"b.db.criando", "b.db.criando-0badf00d", "b.db.criando-0badf00d-wal", "c.db.criando-12345678"})
        QFile(dir.filePath(QString::fromUtf8(left))).open(QIODevice::WriteOnly);
    const Outcome run = VortaDb({"create", Path("b.db"), "--bench", "30,1,4,5"}, {}, 0, 64 * 1024);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("não foi possível criar " + Path("b.db") + ": "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(std::strerror(EFBIG)), std::string::npos) << run.err;
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("c.db.criando-12345678")}));
}

// Sizes out of range are refused with the ranges, before anything is built.
TEST_F(CreateSafety, BenchSizesOutOfRangeAreRefused)
{
    const QString path = dir_.Path(QStringLiteral("b.db"));
    for (const char* size : {"2147483647,1,1,1", "1,2147483647,1,1", "1,1,2147483647,1", "1,1,1,2147483647",
                             "1,1,36500,1000000", "10,1,1,99999999999", "0,1,1,1", "1,1,-5,1", "1,1,1,x"}) {
        SCOPED_TRACE(size);
        QString output;
        EXPECT_EQ(RunCreate({QStringLiteral("create"), path, QStringLiteral("--bench"), QString::fromLatin1(size)}, SettingsPath(), &output), 2);
        EXPECT_TRUE(output.contains(QStringLiteral("FOLHAS de 1 a 1000000"))) << output.toStdString();
        EXPECT_FALSE(QFile::exists(path));
    }
}

// A file name that is not UTF-8 is refused rather than turned into another name; a name that
// starts with "file:" names a file, and the options after it do not apply.
TEST_F(CreateSafety, FileNamesAreTakenAsTheyAre)
{
    const std::string root = dir_.Root().toStdString();
    const Outcome bad = VortaDb({"sql", "bad\xff.db", "select 1 from dual"}, root);
    EXPECT_EQ(bad.status, 1) << bad.err;
    EXPECT_NE(bad.err.find("UTF-8"), std::string::npos) << bad.err;
    EXPECT_EQ(QDir(dir_.Root()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());

    for (const char* name : {"file:a.db?mode=ro", "file:b.db?nolock=1&immutable=1"}) {
        SCOPED_TRACE(name);
        const Outcome run = VortaDb({"sql", name, "create table t (a number)"}, root);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(QFile::exists(dir_.Path(QString::fromUtf8(name))));
    }
    EXPECT_FALSE(QFile::exists(dir_.Path(QStringLiteral("a.db"))));
    EXPECT_FALSE(QFile::exists(dir_.Path(QStringLiteral("b.db"))));
}

// Run from a script: a command that works says nothing on standard error; one that does not says
// why in the program's own words.
TEST_F(CreateSafety, SpeaksOnlyWhenSomethingIsWrong)
{
    const std::string db = Path("quieto.db");
    for (const std::vector<std::string>& works : std::vector<std::vector<std::string>>{
             {"create", db}, {"sql", db, "select 1 from dual"}, {"sql", "--types", db, "select :a a from dual", "a=x"}}) {
        const Outcome run = VortaDb(works);
        EXPECT_EQ(run.status, 0) << works[0];
        EXPECT_EQ(run.err, "") << works[0];
    }
    const struct {
        std::vector<std::string> args;
        const char* says;
    } wrong[] = {
        {{}, "Uso:\n  vorta-db sql"},
        {{"sql", db}, "Uso:"},
        {{"sql", db, "select 1 from dual", "sem-igual"}, "vorta-db: o parâmetro deve ter a forma NOME=VALOR: sem-igual\n"},
        {{"apaga", db}, "vorta-db: comando desconhecido 'apaga'\n"},
        {{"sql", "--engine", "oracle", db, "select 1 from dual"}, "Uso:"},
    };
    for (const auto& w : wrong) {
        const Outcome run = VortaDb(w.args);
        EXPECT_EQ(run.status, 1) << w.says;
        EXPECT_EQ(run.err.rfind(w.says, 0), 0u) << run.err;
    }
}
