// Random input through the scripted driver: runs the real app again and again on a fresh storage
// folder, each run with commands drawn from its own seed on one of several screen sizes, pixel
// ratios and both colour schemes, without a network, with the stand-in services or with every
// service refusing. Stops at the first fault
// (a crash, a warning on standard error, a hang or a screen outside the table), shrinks its
// script and writes it out; otherwise prints the commands run and the screens reached.
//
// usage: quillon-random-input [--events N] [--seed S] [--per-run N] [--jobs N] [--out DIR]
//                             [--app FILE] [--package DIR] [--server FILE]

#include "AppSession.h"
#include "EventGenerator.h"
#include "HarnessOptions.h"
#include "ScriptShrinker.h"
#include "StandInServices.h"
#include "StarredUpdate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <optional>
#include <thread>

namespace {

struct Options {
    qint64 events = 2000;
    quint64 seed = 1;
    int perRun = 400;
    int jobs = 2;
    QString out = QDir::currentPath();
    HarnessPrograms programs;
    bool help = false;
};

const char* const kUsage = "usage: quillon-random-input [--events N] [--seed S] [--per-run N] [--jobs N] "
                           "[--out DIR] [--app FILE] [--package DIR] [--server FILE]\n";

platform::Outcome<Options> parse(const QStringList& arguments) {
    using platform::CommandLineOption;
    Options options;
    const auto read =
        readHarnessLine(arguments,
                        {CommandLineOption::withValue("events"), CommandLineOption::withValue("seed"),
                         CommandLineOption::withValue("per-run"), CommandLineOption::withValue("jobs"),
                         CommandLineOption::withValue("out")},
                        options.programs);
    if (!read)
        return platform::Outcome<Options>::failure(read.problem());
    const platform::ParsedCommandLine& line = read.value();
    options.help = line.helpAsked();
    if (line.isSet(QStringLiteral("out")))
        options.out = line.value(QStringLiteral("out"));
    for (const platform::Done& taken : {takeWholeNumber(line, "events", qint64{1}, options.events),
                                        takeWholeNumber(line, "seed", quint64{0}, options.seed),
                                        takeWholeNumber(line, "per-run", 1, options.perRun),
                                        takeWholeNumber(line, "jobs", 1, options.jobs)}) {
        if (!taken)
            return platform::Outcome<Options>::failure(taken.problem());
    }
    return options;
}

// The reference size comes up twice as often as each of the others: low ones, on which the
// dialogs' buttons move up, tall ones, and a landscape one.
const QStringList kScreens{"480x800", "480x800",  "320x480",  "480x640",   "600x700",
                           "540x960", "800x1280", "1280x800", "1080x1920", "481x799"};
// The screen's own ratio comes up as often as all of the phones' together.
const QStringList kScales{"", "", "", "1.5", "2", "3"};

// Sessions of the bundled programme that one run in four stars on a first run, and whose update
// (a room, a time, a cancellation, a title, the details) the run then applies, so that the main
// menu's banner, the "Changed" badges and the changes screen come up.
const QList<int> kChangedSessions{1017, 1018, 1019, 1020, 1024};

// The set-up and script of one run, from its seed alone; `changed` serves the update of
// kChangedSessions, when the package has them.
std::pair<SessionSetup, QStringList> runOf(quint64 seed, const Options& options,
                                           const StandInServices& services, const StandInServices* changed) {
    std::mt19937_64 pick(seed);
    SessionSetup setup;
    setup.app = options.programs.app;
    setup.package = options.programs.package;
    setup.screen = kScreens.at(static_cast<qsizetype>(pick() % kScreens.size()));
    switch (pick() % 3) {
    case 0:
        break;
    case 1:
        setup.network = QStringLiteral("WIFI:up");
        setup.settingsFile = services.settingsFile();
        break;
    default:
        setup.network = QStringLiteral("WIFI:down,mobile:up");
        setup.settingsFile = services.refusedSettingsFile();
        break;
    }
    setup.scale = kScales.at(static_cast<qsizetype>(pick() % kScales.size()));
    const bool dark = pick() % 2;
    if (dark)
        setup.settingsFile = setup.settingsFile.isEmpty() ? services.darkOnlySettingsFile()
                                                          : StandInServices::inTheDark(setup.settingsFile);
    const QStringList size = setup.screen.split('x');
    EventGenerator generator(pick(), QSize(size.at(0).toInt(), size.at(1).toInt()));
    // Half the runs that can validate a badge number go to the survey first.
    const bool standIn = setup.settingsFile == services.settingsFile() ||
                         setup.settingsFile == StandInServices::inTheDark(services.settingsFile());
    if (standIn && pick() % 2)
        generator.startOnTheRouteToTheSurvey();
    QStringList script{QStringLiteral("settle")};
    for (int i = 0; i < options.perRun; ++i) {
        script << generator.next();
        // A look at the screen every few commands, so that a screen outside the table is seen.
        if (i % 20 == 19)
            script << (i % 100 == 99 ? QStringLiteral("dump") : QStringLiteral("state"));
    }
    script << QStringLiteral("state");
    // Drawn last, so that the script of a seed is what it always was.
    setup.damagedProgramme = pick() % 8 == 0;
    if (changed && !setup.damagedProgramme && pick() % 4 == 0) {
        setup.starredFirst = kChangedSessions;
        setup.network = QStringLiteral("WIFI:up");
        setup.settingsFile =
            dark ? StandInServices::inTheDark(changed->settingsFile()) : changed->settingsFile();
    }
    return {setup, script};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto parsed = parse(QCoreApplication::arguments());
    if (!parsed)
        return platform::refuseCommandLine(QStringLiteral("quillon-random-input"), parsed.problem());
    const Options& options = parsed.value();
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const StandInServices services(options.programs.server, QStringLiteral(QUILLON_SOURCE));
    if (!services.started()) {
        std::fprintf(stderr, "quillon-random-input: %s\n", qPrintable(services.started().problem()));
        return 2;
    }

    // The update of the changed programme, served by services of its own.
    QTemporaryDir changedFolder;
    std::optional<StandInServices> changed;
    if (writeStarredUpdate(options.programs.package + "/sessions.db", kChangedSessions, changedFolder.path()))
        changed.emplace(options.programs.server, QStringLiteral(QUILLON_SOURCE), changedFolder.path());
    const StandInServices* changedServices = changed && changed->started() ? &*changed : nullptr;

    std::atomic<qint64> commands{0};
    std::atomic<quint64> nextRun{0};
    std::atomic<int> runs{0};
    QMutex mutex;
    QSet<QString> screens;
    std::optional<std::pair<quint64, SessionOutcome>> failed;
    auto worker = [&] {
        while (commands.load() < options.events) {
            {
                const QMutexLocker lock(&mutex);
                if (failed)
                    return;
            }
            const quint64 seed = options.seed + nextRun.fetch_add(1);
            const auto [setup, script] = runOf(seed, options, services, changedServices);
            const SessionOutcome outcome = runSession(setup, script);
            commands += outcome.commandsRun;
            ++runs;
            const QMutexLocker lock(&mutex);
            screens += outcome.screens;
            if (outcome.fault != SessionOutcome::Fault::None && (!failed || seed < failed->first))
                failed.emplace(seed, outcome);
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(options.jobs));
    for (int i = 0; i < options.jobs; ++i)
        threads.emplace_back(worker);
    for (std::thread& t : threads)
        t.join();

    QStringList reached(screens.begin(), screens.end());
    reached.sort();
    std::printf("random input: %lld commands in %d runs from seed %llu; screens reached (%lld): %s\n",
                static_cast<long long>(commands.load()), runs.load(),
                static_cast<unsigned long long>(options.seed), static_cast<long long>(reached.size()),
                qPrintable(reached.join(' ')));
    if (!failed) {
        std::printf("random input: no faults\n");
        return 0;
    }
    const auto& [seed, outcome] = *failed;
    std::printf("random input: FAULT (%s) in the run of seed %llu: %s\n",
                qPrintable(SessionOutcome::faultName(outcome.fault)), static_cast<unsigned long long>(seed),
                qPrintable(outcome.detail));
    const auto [setup, script] = runOf(seed, options, services, changedServices);
    const QStringList shrunk = shrinkScript(setup, script, outcome.fault, 200);
    const QString file = QDir(options.out).filePath(QStringLiteral("random-input-seed-%1.script").arg(seed));
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
        out.write(shrunk.join('\n').toUtf8() + '\n');
    std::printf(
        "random input: shrunk to %lld lines in %s; run it with\n  %s --script %s --screen %s --network %s "
        "--now 2012-04-16T09:30:00 --storage %s --package %s%s%s\n",
        static_cast<long long>(shrunk.size()), qPrintable(file), qPrintable(setup.app), qPrintable(file),
        qPrintable(setup.screen), qPrintable(setup.network),
        qPrintable(setup.damagedProgramme
                       ? QStringLiteral("$(d=$(mktemp -d); printf '%1' > $d/sessions.db; echo $d)")
                             .arg(kDamagedProgramme)
                       : QStringLiteral("$(mktemp -d)")),
        qPrintable(setup.package), setup.scale.isEmpty() ? "" : qPrintable(" --scale " + setup.scale),
        setup.settingsFile.isEmpty() ? "" : " --settings (the stand-in services' settings)");
    if (!setup.starredFirst.isEmpty()) {
        QStringList ids;
        for (const int id : setup.starredFirst)
            ids << QString::number(id);
        std::printf("  on storage that a first run without a network installed, with the sessions %s starred "
                    "since\n",
                    qPrintable(ids.join(',')));
    }
    std::fprintf(stderr, "%s", qPrintable(outcome.errors.left(4000)));
    return 1;
}
