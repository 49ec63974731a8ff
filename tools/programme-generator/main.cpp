// Writes a synthetic programme source, speakers.json and sessions.json in the format of
// assets/data, for measuring the app on programmes far larger than the bundled one. The
// programme builder turns the folder into the two databases.
//
// usage: quillon-programme-generator SESSIONS OUTPUT_DIR [SEED]

#include "ProgrammeGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QSaveFile>
#include <cstdio>

namespace {

// Bounds the count before any work starts, as the whole programme is held in memory until it is
// written.
constexpr int kMostSessions = 1000000;

// QSaveFile writes to a temporary file and puts it in place on commit, so a failure leaves an
// older file untouched. A failed write also makes commit fail, which is why the write's own result
// is not looked at.
platform::Done writeArray(const QJsonArray& array, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return platform::Done::failure(QStringLiteral("%1: %2").arg(path, file.errorString()));
    file.write(QJsonDocument(array).toJson(QJsonDocument::Indented));
    if (!file.commit())
        return platform::Done::failure(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return {};
}

// Returns the exit code 1, so main can report and leave in one statement.
int fail(const QString& problem) {
    std::fprintf(stderr, "quillon-programme-generator: %s\n", problem.toLocal8Bit().constData());
    return 1;
}

} // namespace

// Exits with 2 for a wrong number of arguments, 1 for a bad value or a failed write, and 0 on
// success.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3 && args.size() != 4) {
        std::fputs("usage: quillon-programme-generator SESSIONS OUTPUT_DIR [SEED]\n", stderr);
        return 2;
    }
    bool ok = false;
    const int sessions = args.at(1).toInt(&ok);
    if (!ok || sessions < 1 || sessions > kMostSessions)
        return fail(QStringLiteral("SESSIONS must be a whole number from 1 to %1, not \"%2\"")
                        .arg(kMostSessions)
                        .arg(args.at(1)));
    // A run without SEED gives the same programme as one with SEED 1.
    quint32 seed = 1;
    if (args.size() == 4) {
        seed = args.at(3).toUInt(&ok);
        if (!ok)
            return fail(QStringLiteral("SEED must be a whole number from 0 to 4294967295, not \"%1\"")
                            .arg(args.at(3)));
    }
    const QString& output = args.at(2);
    // Done before generating, so an unusable folder is reported without waiting for a large
    // programme.
    if (!QDir().mkpath(output))
        return fail(QStringLiteral("cannot create the folder %1").arg(output));

    const Programme programme = generateProgramme(sessions, seed);
    platform::Done written =
        writeArray(programme.speakers, QDir(output).filePath(QStringLiteral("speakers.json")));
    // The sessions are written only once the speakers are in place; otherwise the first problem is
    // the one reported.
    if (written)
        written = writeArray(programme.sessions, QDir(output).filePath(QStringLiteral("sessions.json")));
    return written ? 0 : fail(written.problem());
}
