#include "GeneratedPackage.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QStringLiteral("%1 %2 failed").arg(program, arguments.join(' '));
    return {};
}

// Copies a folder with everything under it.
bool copyTree(const QString& from, const QString& to) {
    const QDir source(from);
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isDir() ? !copyTree(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

} // namespace

QString makeGeneratedPackage(const QString& generator, const QString& builder, const QString& bundledPackage,
                             int sessions, const QString& dir) {
    const QDir root(dir);
    const QString source = root.filePath(QStringLiteral("source"));
    const QString package = root.filePath(QStringLiteral("package"));
    QString problem = runTool(generator, {QString::number(sessions), source});
    if (problem.isEmpty())
        problem = runTool(builder, {source, package});
    if (!problem.isEmpty())
        return problem;
    // Only the programme differs from the bundled package. The layouts and pictures are copies,
    // not links: the app reads a linked folder measurably slower than a package folder of its own.
    for (const QString& name :
         {QStringLiteral("layouts"), QStringLiteral("pictures"), QStringLiteral("prerendered")}) {
        if (!copyTree(QDir(bundledPackage).filePath(name), QDir(package).filePath(name)))
            return QStringLiteral("cannot copy %1 into %2").arg(name, package);
    }
    return {};
}
