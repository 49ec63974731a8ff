/*
 * Runs the import command: it checks the words, reads the schedule file, turns it into a programme
 * and writes the source folder. Each stage returns either a value or a problem, and the first
 * problem ends the run with its exit status. The stages before the last only read and compute, so
 * a refused schedule leaves the output folder untouched. Progress, notes and the count of warnings
 * are told on the way and do not change the status.
 */
#include "CommandWords.h"
#include "Commands.h"
#include "Progress.h"
#include "ScheduleImport.h"
#include "ScheduleReader.h"
#include "SourceWriter.h"

#include <QFile>
#include <cstdio>

namespace {

// The exit statuses told here are a promise to scripts; keep them in step with the returns of
// `runImport`.
const char* const kUsage =
    "Usage: quillon-admin import SCHEDULE --out DIR [--onto-conference-days]\n"
    "Reads SCHEDULE, the schedule file that conference systems publish (frab's schedule.xml or its\n"
    "JSON twin, as frab and pretalx write it, told apart by content), and writes the programme\n"
    "source folder DIR (speakers.json and sessions.json, as assets/data) that check, diff and the\n"
    "programme builder take. The README tells how events and persons become sessions and\n"
    "speakers.\n"
    "\n"
    "The file's days must be Quillon 2012's, Sunday 15 to Wednesday 18 April 2012.\n"
    "\n"
    "  --out DIR                 the folder the two files are written into (made when missing)\n"
    "  --onto-conference-days    put the file's days, in order, onto the four conference days\n"
    "                            (a rehearsal with another year's programme)\n"
    "  --help                    show this text\n"
    "\n"
    "Tracks the guide has no style for, and warnings of the checks, are told on standard error.\n"
    "\n"
    "Exit status: 0 when the folder is written; 1 when the file is refused (one line with its\n"
    "place: not well-formed, not the format, an id given twice, an event without a room, a time\n"
    "that does not parse, a person without a name, days that are not the conference's, or what\n"
    "the checks call an error), and then nothing is written; 2 on a bad command line or a file or\n"
    "folder that cannot be read or written.\n";

} // namespace

int runImport(const QStringList& words) {
    const QString command = QStringLiteral("import");
    const auto read = readCommandWords(command, kUsage, words,
                                       {platform::CommandLineOption::withValue("out"),
                                        platform::CommandLineOption::flag("onto-conference-days")},
                                       platform::Arguments::Some);
    // Here `problem()` is the exit status itself, returned as it is, whereas the later stages'
    // problems are texts still to be reported.
    if (!read)
        return read.problem();
    const platform::ParsedCommandLine& line = read.value();
    // The parser was only told that there are some arguments; that there is exactly one is checked
    // here, before `first()` is taken.
    if (line.arguments().size() != 1)
        return badInput(command, QStringLiteral("needs one schedule file (see --help)"));
    if (!line.isSet(QStringLiteral("out")))
        return badInput(command, QStringLiteral("needs --out DIR (see --help)"));
    const QString path = line.arguments().first();
    const QString out = line.value(QStringLiteral("out"));

    Progress progress(command);
    progress.step(QStringLiteral("reading %1").arg(path));
    QFile file(path);
    // A file that cannot be opened is reported as bad input, while one that opens but is refused
    // for its content ends with status 1 below.
    if (!file.open(QIODevice::ReadOnly))
        return badInput(command, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    auto schedule = readScheduleFile(file, path);
    if (!schedule)
        return failed(command, schedule.problem(), 1);
    file.close();
    progress.step(QStringLiteral("making the programme"));
    // The schedule is moved into the import, so `schedule` must not be used after this line.
    const auto imported = importSchedule(std::move(schedule).value(), path,
                                         {line.isSet(QStringLiteral("onto-conference-days"))});
    if (!imported)
        return failed(command, imported.problem(), 1);
    for (const QString& note : imported->notes)
        warn(command, note);
    // One line with the count stands for all warnings; the check command it names lists them, and
    // it can do so only once the folder is written below.
    if (imported->warnings > 0)
        warn(command,
             QStringLiteral("the checks find %1 thing%2 to look at (quillon-admin check %3 lists them)")
                 .arg(imported->warnings)
                 .arg(imported->warnings == 1 ? "" : "s")
                 .arg(out));
    progress.step(QStringLiteral("writing %1").arg(out));
    // Comes last, after everything that can refuse the schedule. A failure here is about the
    // folder, so it goes out as bad input and not with status 1.
    const platform::Done written = writeSourceFolder(imported->programme, out);
    if (!written)
        return badInput(command, written.problem());
    return 0;
}
