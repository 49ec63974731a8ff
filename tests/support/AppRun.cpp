/*
 * Runs the app binary named by QUILLON_APP as a child process and turns its standard output into
 * JSON objects that tests can search. runApp() builds the command line from options and
 * runAppRaw() passes its arguments on unchanged; both go through execute(), which blocks until the
 * app ends or is killed after 120 s. The lookups afterwards only read the collected result.
 */
#include "AppRun.h"

#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

AppResult execute(const QStringList& arguments, const QString& input,
                  std::optional<qint64> fileSizeLimit = std::nullopt) {
    AppResult result;
    QProcess process;
    if (fileSizeLimit) {
        // In the child, before the app starts: a write past the limit fails with EFBIG instead
        // of ending the process.
        process.setChildProcessModifier([limit = static_cast<rlim_t>(*fileSizeLimit)] {
            // An ignored signal stays ignored across exec, whereas a handler would be reset, so
            // this still holds once the app runs.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit size{};
            if (getrlimit(RLIMIT_FSIZE, &size) != 0)
                _exit(126);
            // The soft limit may not exceed the hard one; setrlimit() would refuse it.
            size.rlim_cur = std::min(limit, size.rlim_max);
            if (setrlimit(RLIMIT_FSIZE, &size) != 0)
                _exit(126);
        });
    }
    process.start(qEnvironmentVariable("QUILLON_APP"), arguments);
    if (!process.waitForStarted(10000)) {
        result.errors = QStringLiteral("could not start ") + qEnvironmentVariable("QUILLON_APP");
        return result;
    }
    process.write(input.toUtf8());
    // Closing the channel gives the app the end of its input, so a script needs no closing
    // command.
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        result.errors = QStringLiteral("the app did not end");
        return result;
    }
    // A crash gives -1, the same value as an app that did not start or did not end.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.errors = QString::fromUtf8(process.readAllStandardError());
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        // Output that is not a JSON object, such as the empty piece after the last newline, is
        // dropped.
        if (doc.isObject())
            result.lines.append(doc.object());
    }
    return result;
}

} // namespace

const QJsonObject& PrintedLines::at(qsizetype i) const {
    // Static, so that the reference returned for a missing line stays valid after the call.
    static const QJsonObject none;
    if (i >= 0 && i < m_lines.size())
        return m_lines.at(i);
    const QString problem =
        QStringLiteral("the app printed %1 %2 line(s), not the one at %3; standard error:\n%4")
            .arg(m_lines.size())
            .arg(m_kind)
            .arg(i)
            .arg(m_errors);
    // qFail() records the failure but does not leave the test function, so an object must still be
    // returned.
    QTest::qFail(qPrintable(problem), __FILE__, __LINE__);
    return none;
}

PrintedLines AppResult::linesWith(const QString& key) const {
    QList<QJsonObject> out;
    for (const QJsonObject& o : lines) {
        if (o.contains(key))
            out.append(o);
    }
    return {out, key, errors};
}

bool AppResult::printed(const QString& eventName) const {
    for (const QJsonObject& o : lines) {
        if (o.value("event").toString() == eventName)
            return true;
    }
    return false;
}

AppResult runApp(const AppOptions& options, const QString& script) {
    QStringList args{"--script",      "-",     "--screen", options.screen, "--network",
                     options.network, "--now", options.now};
    args << "--storage" << options.storage;
    args << "--package"
         << (options.package.isEmpty() ? qEnvironmentVariable("QUILLON_PACKAGE") : options.package);
    args << options.extra;
    return execute(args, script, options.fileSizeLimit);
}

AppResult runAppRaw(const QStringList& arguments, const QString& stdinText) {
    return execute(arguments, stdinText);
}

QJsonObject element(const QJsonObject& dump, const QString& pathOrName) {
    // "symbols/header" is looked up among the paths, "header" among the names; the first match
    // wins.
    const bool byPath = pathOrName.contains('/');
    for (const auto& v : dump.value("elements").toArray()) {
        QJsonObject e = v.toObject();
        if (e.value(byPath ? "path" : "name").toString() == pathOrName)
            return e;
    }
    return {};
}

QJsonObject accessibleObject(const QJsonArray& objects, const QString& name) {
    for (const auto& v : objects) {
        QJsonObject o = v.toObject();
        if (o.value("name").toString() == name)
            return o;
        // Searches depth first: an object's children are searched before its next sibling.
        if (QJsonObject inside = accessibleObject(o.value("children").toArray(), name); !inside.isEmpty())
            return inside;
    }
    return {};
}
