// The composition root: reads the command line and settings, checks the folders, builds the
// device's facilities and hands them to the controller, then runs the event loop or a script.

#include "ConferenceApp.h"
#include "Services.h"
#include "display/Layouts.h"
#include "display/PictureLibrary.h"
#include "display/Stage.h"
#include "driver/ScriptDriver.h"
#include "input/DeviceView.h"
#include "system/Activity.h"
#include "system/CommandLine.h"
#include "system/NetworkInfo.h"
#include "system/UriOpener.h"
#include "time/RealClock.h"
#include "time/Tweens.h"
#include "time/VirtualClock.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QStandardPaths>
#include <QTextStream>
#include <cstdio>
#include <memory>

namespace {

void fail(const QString& problem) {
    std::fprintf(stderr, "quillon-guide: %s\n", problem.toLocal8Bit().constData());
}

bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QString defaultPackageDir(const QString& binaryDir) {
    const QString installed = QDir(binaryDir).filePath(QStringLiteral("../share/quillon-guide"));
    if (QFileInfo(installed).isDir())
        return QDir::cleanPath(installed);
    return QStringLiteral(QUILLON_BUILD_PACKAGE_DIR);
}

class DriverUriOpener : public platform::UriOpener {
public:
    platform::ScriptDriver* driver = nullptr;
    void open(const QString& uri, const QString& target) override {
        if (driver)
            driver->openUri(uri, target);
    }
};

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QString problem;
    const std::optional<platform::CommandLine> cl = platform::CommandLine::parse(arguments, problem);
    if (!cl) {
        fail(problem);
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
    if (offscreen)
        qputenv("QT_QPA_PLATFORM", "offscreen");

    platform::Settings settings;
    if (!cl->settingsFile.isEmpty()) {
        const auto loaded = platform::Settings::load(cl->settingsFile, problem);
        if (!loaded) {
            fail(problem);
            return 2;
        }
        settings = *loaded;
    }

    QApplication::setApplicationName(QStringLiteral("quillon-guide"));
    QApplication::setAttribute(Qt::AA_SynthesizeMouseForUnhandledTouchEvents, false);
    QApplication qapp(argc, argv);
    QFont::insertSubstitution(QStringLiteral("Droid Sans"), QStringLiteral("Open Sans"));

    const QString packageDir = cl->packageDir.isEmpty()
                                   ? defaultPackageDir(QApplication::applicationDirPath())
                                   : QDir(cl->packageDir).absolutePath();
    const QString storageDir = cl->storageDir.isEmpty()
                                   ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                   : QDir(cl->storageDir).absolutePath();
    platform::AppFolders folders(packageDir, storageDir);
    problem = folders.checkPackage({"speakers.db", "sessions.db", "layouts", "pictures"});
    if (problem.isEmpty())
        problem = folders.prepareStorage();
    if (!problem.isEmpty()) {
        fail(problem);
        return 2;
    }

    platform::PictureLibrary pictures(folders.packagePath(QStringLiteral("pictures")));
    platform::Layouts layouts(folders.packagePath(QStringLiteral("layouts")), pictures);
    const QStringList layoutProblems = layouts.load();
    if (!layoutProblems.isEmpty()) {
        fail(QStringLiteral("the app package is damaged: ") + layoutProblems.first());
        return 2;
    }

    platform::Stage stage(cl->screen);
    platform::DeviceView view(stage);
    std::unique_ptr<platform::Clock> clock;
    platform::VirtualClock* virtualClock = nullptr;
    if (driven) {
        auto vc = std::make_unique<platform::VirtualClock>(cl->now.isValid() ? cl->now
                                                                             : QDateTime::currentDateTime());
        virtualClock = vc.get();
        clock = std::move(vc);
    } else {
        clock = std::make_unique<platform::RealClock>(cl->now);
    }
    platform::Tweens positionTweens(platform::Tweens::Property::Y, *clock);
    platform::Tweens fadeTweens(platform::Tweens::Property::Opacity, *clock);
    std::unique_ptr<platform::NetworkInfo> network;
    if (cl->network)
        network =
            std::make_unique<platform::FixedNetworkInfo>(*platform::FixedNetworkInfo::parse(*cl->network));
    else
        network = std::make_unique<platform::SystemNetworkInfo>();
    DriverUriOpener driverUris;
    platform::SystemUriOpener systemUris;
    platform::Activity activity;

    platform::ScriptDriver* driver = nullptr;
    platform::Services services{
        stage,
        layouts,
        pictures,
        *clock,
        positionTweens,
        fadeTweens,
        *network,
        driven ? static_cast<platform::UriOpener&>(driverUris) : systemUris,
        activity,
        folders,
        settings,
        [&driver] {
            if (driver)
                driver->appExited();
            else
                QCoreApplication::exit(0);
        },
        [](const QString& line) { fail(line); },
    };
    QObject::connect(&stage, &platform::Stage::closeRequested, &stage, services.exitApp);

    ConferenceApp app(services);
    app.start();
    view.setWindowTitle(QStringLiteral("Quillon 2012"));
    view.show();

    if (!driven)
        return QApplication::exec();

    QTextStream out(stdout);
    platform::ScriptDriver scriptDriver(stage, view, *virtualClock, activity, app, out);
    driver = &scriptDriver;
    driverUris.driver = &scriptDriver;
    QFile scriptFile;
    if (cl->script == "-") {
        if (!scriptFile.open(stdin, QIODevice::ReadOnly)) {
            fail(QStringLiteral("cannot read the script from standard input"));
            return 2;
        }
    } else {
        scriptFile.setFileName(cl->script);
        if (!scriptFile.open(QIODevice::ReadOnly)) {
            fail(QStringLiteral("cannot read the script %1: %2").arg(cl->script, scriptFile.errorString()));
            return 2;
        }
    }
    QTextStream script(&scriptFile);
    return scriptDriver.run(script);
}
