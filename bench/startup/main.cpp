// Measures the app's start-up, from the start of its process to its main menu shown (the state
// line that its driver writes once the menu is painted), and its peak memory, against a floor
// measured in the same run: the least a Qt widgets program does to show one painted view, to
// its end. The time to the app's exit is shown beside it, and the CPU time of all its threads to
// the exit. Cases: the bundled programme and generated
// ones of 1,000 and 10,000 sessions, each on a first run (an empty storage folder, so the
// databases are copied in) and a later run (the databases installed); for the peak memory
// of a long day, later runs of 10,000 sessions that open the schedule on the longest day; and,
// for the CPU time of the load, raw SQLite reading the 10,000 sessions' databases whole.
//
// usage: bench-startup [--runs N] [--app PATH] [--generator PATH] [--builder PATH] [--floor PATH]
//                      [--package DIR]

#include "ChildRun.h"
#include "GeneratedPackage.h"
#include "MachineFacts.h"
#include "RawRead.h"
#include "Report.h"
#include "StartupCase.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

int fail(const QString& problem) {
    std::fprintf(stderr, "bench-startup: %s\n", qPrintable(problem));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (const int launched = runAsLauncher(argc, argv); launched >= 0)
        return launched;
    if (const int read = runAsRawRead(argc, argv); read >= 0)
        return read;
    // Every child inherits this: the app and the floor paint into memory, as on a machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Start-up time and memory of quillon-guide against a floor"));
    parser.addHelpOption();
    const QCommandLineOption runsOption("runs", "Timed runs a case (default 15).", "N", "15");
    const QCommandLineOption appOption("app", "The app binary.", "PATH", BENCH_APP);
    const QCommandLineOption generatorOption("generator", "The programme generator.", "PATH",
                                             BENCH_GENERATOR);
    const QCommandLineOption builderOption("builder", "The programme builder.", "PATH", BENCH_BUILDER);
    const QCommandLineOption floorOption("floor", "The floor program.", "PATH", BENCH_FLOOR);
    const QCommandLineOption packageOption("package", "The bundled app package.", "DIR", BENCH_PACKAGE);
    parser.addOptions({runsOption, appOption, generatorOption, builderOption, floorOption, packageOption});
    parser.process(app);
    bool ok = false;
    const int runs = parser.value(runsOption).toInt(&ok);
    if (!ok || runs < 1)
        return fail(QStringLiteral("--runs needs a whole number of at least 1"));
    const QString appPath = parser.value(appOption);
    const QString bundled = QDir(parser.value(packageOption)).absolutePath();

    // Next to the benchmark in the build tree, so that it is on the same disk as the app's own files.
    QTemporaryDir work(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench-startup-XXXXXX")));
    if (!work.isValid())
        return fail(QStringLiteral("cannot make a temporary folder: %1").arg(work.errorString()));
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = work.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }

    std::printf("files on %s\n", qPrintable(fileSystemOf(work.path())));
    std::vector<StartupCase> cases;
    cases.emplace_back(QStringLiteral("floor: one painted view"), parser.value(floorOption));
    cases.emplace_back(QStringLiteral("bundled, first run"), appPath, bundled, BENCH_BUNDLED_SOURCE,
                       StartupCase::Storage::Fresh);
    cases.emplace_back(QStringLiteral("bundled, later run"), appPath, bundled, BENCH_BUNDLED_SOURCE,
                       StartupCase::Storage::Installed);
    for (const auto& [sessions, label] : {std::pair{1000, "1,000"}, std::pair{10000, "10,000"}}) {
        const QString dir = work.filePath(QStringLiteral("programme-%1").arg(sessions));
        QElapsedTimer made;
        made.start();
        const QString problem = makeGeneratedPackage(parser.value(generatorOption),
                                                     parser.value(builderOption), bundled, sessions, dir);
        if (!problem.isEmpty())
            return fail(problem);
        std::printf("generated and built a programme of %s sessions in %.1f s\n", label,
                    static_cast<double>(made.elapsed()) / 1000.0);
        const QString package = QDir(dir).filePath(QStringLiteral("package"));
        const QString source = QDir(dir).filePath(QStringLiteral("source"));
        cases.emplace_back(QStringLiteral("%1 sessions, first run").arg(label), appPath, package, source,
                           StartupCase::Storage::Fresh);
        cases.emplace_back(QStringLiteral("%1 sessions, later run").arg(label), appPath, package, source,
                           StartupCase::Storage::Installed);
        if (sessions == 10000) {
            cases.emplace_back(QStringLiteral("raw SQLite: %1 sessions read").arg(label),
                               QCoreApplication::applicationFilePath(),
                               QStringList{QStringLiteral("--read-programme"), package});
            cases.emplace_back(QStringLiteral("%1 sessions, longest day open").arg(label), appPath, package,
                               source, StartupCase::Storage::Installed);
            cases.back().openLongestDay();
        }
    }

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const QString problem = cases[i].prepare(work.filePath(QStringLiteral("case-%1").arg(i)));
        if (!problem.isEmpty())
            return fail(QStringLiteral("%1: %2").arg(cases[i].name(), problem));
        if (!cases[i].notes().isEmpty())
            std::printf("note, %s wrote: %s\n", qPrintable(cases[i].name()), qPrintable(cases[i].notes()));
    }
    // The cases take turns, so that a change in the machine's load falls on all of them alike.
    for (int run = 0; run < runs; ++run) {
        for (StartupCase& c : cases) {
            const QString problem = c.measure();
            if (!problem.isEmpty())
                return fail(QStringLiteral("%1: %2").arg(c.name(), problem));
        }
        std::fprintf(stderr, "\rrun %d of %d", run + 1, runs);
    }
    std::fputs("\n", stderr);
    printReport(cases, runs);
    return 0;
}
