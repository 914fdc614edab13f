// Small helpers shared by the tests.
#pragma once

#include "toolkit/FormatSettings.h"

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace testsupport {

// A fresh folder that disappears with the object.
class TempDir {
public:
    TempDir() { dir_.setAutoRemove(true); }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QString Root() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

// Environment variables changed for the life of the object; each is put back as it was (unset
// when it was unset).
class EnvironmentGuard {
public:
    EnvironmentGuard() = default;
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;
    ~EnvironmentGuard()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                qputenv(it->first.constData(), *it->second);
            else
                qunsetenv(it->first.constData());
        }
    }

    // A null value unsets the variable.
    void Set(const char* name, const char* value)
    {
        saved_.emplace_back(QByteArray(name), qEnvironmentVariableIsSet(name)
                                                  ? std::optional<QByteArray>(qgetenv(name))
                                                  : std::nullopt);
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }

private:
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};

// The process-wide format settings replaced for the life of the object (or only saved, for the
// test to change), and restored after.
class FormatSettingsGuard {
public:
    FormatSettingsGuard() : saved_(toolkit::DefaultFormatSettings()) {}
    explicit FormatSettingsGuard(const toolkit::FormatSettings& settings)
        : saved_(toolkit::DefaultFormatSettings())
    {
        toolkit::DefaultFormatSettings() = settings;
    }
    FormatSettingsGuard(const FormatSettingsGuard&) = delete;
    FormatSettingsGuard& operator=(const FormatSettingsGuard&) = delete;
    ~FormatSettingsGuard() { toolkit::DefaultFormatSettings() = saved_; }

private:
    toolkit::FormatSettings saved_;
};

// Writes past `bytes` fail with EFBIG while the object lives, as under `ulimit -f` in a program
// that ignores the limit's signal.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved_;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit saved_ {};
    void (*previous_)(int) = nullptr;
};

// What a program the test started said, and how it ended (-1: it crashed or was killed).
struct ProcessResult {
    int status = -1;
    QByteArray out;
    QString err;
};

// Waits for a started program to end (within `timeoutMs`, else it is killed) and takes what it said.
inline ProcessResult FinishProcess(QProcess& process, int timeoutMs = 120000)
{
    ProcessResult r;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = process.readAllStandardOutput();
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

} // namespace testsupport
