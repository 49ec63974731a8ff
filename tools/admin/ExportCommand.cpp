#include "CommandWords.h"
#include "Commands.h"
#include "ProgrammeCheck.h"
#include "Progress.h"
#include "ScheduleExport.h"
#include "ScheduleWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

namespace {

const char* const kUsage =
    "Usage: quillon-admin export SOURCE --out FILE [--json]\n"
    "Writes the programme source folder SOURCE (speakers.json and sessions.json, as assets/data)\n"
    "as FILE, the schedule file that conference apps read: frab's schedule.xml, or with --json its\n"
    "JSON twin. import gives back the programme it came from. The README tells how sessions and\n"
    "speakers become events and persons.\n"
    "\n"
    "schedule.xml has no place for some of what the guide keeps (a speaker's company, title,\n"
    "photo and biography among them): the JSON twin carries those beside the format's fields.\n"
    "What the file cannot carry is a warning on standard error.\n"
    "\n"
    "  --out FILE   the file to write (its folder made when missing)\n"
    "  --json       the JSON twin instead of schedule.xml\n"
    "  --help       show this text\n"
    "\n"
    "Exit status: 0 when the file is written; 1 when the checks find an error in the programme\n"
    "(quillon-admin check lists them), and then nothing is written; 2 on a bad command line or a\n"
    "folder or file that cannot be read or written.\n";

} // namespace

int runExport(const QStringList& words) {
    const QString command = QStringLiteral("export");
    const auto read = readCommandWords(
        command, kUsage, words,
        {platform::CommandLineOption::withValue("out"), platform::CommandLineOption::flag("json")},
        platform::Arguments::Some);
    if (!read)
        return read.problem();
    const platform::ParsedCommandLine& line = read.value();
    if (line.arguments().size() != 1)
        return badInput(command, QStringLiteral("needs one programme folder (see --help)"));
    if (!line.isSet(QStringLiteral("out")))
        return badInput(command, QStringLiteral("needs --out FILE (see --help)"));
    const QString source = line.arguments().first();
    const QString out = line.value(QStringLiteral("out"));
    const bool json = line.isSet(QStringLiteral("json"));

    Progress progress(command);
    progress.step(QStringLiteral("reading %1").arg(source));
    const auto programme = readProgrammeAsWritten(source);
    if (!programme)
        return badInput(command, programme.problem());
    progress.step(QStringLiteral("checking"));
    QList<Finding> errors;
    for (const Finding& finding : checkProgramme(programme.value())) {
        if (finding.severity == Finding::Error)
            errors << finding;
    }
    if (!errors.isEmpty())
        return failed(command,
                      QStringLiteral("%1 has %2 error%3 (quillon-admin check %1 lists them), the first: %4")
                          .arg(source)
                          .arg(errors.size())
                          .arg(errors.size() == 1 ? "" : "s")
                          .arg(errors.first().line()),
                      1);
    progress.step(QStringLiteral("writing %1").arg(out));
    const ScheduleFile schedule = exportSchedule(programme.value());
    const QByteArray bytes = json ? scheduleJson(schedule) : scheduleXml(schedule);
    if (!QDir().mkpath(QFileInfo(out).absolutePath()))
        return badInput(command, QStringLiteral("cannot create the folder of %1").arg(out));
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return badInput(command, QStringLiteral("cannot write %1: %2").arg(out, file.errorString()));
    for (const QString& loss : exportLosses(schedule, programme.value(), json))
        warn(command, loss);
    return 0;
}
