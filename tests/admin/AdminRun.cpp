/*
 * Runs the admin program as a separate process and writes the source folders it reads. Each run
 * gets the environment of the test process with the given settings laid over it, and returns once
 * the process has ended or been killed.
 */
#include "AdminRun.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

AdminRun runAdmin(const QStringList& arguments, const QByteArrayList& environment) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QByteArray& setting : environment) {
        // Split at the first '=', so a value may itself hold one: "A=b=c" sets A to "b=c".
        const qsizetype equals = setting.indexOf('=');
        env.insert(QString::fromLatin1(setting.left(equals)), QString::fromLatin1(setting.mid(equals + 1)));
    }
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QUILLON_ADMIN), arguments);
    AdminRun run;
    // Also false when the program could not be started; the result then keeps its exit code of -1
    // and empty output.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    // A crashed process has no meaningful exit code, so -1 stands for it.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

bool writeSource(const QString& folder, const QJsonArray& speakers, const QJsonArray& sessions) {
    if (!QDir().mkpath(folder))
        return false;
    for (const auto& [name, array] :
         {std::pair{"speakers.json", speakers}, std::pair{"sessions.json", sessions}}) {
        // The file closes at the end of each round, so both are complete on disk before a caller
        // starts the program.
        QFile file(folder + '/' + QLatin1String(name));
        const QByteArray bytes = QJsonDocument(array).toJson();
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}
