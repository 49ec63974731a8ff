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
    // Only the programme differs from the bundled package; the layouts and pictures are shared.
    for (const QString& name :
         {QStringLiteral("layouts"), QStringLiteral("pictures"), QStringLiteral("prerendered")}) {
        if (!QFile::link(QDir(bundledPackage).filePath(name), QDir(package).filePath(name)))
            return QStringLiteral("cannot link %1 into %2").arg(name, package);
    }
    return {};
}
