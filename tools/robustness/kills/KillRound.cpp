/*
 * Runs the app once with a script on its standard input, kills it at a given moment if it is still
 * running, and gathers what its output confirmed. Output is cut into lines as it arrives, and a
 * single parser adds what each confirms to the result. The folder copy gives a run its own storage
 * to change.
 */
#include "KillRound.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// Text that is not a JSON object parses to an empty one and stops at the counts test. Favourites
// add up, repeats included, while a later badge number replaces an earlier one.
void readConfirmations(const QByteArray& line, RoundResult& result) {
    const QJsonObject state = QJsonDocument::fromJson(line).object();
    if (!state.contains("counts"))
        return;
    const QJsonObject session = state.value("currentSession").toObject();
    if (state.value("screenID").toString() == QLatin1String("sessionDetails") &&
        session.value("favorite").toBool())
        result.favourites << session.value("sessionID").toInt();
    if (state.value("attendeeID").isDouble())
        result.badge = state.value("attendeeID").toInt();
}

} // namespace

RoundResult runRound(const Round& round, qint64 killAfterMs) {
    RoundResult result;
    QStringList arguments{
        "--script",  "-",           "--network", round.network, "--now", "2012-04-16T09:30:00",
        "--storage", round.storage, "--package", round.package};
    if (!round.settings.isEmpty())
        arguments << "--settings" << round.settings;
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(round.app, arguments);
    if (!process.waitForStarted(10000)) {
        result.errors = process.errorString();
        return result;
    }
    process.write(round.script.toUtf8());
    process.closeWriteChannel();
    QByteArray pending;
    // A negative delay still has a ceiling of 120 s, after which the app is killed and ended stays
    // false.
    const qint64 limit = killAfterMs < 0 ? 120000 : killAfterMs;
    while (process.state() != QProcess::NotRunning && clock.elapsed() < limit) {
        // Short waits keep the kill near its moment: with a limit of 130 ms and 100 ms gone, this
        // waits at most 30 ms.
        process.waitForReadyRead(
            static_cast<int>(std::max<qint64>(1, std::min<qint64>(limit - clock.elapsed(), 50))));
        pending += process.readAllStandardOutput();
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            readConfirmations(pending.left(end), result);
            pending.remove(0, end + 1);
        }
    }
    result.ended = process.state() == QProcess::NotRunning;
    result.elapsedMs = clock.elapsed();
    if (!result.ended)
        process.kill();
    process.waitForFinished();
    // What the app printed before it ended or was killed: a line it finished printing counts.
    pending += process.readAllStandardOutput();
    // A line cut off after a nested object can also end in a brace, but it does not parse and so
    // confirms nothing.
    for (const QByteArray& line : pending.split('\n')) {
        if (line.endsWith('}'))
            readConfirmations(line, result);
    }
    result.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

bool copyFolder(const QString& from, const QString& to) {
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QString& file : source.entryList(QDir::Files | QDir::Hidden)) {
        // QFile::copy does not overwrite, so an older file of that name must go first.
        QFile::remove(to + '/' + file);
        if (!QFile::copy(source.filePath(file), to + '/' + file))
            return false;
    }
    return true;
}
