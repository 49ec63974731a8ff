#include "CommandWords.h"
#include "Commands.h"
#include "ProgrammeDiff.h"
#include "Progress.h"
#include "UpdateFileWriter.h"

#include <QDir>
#include <cstdio>

namespace {

const char* const kUsage =
    "Usage: quillon-admin diff OLD NEW --out DIR\n"
    "Writes updates.xml and timecheck.xml into DIR (created when missing): the update file that takes\n"
    "the programme OLD, the one shipped in the app, to the programme NEW, with the least set of add,\n"
    "update and delete actions, and the current time as its time stamp. OLD and NEW are programme\n"
    "source folders as assets/data (speakers.json and sessions.json).\n"
    "\n"
    "Every phone starts from OLD and applies the file at every start, so the file is cumulative and\n"
    "gives the same databases however often it is applied; the stars of a session that stays stay.\n"
    "A change that an update file cannot carry (a speaker's company or title, several rows sharing\n"
    "one key) is a warning on standard error, one line each.\n"
    "\n"
    "  --out DIR   the folder the two files are written into\n"
    "  --help      show this text\n"
    "\n"
    "Exit status: 0 when the files are written, 2 on bad input (options, a folder that cannot be\n"
    "read, a text that XML cannot hold) or when they cannot be written.\n";

} // namespace

int runDiff(const QStringList& words) {
    const QString command = QStringLiteral("diff");
    const auto read = readCommandWords(
        command, kUsage, words, {platform::CommandLineOption::withValue("out")}, platform::Arguments::Some);
    if (!read)
        return read.problem();
    const QStringList folders = read->arguments();
    if (folders.size() != 2)
        return badInput(command, QStringLiteral("needs two programme folders, OLD and NEW (see --help)"));
    if (!read->isSet(QStringLiteral("out")))
        return badInput(command, QStringLiteral("needs --out DIR (see --help)"));
    const QString out = read->value(QStringLiteral("out"));

    Progress progress(command);
    progress.step(QStringLiteral("reading %1").arg(folders.at(0)));
    const auto before = readProgramme(folders.at(0));
    if (!before)
        return badInput(command, before.problem());
    progress.step(QStringLiteral("reading %1").arg(folders.at(1)));
    const auto after = readProgramme(folders.at(1));
    if (!after)
        return badInput(command, after.problem());
    progress.step(QStringLiteral("comparing"));
    const ProgrammeChanges changes = diffProgrammes(before.value(), after.value());
    for (const QString& warning : changes.warnings)
        warn(command, warning);
    progress.step(QStringLiteral("writing %1").arg(out));
    if (!QDir().mkpath(out))
        return badInput(command, QStringLiteral("cannot create the folder %1").arg(out));
    const platform::Done written = writeUpdateFiles(changes, QDateTime::currentDateTime(), out);
    if (!written)
        return badInput(command, written.problem());
    return 0;
}
