// A driver script: whatever it holds, the scripted driver reads it line by line and runs or
// refuses each line, on a stage with nothing on it, and ends with status 0 or 2.

#include "FuzzInput.h"
#include "display/Stage.h"
#include "driver/AppIntrospection.h"
#include "driver/ScriptDriver.h"
#include "driver/ScriptLines.h"
#include "input/DeviceView.h"
#include "system/Activity.h"
#include "time/VirtualClock.h"

#include <QApplication>
#include <QJsonObject>
#include <QPointingDevice>

namespace {

class NoApp : public platform::AppIntrospection {
public:
    QJsonValue screenId() const override { return QJsonValue(); }
    QJsonValue screenLabel() const override { return QJsonValue(); }
    QJsonObject state() const override { return {}; }
};

// A screenshot writes wherever its line says, which fuzzing must not: such lines are left out.
QByteArray withoutScreenshots(const QByteArray& script) {
    QByteArray kept;
    for (const QByteArray& line : script.split('\n')) {
        if (!line.trimmed().startsWith("screenshot"))
            kept += line + '\n';
    }
    return kept;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Left for the exit to take, with the devices it owns.
    static auto* app = new QApplication(*argc, *argv);
    (void)app;
    // The list of input devices must outlive the driver's touch screen, which leaves it as the
    // exit takes it: the list is made first, so that the exit takes it last.
    QPointingDevice::primaryPointingDevice();
    platform::DeviceView::scriptedTouchScreen();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path =
        fuzz::scratchFile(QStringLiteral("script.txt"), withoutScreenshots(fuzz::bytesOf(data, size)));
    // The scratch file is always there to read; one that is not stops the run, saying why.
    const auto script = platform::ScriptLines::open(path).value();
    platform::Stage stage(QSize(480, 800));
    platform::DeviceView view(stage);
    platform::VirtualClock clock(QDateTime(QDate(2012, 4, 16), QTime(9, 30)));
    platform::Activity activity;
    const NoApp app;
    QString printed;
    QTextStream out(&printed);
    platform::ScriptDriver driver(stage, view, clock, activity, app, out);
    const int status = driver.run(*script);
    if (status != 0 && status != 2)
        qFatal("the driver ended a script with status %d", status);
    return 0;
}
