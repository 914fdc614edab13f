// Pieces the benchmarks share: a scratch folder and the process's resident memory figures.
#pragma once

#include <QFile>
#include <QTemporaryDir>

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

} // namespace bench
