// Counts how often the idle app wakes up, against a bare view (a Qt widgets program that shows
// one view and does nothing) idle for the same time in the same run. A wake-up is a context
// switch of any thread of the process, voluntary or not (/proc/PID/task/*/status): a thread that
// sleeps in poll or on a futex and is woken counts once each time.
//
// Cases, each idle for the same seconds after it has settled:
//  - the app in a normal run on the main menu, where its header clock ticks on the wall clock
//    once a second and nothing else is due;
//  - the app under its scripted driver, which holds the clock: on each screen of the list below
//    nothing at all is due, so it should wake no more than the bare view.
// The screens are a table: a screen joins the bench by one line of it.
//
// usage: bench-wakeups [--seconds N] [--screens NAME,...] [--app PATH] [--bare PATH]

#include "MachineFacts.h"
#include "ServerProcess.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

const QString kKey = QStringLiteral("Qk9%2BdemoKey%2Fquillon2012%3D%3D1");
// Wake-ups the app may have beyond the bare view while nothing is due: the odd one of a thread
// that ends its work after the screen settled.
constexpr int kDriverSlack = 2;

// A screen of the app, reached from the settled main menu by the driver lines given, where the
// driver's state says its screenID.
struct IdleScreen {
    const char* name;
    const char* fromMainMenu;
    const char* screenID;
};

const IdleScreen kScreens[] = {
    {"main", "", "main"},
    {"map", "tap 125 445\nadvance 2000\nsettle\n", "map"},
    {"search", "key menu\nadvance 400\nact Search Press\nsettle\n", "search"},
    {"changes", "key menu\nadvance 400\nact What changed Press\nsettle\n", "changes"},
    {"reminders", "key menu\nadvance 400\nact Reminders Press\nsettle\n", "reminders"},
};

// Wake-ups of each thread of the process so far, by thread id, with the thread's name.
struct ThreadCount {
    QString name;
    qint64 switches = 0;
};
using Counts = QMap<QString, ThreadCount>;

qint64 field(const QByteArray& status, const QByteArray& key) {
    const qsizetype at = status.indexOf(key);
    if (at < 0)
        return 0;
    const qsizetype start = at + key.size();
    return status.mid(start, status.indexOf('\n', start) - start).trimmed().toLongLong();
}

Counts countsOf(qint64 pid) {
    Counts counts;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(tid + "/status"));
        QFile comm(tasks.filePath(tid + "/comm"));
        if (!status.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = status.readAll();
        counts.insert(tid,
                      {QString::fromUtf8(comm.readAll().trimmed()),
                       field(text, "voluntary_ctxt_switches:") + field(text, "nonvoluntary_ctxt_switches:")});
    }
    return counts;
}

struct Idle {
    qint64 total = 0;
    // The threads that woke in the window, with how often.
    QMap<QString, qint64> byThread;
};

// The wake-ups of the process over the seconds, from now.
Idle idleFor(qint64 pid, int seconds) {
    const Counts before = countsOf(pid);
    QThread::sleep(seconds);
    const Counts after = countsOf(pid);
    Idle idle;
    for (auto it = after.begin(); it != after.end(); ++it) {
        const qint64 woke = it->switches - before.value(it.key()).switches;
        if (woke <= 0)
            continue;
        idle.total += woke;
        idle.byThread[it->name] += woke;
    }
    return idle;
}

QString threadsOf(const Idle& idle) {
    QStringList parts;
    for (auto it = idle.byThread.begin(); it != idle.byThread.end(); ++it)
        parts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    return parts.join(QStringLiteral(", "));
}

// Waits for a line holding the text on the process's output; false after 20 s without it.
bool waitForLine(QProcess& process, const QByteArray& text) {
    QElapsedTimer t;
    t.start();
    QByteArray seen;
    while (t.elapsed() < 20000) {
        process.waitForReadyRead(100);
        seen += process.readAllStandardOutput();
        if (seen.contains(text))
            return true;
        if (process.state() == QProcess::NotRunning)
            return false;
    }
    return false;
}

void stop(QProcess& process) {
    process.kill();
    process.waitForFinished(5000);
}

struct Bench {
    QString app;
    QString bare;
    QString storage;
    QString settings;
    int seconds = 20;
};

std::optional<Idle> bareView(const Bench& b) {
    QProcess process;
    process.start(b.bare, {"--idle"});
    process.waitForStarted();
    QThread::sleep(2);
    Idle idle = idleFor(process.processId(), b.seconds);
    // One that ended on the way counted nothing.
    const bool stayed = process.state() == QProcess::Running;
    stop(process);
    return stayed ? std::optional(idle) : std::nullopt;
}

// A normal run: the clock on the wall clock, left on the main menu it starts to.
Idle normalRun(const Bench& b) {
    QProcess process;
    process.start(b.app,
                  {"--offscreen", "--network", "none", "--storage", b.storage, "--settings", b.settings});
    process.waitForStarted();
    QThread::sleep(3);
    Idle idle = idleFor(process.processId(), b.seconds);
    stop(process);
    return idle;
}

// Under the driver: the screen reached and settled, then the driver waits for its next line.
std::optional<Idle> driverRun(const Bench& b, const IdleScreen& screen) {
    QProcess process;
    process.start(
        b.app, {"--script", "-", "--network", "WIFI:up", "--storage", b.storage, "--settings", b.settings});
    process.waitForStarted();
    process.write(QByteArray("settle\n") + screen.fromMainMenu + "state\n");
    if (!waitForLine(process, QByteArray("\"screenID\":\"") + screen.screenID + '"')) {
        stop(process);
        return std::nullopt;
    }
    QThread::sleep(1);
    Idle idle = idleFor(process.processId(), b.seconds);
    process.write("quit\n");
    if (!process.waitForFinished(5000))
        stop(process);
    return idle;
}

int fail(const QString& problem) {
    std::fprintf(stderr, "bench-wakeups: %s\n", qPrintable(problem));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Wake-ups of the idle quillon-guide against a bare view"));
    parser.addHelpOption();
    QStringList known;
    for (const IdleScreen& s : kScreens)
        known << QString::fromLatin1(s.name);
    const QCommandLineOption secondsOption("seconds", "Seconds idle a case (default 20).", "N", "20");
    const QCommandLineOption screensOption("screens",
                                           "The screens under the driver (default: " + known.join(',') + ").",
                                           "NAME,...", known.join(','));
    const QCommandLineOption appOption("app", "The app binary.", "PATH", BENCH_APP);
    const QCommandLineOption bareOption("bare", "The bare view (run with --idle).", "PATH", BENCH_BARE);
    parser.addOptions({secondsOption, screensOption, appOption, bareOption});
    parser.process(app);
    Bench b;
    bool ok = false;
    b.seconds = parser.value(secondsOption).toInt(&ok);
    if (!ok || b.seconds < 1)
        return fail(QStringLiteral("--seconds needs a whole number of at least 1"));
    std::vector<IdleScreen> screens;
    for (const QString& name : parser.value(screensOption).split(',', Qt::SkipEmptyParts)) {
        if (!known.contains(name))
            return fail(QStringLiteral("no screen %1 (known: %2)").arg(name, known.join(',')));
        screens.push_back(kScreens[known.indexOf(name)]);
    }
    b.app = parser.value(appOption);
    b.bare = parser.value(bareOption);

    QTemporaryDir work;
    if (!work.isValid())
        return fail(QStringLiteral("cannot make a temporary folder"));
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = work.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }
    // The map's tiles from the stand-in service, so that the map settles with every tile drawn.
    // The service keeps its connections open beyond the idle time: a connection it closed would
    // wake the app's network thread once, for the service's doing rather than the app's.
    const ServerProcess tiles({"--tiles", "--map-key", kKey, "--idle-ms", "600000"},
                              ServerProcess::Log::Discarded);
    if (tiles.port() == 0)
        return fail(QStringLiteral("the tile service did not start"));
    b.storage = work.filePath(QStringLiteral("storage"));
    b.settings = work.filePath(QStringLiteral("settings.ini"));
    QFile settings(b.settings);
    if (!settings.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1").arg(b.settings));
    settings.write(
        QStringLiteral("[update]\nbaseUrl=http://127.0.0.1:%1/clients/mobile/quillon/2012/\n"
                       "[map]\ntileUrl=http://127.0.0.1:%1/tiles/{z}/{x}/{y}{scale}.png?key={key}\n")
            .arg(tiles.port())
            .toUtf8());
    settings.close();

    std::printf("%s\n", qPrintable(machineLine()));
    std::printf("wake-ups (context switches of all threads) over %d s idle, offscreen\n", b.seconds);
    const std::optional<Idle> bareIdle = bareView(b);
    const std::optional<Idle> menuIdle = normalRun(b);
    if (!bareIdle || !menuIdle)
        return fail(QStringLiteral("%1 ended while it was to stay idle").arg(bareIdle ? b.app : b.bare));
    const Idle& bare = *bareIdle;
    const Idle& menu = *menuIdle;
    std::printf("  %-34s %6lld  (%s)\n", "bare view", static_cast<long long>(bare.total),
                qPrintable(threadsOf(bare)));
    const qint64 clockBudget = 2LL * b.seconds;
    std::printf("  %-34s %6lld  %+lld over the bare view, %.2f a second  (%s)\n",
                "main menu, clock on the wall clock", static_cast<long long>(menu.total),
                static_cast<long long>(menu.total - bare.total), double(menu.total - bare.total) / b.seconds,
                qPrintable(threadsOf(menu)));
    bool met = menu.total - bare.total <= clockBudget;
    for (const IdleScreen& screen : screens) {
        const std::optional<Idle> idle = driverRun(b, screen);
        if (!idle)
            return fail(QStringLiteral("the app did not reach the %1 screen").arg(screen.name));
        const QString label = QStringLiteral("%1, driver holding the clock").arg(screen.name);
        std::printf("  %-34s %6lld  %+lld over the bare view  (%s)\n", qPrintable(label),
                    static_cast<long long>(idle->total), static_cast<long long>(idle->total - bare.total),
                    qPrintable(threadsOf(*idle)));
        met = met && idle->total - bare.total <= kDriverSlack;
    }
    std::printf(
        "targets: the clock's ticks alone (at most %lld beyond the bare view in a normal run, at most %d "
        "under the driver): %s\n",
        static_cast<long long>(clockBudget), kDriverSlack, met ? "met" : "MISSED");
    return 0;
}
