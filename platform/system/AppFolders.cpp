#include "system/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace platform {

bool AppFolders::existsInStorage(const QString& name) const {
    return QFileInfo::exists(storagePath(name));
}

QString AppFolders::copyToStorage(const QString& name) const {
    QFile source(packagePath(name));
    if (!source.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1: %2").arg(source.fileName(), source.errorString());
    QTemporaryFile part(storagePath(name + QStringLiteral(".XXXXXX.part")));
    if (!part.open())
        return QStringLiteral("cannot write in %1: %2").arg(m_storage, part.errorString());
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() && source.error() != QFile::NoError)
            return QStringLiteral("cannot read %1: %2").arg(source.fileName(), source.errorString());
        if (part.write(chunk) != chunk.size())
            return QStringLiteral("cannot write %1: %2").arg(part.fileName(), part.errorString());
    }
    if (!part.flush())
        return QStringLiteral("cannot write %1: %2").arg(part.fileName(), part.errorString());
    part.setAutoRemove(false);
    part.close();
    if (!QFile::rename(part.fileName(), storagePath(name))) {
        QFile::remove(part.fileName());
        return QStringLiteral("cannot install %1 in %2").arg(name, m_storage);
    }
    return {};
}

QString AppFolders::checkPackage(const QStringList& required) const {
    const QFileInfo dir(m_package);
    if (!dir.isDir() || !dir.isReadable())
        return QStringLiteral("the app package folder %1 cannot be read").arg(m_package);
    for (const QString& name : required) {
        const QFileInfo file(packagePath(name));
        if (!file.exists() || !file.isReadable())
            return QStringLiteral("the app package folder %1 lacks a readable %2").arg(m_package, name);
    }
    return {};
}

QString AppFolders::prepareStorage() const {
    if (!QDir().mkpath(m_storage))
        return QStringLiteral("the storage folder %1 cannot be created").arg(m_storage);
    QTemporaryFile probe(storagePath(QStringLiteral(".write-test.XXXXXX")));
    if (!probe.open())
        return QStringLiteral("the storage folder %1 cannot be written").arg(m_storage);
    return {};
}

} // namespace platform
