/*
 * Runs one check from command line to exit status: the words are parsed, the folder is read, and
 * what the check finds is printed. Findings go to standard output and bad input goes through
 * badInput() to standard error, so a script can collect the first without the second.
 */
#include "CommandLine.h"
#include "Commands.h"
#include "ProgrammeCheck.h"
#include "Progress.h"

#include <cstdio>

namespace {

const char* const kUsage =
    "Usage: quillon-admin check SOURCE\n"
    "Reads the programme source folder SOURCE (speakers.json and sessions.json, as assets/data) and\n"
    "writes each problem found on standard output, one line each with its place: unknown or missing\n"
    "speakers, a speaker count that does not match the speakers, two sessions in one room at once, a\n"
    "day outside the four, a time or time stamp that does not parse, a photo name the photo table\n"
    "cannot find, HTML that the screens cannot show.\n"
    "\n"
    "  --help   show this text\n"
    "\n"
    "Exit status: 0 when nothing is found, 1 when anything is, 2 when the source cannot be read or\n"
    "the command line is bad.\n";

} // namespace

int runCheck(const QStringList& words) {
    const QString command = QStringLiteral("check");
    // With no option names known, a word such as --out is reported as a problem instead of being
    // taken for a folder.
    const CommandLine line = parseCommandLine(words, {});
    if (line.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!line.problem.isEmpty())
        return badInput(command, line.problem);
    if (line.positional.size() != 1)
        return badInput(command, QStringLiteral("needs one programme folder (see --help)"));
    Progress progress(command);
    progress.step(QStringLiteral("reading %1").arg(line.positional.first()));
    const auto programme = readProgrammeAsWritten(line.positional.first());
    if (!programme)
        return badInput(command, programme.problem());
    progress.step(QStringLiteral("checking"));
    const QList<Finding> findings = checkProgramme(programme.value());
    for (const Finding& finding : findings) {
        QString text = finding.place + ": " + finding.problem;
        // A line break inside a finding would make it look like two, so "a\nb" is printed as "a
        // b".
        text.replace('\n', ' ').replace('\r', ' ');
        std::printf("%s\n", text.toUtf8().constData());
    }
    // Findings are a result and not a failure, hence 1 here and 2 on the paths above.
    return findings.isEmpty() ? 0 : 1;
}
