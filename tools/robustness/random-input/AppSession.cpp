/*
 * Runs one script through the app in a child process and condenses what it printed and how it
 * ended into one SessionOutcome. The storage folder is prepared first, then the whole script goes
 * to standard input, and the output is read after the process has ended. The checks follow in a
 * fixed order: time limit, printed lines, exit status, standard error. A later check sets a fault
 * only while none is recorded, so the order decides which one is reported.
 */
#include "AppSession.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

// The screen table of the app: each screen's label in a dump and the identifier it makes
// current (or keeps). The start-up screen has no label.
const QSet<QString> kLabels{"main",    "about",   "sponsors",    "schedule",  "speakers",  "map",
                            "liveMap", "details", "speakerBio",  "favorites", "staticMap", "survey",
                            "search",  "now",     "restaurants", "changes",   "reminders"};
// Lookups are case-sensitive and the two sets differ: the label "staticMap" stands beside the
// identifier "staticmap", so a new screen needs its entry in both spellings.
const QSet<QString> kScreenIds{"main",      "about",       "sponsors",       "schedule",
                               "speakers",  "map",         "sessionDetails", "speakerDetails",
                               "favorites", "staticmap",   "survey",         "search",
                               "now",       "restaurants", "changes",        "reminders"};

// The first run of a changed programme: installed without a network, and its sessions starred;
// why not, or empty.
QString installAndStar(const SessionSetup& setup, const QString& storage) {
    QProcess first;
    first.start(setup.app, {"--script", "-", "--network", "none", "--now", "2012-04-16T09:30:00", "--storage",
                            storage, "--package", setup.package});
    first.write("settle\nquit\n");
    first.closeWriteChannel();
    // A program that cannot be started ends up here too, because waitForFinished then returns
    // false.
    if (!first.waitForFinished(setup.timeLimitMs) || first.exitCode() != 0)
        return QStringLiteral("the first run before the changed programme failed: ") +
               QString::fromLocal8Bit(first.readAllStandardError());
    sqlite3* db = nullptr;
    QStringList ids;
    for (const int id : setup.starredFirst)
        ids << QString::number(id);
    // The ids are integers, so they need no quoting: 1017 and 1018 give "IN (1017,1018)".
    const QByteArray star =
        "UPDATE sessions SET favorite = 1 WHERE sessionID IN (" + ids.join(',').toUtf8() + ")";
    const bool starred = sqlite3_open((storage + "/sessions.db").toUtf8().constData(), &db) == SQLITE_OK &&
                         sqlite3_exec(db, star.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // Runs after a failed open as well, since SQLite can hand out a handle even then; closing a
    // null one does nothing.
    sqlite3_close(db);
    return starred ? QString() : QStringLiteral("the sessions of the changed programme cannot be starred");
}

// The prefix must open the line, with its colon and space; other text on standard error counts as
// a warning.
bool isReport(const QString& line) {
    return line.startsWith(QLatin1String("quillon-guide: "));
}

} // namespace

QString SessionOutcome::faultName(Fault fault) {
    switch (fault) {
    case Fault::None:
        return QStringLiteral("none");
    case Fault::Crash:
        return QStringLiteral("crash or bad status");
    case Fault::Warning:
        return QStringLiteral("warning on standard error");
    case Fault::Hang:
        return QStringLiteral("hang");
    case Fault::UnknownScreen:
        return QStringLiteral("screen outside the table");
    }
    // Reached only by a value outside the enumeration. Without a default case, compilers can warn
    // when a new fault has no name.
    return {};
}

SessionOutcome runSession(const SessionSetup& setup, const QStringList& script) {
    SessionOutcome outcome;
    // Declared before the process, so it is destroyed after it: the folder is removed once the
    // child is gone, on every return.
    QTemporaryDir storage;
    if (setup.damagedProgramme) {
        // The file is closed at the end of this block, so its text is on disk before the app
        // starts.
        QFile damaged(storage.filePath(QStringLiteral("sessions.db")));
        if (!damaged.open(QIODevice::WriteOnly) || damaged.write(kDamagedProgramme) < 0) {
            // Set-up failures have no kind of their own; they count as Crash, with commandsRun
            // left at 0.
            outcome.fault = SessionOutcome::Fault::Crash;
            outcome.detail = QStringLiteral("the damaged programme cannot be written");
            return outcome;
        }
    }
    // The first run works in the same folder, so the run below opens the database it installed and
    // starred.
    if (!setup.starredFirst.isEmpty()) {
        if (const QString problem = installAndStar(setup, storage.path()); !problem.isEmpty()) {
            outcome.fault = SessionOutcome::Fault::Crash;
            outcome.detail = problem;
            return outcome;
        }
    }
    QStringList arguments{"--script",  "-",
                          "--screen",  setup.screen,
                          "--network", setup.network,
                          "--now",     "2012-04-16T09:30:00",
                          "--storage", storage.path(),
                          "--package", setup.package};
    if (!setup.settingsFile.isEmpty())
        arguments << "--settings" << setup.settingsFile;
    if (!setup.scale.isEmpty())
        arguments << "--scale" << setup.scale;
    QProcess process;
    process.start(setup.app, arguments);
    if (!process.waitForStarted(10000)) {
        outcome.fault = SessionOutcome::Fault::Crash;
        outcome.detail = QStringLiteral("the app did not start: ") + process.errorString();
        return outcome;
    }
    process.write(script.join('\n').toUtf8() + '\n');
    process.closeWriteChannel();
    if (!process.waitForFinished(setup.timeLimitMs)) {
        // The second wait collects the killed process and its remaining output. Its exit status is
        // then no normal exit, so commandsRun stays at the last answered command.
        process.kill();
        process.waitForFinished();
        outcome.fault = SessionOutcome::Fault::Hang;
        outcome.detail = QStringLiteral("no end within %1 s").arg(setup.timeLimitMs / 1000);
    }
    outcome.errors = QString::fromLocal8Bit(process.readAllStandardError());

    // Which printed line answers which command: the n-th printed state or dump answers the n-th
    // such command of the script.
    QList<int> checkpoints;
    for (int i = 0; i < script.size(); ++i) {
        // Stored counting from 1, which is also the number of commands run by then: in "settle",
        // "tap 1 2", "state" the checkpoint is 3.
        if (script.at(i) == QLatin1String("state") || script.at(i) == QLatin1String("dump"))
            checkpoints << i + 1;
    }
    int answered = 0;
    bool exited = false;
    bool refusedAct = false;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        // A line that is no JSON object, such as the empty piece after the last line break, gives
        // an empty object and passes through without effect.
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (object.value("event").toString() == QLatin1String("exit"))
            exited = true;
        // Whether an accessible object of a name is on the screen cannot be known when the
        // script is drawn: an act refused for it ends the run as the driver says, and is no fault.
        const int errorLine = object.value("line").toInt();
        if (object.contains("error") && errorLine > 0 && errorLine <= script.size() &&
            script.at(errorLine - 1).startsWith(QLatin1String("act "))) {
            refusedAct = true;
            outcome.commandsRun = errorLine;
            continue;
        }
        if (object.contains("error") && outcome.fault == SessionOutcome::Fault::None) {
            outcome.fault = SessionOutcome::Fault::Crash;
            outcome.detail = QString::fromUtf8(line);
        }
        if (!object.contains("screenID"))
            continue;
        // Extra answers beyond the checkpoints leave the count alone.
        if (answered < checkpoints.size())
            outcome.commandsRun = checkpoints.at(answered);
        ++answered;
        const QJsonValue id = object.value("screenID");
        // A null identifier is accepted, as is a missing or null label below.
        const bool knownId = id.isNull() || kScreenIds.contains(id.toString());
        const bool knownLabel = !object.contains("screen") || object.value("screen").isNull() ||
                                kLabels.contains(object.value("screen").toString());
        // Recorded before the table check, so an unknown label appears among the screens too.
        if (object.contains("screen") && object.value("screen").isString())
            outcome.screens << object.value("screen").toString();
        if ((!knownId || !knownLabel) && outcome.fault == SessionOutcome::Fault::None) {
            outcome.fault = SessionOutcome::Fault::UnknownScreen;
            outcome.detail = QString::fromUtf8(line.left(200));
        }
    }
    // A run that went to its end ran every command.
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 && !exited)
        outcome.commandsRun = static_cast<int>(script.size());
    // Both parts are needed: after a refused act, a signal or a status other than 2 is still a
    // fault.
    const bool refusedActEnd =
        refusedAct && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 2;
    if (outcome.fault == SessionOutcome::Fault::None && !refusedActEnd &&
        (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)) {
        outcome.fault = SessionOutcome::Fault::Crash;
        outcome.detail = process.exitStatus() == QProcess::NormalExit
                             ? QStringLiteral("exit status %1").arg(process.exitCode())
                             : QStringLiteral("ended by a signal");
    }
    // Looked at last, so a crash that also wrote to standard error is reported as a crash.
    if (outcome.fault == SessionOutcome::Fault::None) {
        for (const QString& line : outcome.errors.split('\n', Qt::SkipEmptyParts)) {
            if (!isReport(line)) {
                outcome.fault = SessionOutcome::Fault::Warning;
                outcome.detail = line;
                break;
            }
        }
    }
    return outcome;
}
