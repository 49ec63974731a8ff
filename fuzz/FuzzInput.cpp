/*
 * Writes fuzz inputs to files in one temporary folder that the process shares.
 */
#include "FuzzInput.h"

#include <QFile>
#include <QTemporaryDir>

namespace fuzz {

QString scratchFolder() {
    static const QTemporaryDir folder;
    return folder.path();
}

QString scratchFile(const QString& name, const QByteArray& bytes) {
    QString path = scratchFolder() + '/' + name;
    QFile file(path);
    // Truncating keeps the bytes of a longer earlier input out of this one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("the scratch file %s cannot be written", qPrintable(path));
    file.write(bytes);
    return path;
}

} // namespace fuzz
