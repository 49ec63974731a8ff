#pragma once

#include <QFile>
#include <QStorageInfo>
#include <QString>
#include <QSysInfo>
#include <sched.h>
#include <thread>

// The facts of the machine that the benchmarks' figures depend on, printed beside them: the
// cores that the process may use, the load of the machine (shared with other builds), and the
// file system that holds a benchmark's files.
inline unsigned usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
}

// The 1, 5 and 15 minute load averages as the system reports them.
inline QString loadAverages() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    const QList<QByteArray> words = f.readAll().split(' ');
    return words.size() >= 3 ? QString::fromLatin1(words[0] + ' ' + words[1] + ' ' + words[2])
                             : QStringLiteral("unknown");
}

inline QString fileSystemOf(const QString& path) {
    const QStorageInfo storage(path);
    return QStringLiteral("%1 (%2)").arg(QString::fromLatin1(storage.fileSystemType()), storage.rootPath());
}

inline QString machineLine() {
    return QStringLiteral("machine: %1 of %2 cores usable, load %3, %4")
        .arg(usableCores())
        .arg(std::thread::hardware_concurrency())
        .arg(loadAverages(), QSysInfo::prettyProductName());
}
