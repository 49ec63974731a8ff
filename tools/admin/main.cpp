// quillon-admin, the organisers' tool: update files from two programme versions, checks of a
// programme source, the programme to and from the schedule files of conference systems, and the
// report of the stored surveys.

#include "Commands.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <string_view>

namespace {

const char* const kUsage =
    "Usage: quillon-admin COMMAND [ARGUMENTS]\n"
    "The organisers' tool for the Quillon 2012 guide.\n"
    "\n"
    "  diff OLD NEW --out DIR    the update file (updates.xml, timecheck.xml) that takes the\n"
    "                            programme OLD to NEW\n"
    "  check SOURCE              the problems of a programme source, one line each\n"
    "  import SCHEDULE --out DIR [--onto-conference-days]\n"
    "                            the programme source of a conference system's schedule file\n"
    "                            (frab's schedule.xml or its JSON twin)\n"
    "  export SOURCE --out FILE [--json]\n"
    "                            a programme source as schedule.xml (or its JSON twin)\n"
    "  report --survey-db DB --programme SOURCE --out DIR\n"
    "                            report.html (with charts) and report.csv of the stored surveys\n"
    "\n"
    "quillon-admin COMMAND --help tells more of each. A bad command line is one line on standard\n"
    "error and exit status 2.\n";

} // namespace

int main(int argc, char** argv) {
    // Only the report draws (its charts, offscreen: no display is needed, nor used).
    std::unique_ptr<QTemporaryDir> runtime; // outlives the application
    std::unique_ptr<QCoreApplication> app;
    if (argc > 1 && std::string_view(argv[1]) == "report") {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt wants a private runtime folder, and says so on standard error without one.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            runtime = std::make_unique<QTemporaryDir>();
            if (runtime->isValid())
                qputenv("XDG_RUNTIME_DIR", runtime->path().toLocal8Bit());
        }
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QStringList words = QCoreApplication::arguments().mid(1);
    if (words.isEmpty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const QString command = words.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == QLatin1String("diff"))
        return runDiff(words);
    if (command == QLatin1String("check"))
        return runCheck(words);
    if (command == QLatin1String("import"))
        return runImport(words);
    if (command == QLatin1String("export"))
        return runExport(words);
    if (command == QLatin1String("report"))
        return runReport(words);
    std::fprintf(stderr, "quillon-admin: unknown command '%s' (see --help)\n",
                 command.toLocal8Bit().constData());
    return 2;
}
