// The composition root: reads the command line and settings, checks the folders, builds the
// device's facilities and hands them to the controller, then runs the event loop or a script.

#include "ConferenceApp.h"
#include "ConferenceDatabase.h"
#include "Device.h"
#include "display/FontWarmUp.h"
#include "display/Fonts.h"
#include "driver/ScriptDriver.h"
#include "driver/ScriptLines.h"
#include "system/CommandLine.h"
#include "system/EarlyInstall.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStandardPaths>
#include <QTextStream>
#include <cstdio>
#include <malloc.h>

namespace {

void fail(const QString& problem) {
    std::fprintf(stderr, "quillon-guide: %s\n", problem.toLocal8Bit().constData());
}

bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The folder of the running binary, as the application object would tell it.
QString binaryDir() {
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
}

QString defaultPackageDir(const QString& binaryDir) {
    const QString installed = QDir(binaryDir).filePath(QStringLiteral("../share/quillon-guide"));
    if (QFileInfo(installed).isDir())
        return QDir::cleanPath(installed);
    return QStringLiteral(QUILLON_BUILD_PACKAGE_DIR);
}

// The programme is loaded on several threads at once, each with a heap of its own, which the C
// library otherwise grows a few pages at a time: every step changes the process's mappings and
// stalls the other threads' first touches of their memory. Steps of 16 MiB take the load of a
// large programme from about 12 ms to 6; what is reserved and never touched costs no memory.
void growHeapsInLargeSteps() {
    mallopt(M_TOP_PAD, 16 << 20);
}

// Qt draws every window at the ratio instead of the one the windowing system's resolution would
// give, so the app runs as a phone of that density (a 480 x 800 screen at 2 is 960 x 1600 device
// pixels). Read when the application starts.
void useDevicePixelRatio(double ratio) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qputenv("QT_SCALE_FACTOR", QByteArray::number(ratio, 'g', 8));
}

// Where the guide runs: the size given on the command line, kept; on a screen narrower than it
// is tall (a phone), the whole screen, in device-independent pixels; on any other (a desktop),
// a 480 x 800 window that may be resized.
struct Placement {
    QSize screen;
    bool fullScreen = false;
    bool resizable = false;
};

Placement placement(const platform::CommandLine& cl) {
    if (cl.screenGiven)
        return {cl.screen, false, false};
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->size().width() < screen->size().height())
        return {screen->size(), true, true};
    return {cl.screen, false, true};
}

} // namespace

int main(int argc, char** argv) {
    growHeapsInLargeSteps();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const platform::Outcome<platform::CommandLine> cl = platform::CommandLine::parse(arguments);
    if (!cl) {
        fail(cl.problem());
        return 2;
    }
    if (cl->help) {
        std::fputs(platform::CommandLine::usage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    const bool driven = !cl->script.isEmpty();
    const bool offscreen = cl->offscreen || (driven && !cl->show);
    if (!offscreen && !hasDisplay() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        fail(QStringLiteral("no display to open a window on; run with --offscreen, or drive the app with "
                            "--script FILE"));
        return 2;
    }
    // An offscreen platform given with its options (a configuration of its screens) keeps them.
    if (offscreen && !qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (const std::optional<double> scale = cl->scale)
        useDevicePixelRatio(*scale);

    platform::Settings settings;
    const QString settingsFile = cl->settingsFile.isEmpty()
                                     ? platform::Settings::locate(QProcessEnvironment::systemEnvironment())
                                     : cl->settingsFile;
    if (!settingsFile.isEmpty()) {
        const auto loaded = platform::Settings::load(settingsFile);
        if (!loaded) {
            fail(loaded.problem());
            return 2;
        }
        settings = loaded.value();
    }

    QApplication::setApplicationName(QStringLiteral("quillon-guide"));
    // Ties the window to the installed desktop entry (its name and icon in the shell).
    QApplication::setDesktopFileName(QStringLiteral("io.quillon.Guide"));

    // The folders come before the application object, so that the databases' copy or check
    // begins as early as it can.
    const QString packageDir =
        cl->packageDir.isEmpty() ? defaultPackageDir(binaryDir()) : QDir(cl->packageDir).absolutePath();
    const QString storageDir = cl->storageDir.isEmpty()
                                   ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                   : QDir(cl->storageDir).absolutePath();
    // A storage folder given on the command line keeps the cache too, so that a run on its own
    // folder (a test, a demonstration) shares nothing with the user's.
    const QString cacheDir = cl->storageDir.isEmpty()
                                 ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                                 : QDir(storageDir).filePath(QStringLiteral("cache"));
    // What the app hands to the desktop (the exported schedule) goes where the user keeps their
    // documents; under the driver, into the storage folder, so that a script writes nothing
    // outside it.
    const QString documentsDir =
        driven ? storageDir : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const platform::AppFolders folders(packageDir, storageDir, cacheDir, documentsDir);
    platform::Done ready = folders.checkPackage({"speakers.db", "sessions.db", "layouts", "pictures"});
    if (ready)
        ready = folders.prepareStorage();
    if (!ready) {
        fail(ready.problem());
        return 2;
    }
    // The programme's databases are copied on a first run, and checked on a later one, while the
    // toolkit starts.
    platform::EarlyInstall install(
        folders, {ConferenceDatabase::kSpeakerDatabase, ConferenceDatabase::kSessionDatabase});
    QApplication qapp(argc, argv);
    platform::substituteFonts();
    platform::FontWarmUp fonts;
    std::unique_ptr<platform::ScriptLines> script;
    if (driven) {
        auto opened = platform::ScriptLines::open(cl->script);
        if (!opened) {
            fail(QStringLiteral("cannot read the script %1: %2").arg(cl->script, opened.problem()));
            return 2;
        }
        script = std::move(opened).value();
    }

    const Placement place = placement(cl.value());
    platform::Device device(
        {place.screen, folders, settings, cl->network, cl->now, driven, &install, place.resizable});
    ConferenceApp app(device.services());
    const QStringList layoutProblems = device.loadLayouts(app.layoutNeeds());
    if (!layoutProblems.isEmpty()) {
        fail(QStringLiteral("the app package is damaged: ") + layoutProblems.first());
        return 2;
    }
    app.start();
    device.view().setWindowTitle(QStringLiteral("Quillon 2012"));
    fonts.whenReady(device.activity(), [&device, fullScreen = place.fullScreen] {
        if (fullScreen)
            device.view().showFullScreen();
        else
            device.view().show();
    });
    if (!driven)
        return QApplication::exec();

    QTextStream out(stdout);
    platform::ScriptDriver driver(device.stage(), device.view(), *device.virtualClock(), device.activity(),
                                  app, out, &device.look());
    device.onExit([&driver] { driver.appExited(); });
    device.onOpenUri([&driver](const QString& uri, const QString& target) { driver.openUri(uri, target); });
    device.onNotify([&driver](const platform::Notification& n) { driver.notification(n); });
    return driver.run(*script);
}
