// Pieces the benchmarks share: a scratch folder, the process's resident memory figures, the
// default benchmark database and the trial balance statement as the module sends it.
#pragma once

#include "server/CreateCommand.h"
#include "sql/BalanceteSql.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <stdexcept>

namespace bench {

inline QTemporaryDir& Scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// A figure of /proc/self/status in KiB ("VmRSS:", "VmHWM:"); -1 when unreadable.
inline long StatusKb(const char* key)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Resets the peak (VmHWM) to the current resident size.
inline void ResetPeak()
{
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// VORTA_BENCH_DB when it names an existing file; otherwise the benchmark data of the default size
// created into the temporary folder (timed; about a minute), replacing what is there.
inline QString DatabasePath()
{
    const QString given = qEnvironmentVariable("VORTA_BENCH_DB");
    if (!given.isEmpty() && QFileInfo::exists(given))
        return given;
    const QString path = QDir::temp().filePath(QStringLiteral("vorta-bench-server.db"));
    server::CreateRequest request;
    request.file = path;
    request.bench = server::BenchSize{2000, 10, 1095, 200};
    request.force = true;
    const server::CreatedDatabase created = server::CreateDatabase(request);  // throws on failure
    std::fprintf(stderr, "vorta-db create --bench 2000,10,1095,200: %.1f s\n", double(created.milliseconds) / 1000.0);
    return path;
}

// The trial balance report statement as the module sends it (its lines, each followed by a line
// break).
inline QString TrialBalanceStatement()
{
    QString text;
    for (const QString& line : balancete_sql::Relatorio())
        text += line + QLatin1Char('\n');
    return text;
}

} // namespace bench
