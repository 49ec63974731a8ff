#pragma once

#include <QFile>
#include <QStorageInfo>
#include <QString>
#include <QSysInfo>
#include <thread>

// The facts of the machine that the benchmarks' figures depend on, printed beside them: the
// cores that the process may use, the load of the machine (shared with other builds), and the
// file system that holds a benchmark's files.
inline unsigned usableCores() {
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
    return QStringLiteral("machine: %1 cores usable, load %2, %3")
        .arg(usableCores())
        .arg(loadAverages(), QSysInfo::prettyProductName());
}
