// The system's dark mode through the real app: the desktop portal's appearance setting read on a
// real session bus of the test's own (a stand-in portal in the test's process answers and then
// changes it), the `[look] colorScheme` setting over it, the settings file found in the
// desktop's configuration folders when none is named, and the bad forms of the setting. What
// the app shows is read from `dump` (its "colorScheme") and from the screenshot's ground.

#include "AppRun.h"
#include "StandInPortal.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Below the main menu's buttons: the screen's ground.
constexpr QPoint kGround(240, 790);
// Compared with no tolerance at one pixel, in the middle column of the 480x800 picture and 10
// pixels above its bottom edge, so a scheme that is reported but not drawn still fails.
const QColor kLightGround("#F4F5F7");
const QColor kDarkGround("#0E1422");
// Limits each wait on its own, not a whole test: a reply, a change of scheme, the app's exit.
constexpr int kWaitMs = 30000;

// The app run under its driver with a script written as the test goes, while the test's event
// loop runs (the stand-in portal in the test's process answers on it).
class LiveApp {
public:
    // Returns without waiting for the app to start; the waiting is left to ask(). m_storage is
    // declared before m_process, so the folder outlives the process that writes in it.
    LiveApp(const QStringList& extra, const QProcessEnvironment& environment) {
        QStringList args{"--script",  "-",
                         "--screen",  "480x800",
                         "--network", "none",
                         "--now",     "2012-04-16T09:30:00",
                         "--storage", m_storage.path(),
                         "--package", qEnvironmentVariable("QUILLON_PACKAGE")};
        m_process.setProcessEnvironment(environment);
        // Standard error goes to the test's own, which leaves only the driver's replies in m_out.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(qEnvironmentVariable("QUILLON_APP"), args + extra);
    }
    ~LiveApp() {
        // The end of its input ends the script, so the app can leave by itself; it is killed only
        // when that takes longer than kWaitMs.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(kWaitMs))
            m_process.kill();
    }

    // Sends the lines and waits for the printed line that holds the key.
    QJsonObject ask(const QString& lines, const QString& key) {
        // The text needs a newline after each command, the last one included.
        m_process.write(lines.toUtf8());
        // Stays empty when the app exits or the time runs out, so callers read empty values and
        // their comparisons fail.
        QJsonObject found;
        (void)QTest::qWaitFor(
            [&] {
                // A read can end in the middle of a line; the unfinished piece stays in m_out
                // until the rest arrives.
                m_out += m_process.readAllStandardOutput();
                qsizetype end;
                // Lines without the key are dropped, and text that is not a JSON object parses to
                // an empty one. Lines after the match stay in m_out for the next call.
                while ((end = m_out.indexOf('\n')) >= 0) {
                    const QJsonObject line = QJsonDocument::fromJson(m_out.left(end)).object();
                    m_out.remove(0, end + 1);
                    if (line.contains(key)) {
                        found = line;
                        return true;
                    }
                }
                // An app that has ended will print no more, so the wait stops at once instead of
                // running to its limit.
                return m_process.state() == QProcess::NotRunning;
            },
            kWaitMs);
        return found;
    }

    QString scheme() {
        return ask(QStringLiteral("settle\ndump\n"), "elements").value("colorScheme").toString();
    }

    QColor ground() {
        const QString file = m_storage.filePath(QStringLiteral("shot.png"));
        // The reply to `state`, known by its "counts", comes after the screenshot command has had
        // its turn, so the picture is read only then.
        ask(QStringLiteral("screenshot %1\nstate\n").arg(file), "counts");
        return QImage(file).pixelColor(kGround);
    }

private:
    QTemporaryDir m_storage;
    QProcess m_process;
    QByteArray m_out;
};

QProcessEnvironment withBus(const QString& address) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", address);
    return env;
}

// Creates the folders on the way. The file is closed on return, so the content is on disk before
// an app is started; a failure ends the whole test program.
QString writeSettings(const QTemporaryDir& dir, const QString& relative, const QByteArray& ini) {
    QString path = dir.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ini) != ini.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

// The tests share one bus and portal, so each that uses them sets the portal's answer before it
// starts its app, and none relies on an earlier test's answer.
class DarkModeTest : public QObject {
    Q_OBJECT

private slots:
    // After a failure here Qt Test runs none of the tests. Those that need the bus also check
    // isRunning() and skip without it.
    void initTestCase() { QVERIFY(m_onABus.start()); }

    void theGuideFollowsTheDesktopsSchemeAsItChanges() {
        if (!m_onABus.isRunning())
            QSKIP(PortalOnABus::kNoBus);
        // Set before the app starts, so that its first reading is already 1, dark; 2 is light and
        // 0 is no preference.
        portal().answerWith(1u);
        LiveApp app({}, withBus(bus().address()));
        QCOMPARE(app.scheme(), QStringLiteral("dark"));
        QCOMPARE(app.ground(), kDarkGround);
        portal().change(2u);
        // The change reaches the app on its own time, and a first dump may still say "dark", so
        // the question is repeated. The ground is looked at only once the scheme has turned.
        QTRY_COMPARE_WITH_TIMEOUT(app.scheme(), QStringLiteral("light"), kWaitMs);
        QCOMPARE(app.ground(), kLightGround);
        portal().change(1u);
        QTRY_COMPARE_WITH_TIMEOUT(app.scheme(), QStringLiteral("dark"), kWaitMs);
    }

    void theSettingOverridesTheDesktop_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<uint>("desktop");
        QTest::addColumn<QString>("shown");
        QTest::newRow("light over a dark desktop") << "light" << 1u << "light";
        QTest::newRow("dark over a light desktop") << "dark" << 2u << "dark";
        QTest::newRow("the system's, dark") << "system" << 1u << "dark";
        QTest::newRow("the system's without a preference") << "system" << 0u << "light";
    }

    void theSettingOverridesTheDesktop() {
        if (!m_onABus.isRunning())
            QSKIP(PortalOnABus::kNoBus);
        QFETCH(QString, setting);
        QFETCH(uint, desktop);
        QFETCH(QString, shown);
        portal().answerWith(desktop);
        QTemporaryDir dir;
        const QString ini =
            writeSettings(dir, "settings.ini", "[look]\ncolorScheme=" + setting.toUtf8() + "\n");
        LiveApp app({"--settings", ini}, withBus(bus().address()));
        QCOMPARE(app.scheme(), shown);
        QCOMPARE(app.ground(), shown == "dark" ? kDarkGround : kLightGround);
    }

    void aPortalThatSaysNothingUsefulLeavesTheLightScheme_data() {
        QTest::addColumn<QVariant>("answer");
        QTest::newRow("silent") << QVariant();
        // The right word in the wrong type: the preference is a number, so this must not give the
        // dark scheme.
        QTest::newRow("a text") << QVariant(QStringLiteral("dark"));
        QTest::newRow("an unknown preference") << QVariant(7u);
    }

    void aPortalThatSaysNothingUsefulLeavesTheLightScheme() {
        if (!m_onABus.isRunning())
            QSKIP(PortalOnABus::kNoBus);
        QFETCH(QVariant, answer);
        // The invalid variant of the "silent" row stands for no answer at all and becomes nullopt.
        portal().answerWith(answer.isValid() ? std::optional<QVariant>(answer) : std::nullopt);
        LiveApp app({}, withBus(bus().address()));
        const QJsonObject menu = app.ask(QStringLiteral("settle\ndump\n"), "elements");
        QCOMPARE(menu.value("screen").toString(), QStringLiteral("main"));
        QCOMPARE(menu.value("colorScheme").toString(), QStringLiteral("light"));
        QCOMPARE(app.ground(), kLightGround);
    }

    void withoutABusTheSchemeIsLight() {
        // No D-Bus transport has this name, so connecting fails. The variable is set rather than
        // removed because a client may otherwise look for the user's own bus.
        LiveApp app({}, withBus(QStringLiteral("disabled:")));
        QCOMPARE(app.scheme(), QStringLiteral("light"));
    }

    void theSettingsFileIsFoundInTheDesktopsFolders_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("the user's") << "home/quillon-guide/settings.ini";
        QTest::newRow("the system's") << "system/quillon-guide/settings.ini";
    }

    void theSettingsFileIsFoundInTheDesktopsFolders() {
        QFETCH(QString, file);
        QTemporaryDir dir;
        writeSettings(dir, file, "[look]\ncolorScheme=dark\n");
        QProcessEnvironment env = withBus(QStringLiteral("disabled:"));
        env.insert("XDG_CONFIG_HOME", dir.filePath("home"));
        // In the system's row neither "home" nor "elsewhere" exists, so the file is found only if
        // the search goes on to the second folder of the list.
        env.insert("XDG_CONFIG_DIRS", dir.filePath("elsewhere") + ':' + dir.filePath("system"));
        LiveApp app({}, env);
        QCOMPARE(app.scheme(), QStringLiteral("dark"));
    }

    void aBadSettingIsRefused_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("named");
        QTest::newRow("another word") << QByteArray("[look]\ncolorScheme=sepia\n") << true;
        QTest::newRow("a capital") << QByteArray("[look]\ncolorScheme=Dark\n") << true;
        QTest::newRow("found, not named") << QByteArray("[look]\ncolorScheme=auto\n") << false;
    }

    void aBadSettingIsRefused() {
        QFETCH(QByteArray, ini);
        QFETCH(bool, named);
        QTemporaryDir dir;
        const QString path = writeSettings(dir, "home/quillon-guide/settings.ini", ini);
        // Run without a script and outside LiveApp: the app must end by itself, and its error text
        // is captured here rather than forwarded.
        QStringList args{"--offscreen", "--network", "none", "--storage", dir.filePath("storage")};
        if (named)
            args << "--settings" << path;
        QProcess app;
        QProcessEnvironment env = withBus(QStringLiteral("disabled:"));
        env.insert("XDG_CONFIG_HOME", dir.filePath("home"));
        app.setProcessEnvironment(env);
        app.start(qEnvironmentVariable("QUILLON_APP"), args);
        QVERIFY(app.waitForFinished(kWaitMs));
        QCOMPARE(app.exitCode(), 2);
        const QString errors = QString::fromUtf8(app.readAllStandardError());
        // Exactly one line, naming both the setting and the file; the path is required even when
        // the file was found rather than named.
        QCOMPARE(errors.count('\n'), 1);
        QVERIFY2(errors.contains("look/colorScheme") && errors.contains(path), qPrintable(errors));
    }

private:
    SessionBus& bus() { return m_onABus.bus(); }
    StandInPortal& portal() { return m_onABus.portal(); }

    PortalOnABus m_onABus;
};

QTEST_MAIN(DarkModeTest)
#include "test_app_dark_mode.moc"
