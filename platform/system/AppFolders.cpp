#include "system/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Copies the whole of `from` into `to` in the kernel, without the bytes passing through the
// app's memory: true once copied, false when the file systems cannot do that here, before
// anything was written, and a failure when a write fails.
Outcome<bool> copyInKernel(QFile& from, QFile& to) {
    const int in = from.handle();
    const int out = to.handle();
    bool copiedAny = false;
    for (;;) {
        const ssize_t n = copy_file_range(in, nullptr, out, nullptr, std::size_t(1) << 30, 0);
        if (n > 0) {
            copiedAny = true;
            continue;
        }
        if (n == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (!copiedAny && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
            return false;
        return Outcome<bool>::failure(
            QStringLiteral("cannot write %1: %2").arg(to.fileName(), qt_error_string(errno)));
    }
}

// Copies through the app's memory. Works on the files' descriptors, as the copy in the kernel
// does: a write that stops short (a full disk) leaves QFile without an error to report, while
// the system's own error number says what happened.
Done copyByChunks(QFile& from, QFile& to) {
    const int in = from.handle();
    const int out = to.handle();
    std::vector<char> chunk(std::size_t(1) << 20);
    for (;;) {
        const ssize_t n = read(in, chunk.data(), chunk.size());
        if (n == 0)
            return {};
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Done::failure(
                QStringLiteral("cannot read %1: %2").arg(from.fileName(), qt_error_string(errno)));
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t written = write(out, chunk.data() + done, static_cast<std::size_t>(n - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return Done::failure(
                    QStringLiteral("cannot write %1: %2").arg(to.fileName(), qt_error_string(errno)));
            done += written;
        }
    }
}

} // namespace

bool AppFolders::existsInStorage(const QString& name) const {
    return QFileInfo::exists(storagePath(name));
}

Done AppFolders::copyToStorage(const QString& name) const {
    QFile source(packagePath(name));
    if (!source.open(QIODevice::ReadOnly))
        return Done::failure(
            QStringLiteral("cannot read %1: %2").arg(source.fileName(), source.errorString()));
    QTemporaryFile part(storagePath(name + QStringLiteral(".XXXXXX.part")));
    if (!part.open())
        return Done::failure(QStringLiteral("cannot write in %1: %2").arg(m_storage, part.errorString()));
    const Outcome<bool> inKernel = copyInKernel(source, part);
    if (!inKernel)
        return Done::failure(inKernel.problem());
    if (!inKernel.value()) {
        if (Done copied = copyByChunks(source, part); !copied)
            return copied;
    }
    part.setAutoRemove(false);
    part.close();
    if (!QFile::rename(part.fileName(), storagePath(name))) {
        QFile::remove(part.fileName());
        return Done::failure(QStringLiteral("cannot install %1 in %2").arg(name, m_storage));
    }
    return {};
}

Done AppFolders::checkPackage(const QStringList& required) const {
    const QFileInfo dir(m_package);
    if (!dir.isDir() || !dir.isReadable())
        return Done::failure(QStringLiteral("the app package folder %1 cannot be read").arg(m_package));
    for (const QString& name : required) {
        const QFileInfo file(packagePath(name));
        if (!file.exists() || !file.isReadable())
            return Done::failure(
                QStringLiteral("the app package folder %1 lacks a readable %2").arg(m_package, name));
    }
    return {};
}

Done AppFolders::prepareStorage() const {
    if (!QDir().mkpath(m_storage))
        return Done::failure(QStringLiteral("the storage folder %1 cannot be created").arg(m_storage));
    QTemporaryFile probe(storagePath(QStringLiteral(".write-test.XXXXXX")));
    if (!probe.open())
        return Done::failure(QStringLiteral("the storage folder %1 cannot be written").arg(m_storage));
    return {};
}

} // namespace platform
