#include "CommandWords.h"
#include "Commands.h"
#include "ProgrammeCheck.h"
#include "Progress.h"

#include <cstdio>

namespace {

const char* const kUsage =
    "Usage: quillon-admin check SOURCE\n"
    "Reads the programme source folder SOURCE (speakers.json and sessions.json, as assets/data) and\n"
    "writes each problem found on standard output, one line each with its place.\n"
    "\n"
    "Errors are what would break the app, the programme builder or the updater: a key given twice,\n"
    "unknown or missing speakers, a speaker count that does not match the speakers, two sessions in\n"
    "one room at once, a day outside the four, a time or time stamp that does not parse, a session\n"
    "that ends before it starts or lasts longer than 8 hours, a text an update file cannot carry.\n"
    "Warnings, written \"PLACE: warning: ...\", are what to look at, which the app copes with: a\n"
    "speaker in two sessions at once, a photo name the photo table does not hold (the app shows the\n"
    "placeholder), HTML that the screens cannot show.\n"
    "\n"
    "  --help   show this text\n"
    "\n"
    "Exit status: 0 when no error is found (warnings or not), 1 when one is, 2 when the source\n"
    "cannot be read or the command line is bad.\n";

} // namespace

int runCheck(const QStringList& words) {
    const QString command = QStringLiteral("check");
    const auto read = readCommandWords(command, kUsage, words, {}, platform::Arguments::Some);
    if (!read)
        return read.problem();
    const QStringList sources = read->arguments();
    if (sources.size() != 1)
        return badInput(command, QStringLiteral("needs one programme folder (see --help)"));
    Progress progress(command);
    progress.step(QStringLiteral("reading %1").arg(sources.first()));
    const auto programme = readProgrammeAsWritten(sources.first());
    if (!programme)
        return badInput(command, programme.problem());
    progress.step(QStringLiteral("checking"));
    const QList<Finding> findings = checkProgramme(programme.value());
    bool errors = false;
    for (const Finding& finding : findings) {
        std::printf("%s\n", finding.line().toUtf8().constData());
        errors = errors || finding.severity == Finding::Error;
    }
    return errors ? 1 : 0;
}
