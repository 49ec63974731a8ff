// The guide read and operated through a real screen reader's channel: the app runs on a private
// X server (Xvfb) with its accessibility bridge on, a private session bus and the AT-SPI bus
// beside it, and a small AT-SPI client (atspi_client.py, on Debian's pyatspi) reads the main
// menu, opens a session through the objects' actions, stars it, fails to save a badge number
// without a network, hears the events (the star checked, the focus, a day's name, the
// failure's alert),
// and ends the app with Back. Where the machine lacks any of these, or the bus does not start, the test is
// skipped and says why.

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

namespace {

constexpr int kStartMs = 10000;
constexpr int kClientMs = 120000;

const QString kKeynote =
    QStringLiteral("Keynote: Building for the Next Six Million, 9:00 AM to 10:00 AM, Harbour "
                   "Hall, with Thandiwe Mokoena");

QString busLauncher() {
    for (const char* path :
         {"/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"}) {
        if (QFileInfo(QString::fromLatin1(path)).isExecutable())
            return QString::fromLatin1(path);
    }
    return {};
}

// The system's Python, which Debian's pyatspi belongs to.
QString pythonWithPyatspi() {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {"/usr/bin"});
    if (python.isEmpty())
        return {};
    QProcess check;
    check.start(python, {"-c", "import pyatspi"});
    return check.waitForFinished(kStartMs) && check.exitCode() == 0 ? python : QString();
}

// The first line a helper prints on its standard output (a display number, a bus address).
QString firstLine(QProcess& process) {
    QByteArray out;
    while (!out.contains('\n') && process.waitForReadyRead(kStartMs))
        out += process.readAllStandardOutput();
    return QString::fromUtf8(out.left(out.indexOf('\n'))).trimmed();
}

QList<QJsonObject> jsonLines(const QByteArray& out) {
    QList<QJsonObject> lines;
    for (const QByteArray& line : out.split('\n')) {
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        if (doc.isObject())
            lines << doc.object();
    }
    return lines;
}

QJsonObject find(const QJsonArray& objects, const QString& name) {
    for (const auto& v : objects) {
        QJsonObject o = v.toObject();
        if (o.value("name").toString() == name)
            return o;
        if (QJsonObject inside = find(o.value("children").toArray(), name); !inside.isEmpty())
            return inside;
    }
    return {};
}

// The roles of the objects under the window without a name: none, as nothing decorative shows.
QStringList unnamed(const QJsonArray& objects) {
    QStringList out;
    for (const auto& v : objects) {
        const QJsonObject o = v.toObject();
        if (o.value("name").toString().isEmpty())
            out << o.value("role").toString();
        out << unnamed(o.value("children").toArray());
    }
    return out;
}

} // namespace

class AtSpiTest : public QObject {
    Q_OBJECT

private slots:
    void aScreenReaderReadsAndOperatesTheGuide() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString dbus = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        const QString launcher = busLauncher();
        const QString python = pythonWithPyatspi();
        if (xvfb.isEmpty() || dbus.isEmpty() || launcher.isEmpty() || python.isEmpty())
            QSKIP("needs Xvfb, dbus-daemon, at-spi2-core and python3-pyatspi (tools/install-deps installs "
                  "them)");

        // Without -noreset the server starts afresh whenever its last client leaves, as the AT-SPI
        // launcher does after it has marked the root window; the app connecting just then finds
        // no server, most often on a loaded machine.
        QProcess* display = start(
            xvfb, {"-displayfd", "1", "-screen", "0", "480x800x24", "-nolisten", "tcp", "-noreset"}, {});
        const QString displayNumber = firstLine(*display);
        if (displayNumber.isEmpty())
            QSKIP("the X server (Xvfb) did not start");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", ':' + displayNumber);
        QProcess* session = start(dbus, {"--session", "--nofork", "--print-address=1"}, env);
        const QString address = firstLine(*session);
        if (address.isEmpty())
            QSKIP("the session bus (dbus-daemon) did not start");
        env.insert("DBUS_SESSION_BUS_ADDRESS", address);
        start(launcher, {"--launch-immediately"}, env);

        QTemporaryDir storage;
        QProcessEnvironment appEnv = env;
        appEnv.insert("QT_QPA_PLATFORM", "xcb");
        appEnv.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        QProcess* app =
            start(qEnvironmentVariable("QUILLON_APP"),
                  {"--storage", storage.path(), "--network", "none", "--now", "2012-04-16T09:30:00"}, appEnv);

        QProcess client;
        client.setProcessEnvironment(env);
        client.start(python, {qEnvironmentVariable("QUILLON_SOURCE") + "/tests/app/atspi_client.py",
                              "quillon-guide", kKeynote});
        QVERIFY2(client.waitForFinished(kClientMs), "the AT-SPI client did not finish");
        const QList<QJsonObject> lines = jsonLines(client.readAllStandardOutput());
        const QString problems = QString::fromUtf8(client.readAllStandardError());
        if (client.exitCode() == 3)
            QSKIP(qPrintable("the accessibility bus did not start: " +
                             (lines.isEmpty() ? problems : lines.last().value("noBus").toString())));
        QVERIFY2(app->waitForFinished(kStartMs), "Back on the main menu did not end the app");
        QCOMPARE(app->exitCode(), 0);
        QVERIFY2(client.exitCode() == 0,
                 qPrintable(QJsonDocument(lines.value(lines.size() - 1)).toJson() + problems));

        QJsonArray tree;
        QStringList events;
        bool done = false;
        for (const QJsonObject& line : lines) {
            if (line.contains("tree"))
                tree = line.value("tree").toArray();
            if (line.contains("event"))
                events << QStringLiteral("%1 %2 %3")
                              .arg(line.value("event").toString(), line.value("name").toString())
                              .arg(line.value("detail").toInt());
            done = done || line.value("done").toBool();
        }
        QVERIFY(done);
        const QJsonObject window = find(tree, "Quillon 2012");
        QCOMPARE(window.value("role").toString(), "frame");
        const QJsonObject schedule = find(tree, "Schedule");
        QCOMPARE(schedule.value("role").toString(), "push button");
        QVERIFY(schedule.value("states").toArray().contains("showing"));
        QVERIFY(schedule.value("actions").toArray().contains("Press"));
        QCOMPARE(find(tree, "9:30 AM").value("role").toString(), "label");
        QCOMPARE(unnamed(tree), QStringList());
        QVERIFY2(events.contains("object:state-changed:checked Favourite 1"), qPrintable(events.join('\n')));
        QVERIFY2(events.contains("object:property-change:accessible-name Tuesday, April 17 0"),
                 qPrintable(events.join('\n')));
        QVERIFY2(events.contains("object:state-changed:focused Text input 1"), qPrintable(events.join('\n')));
        // The failure of the attendee dialog is an alert that shows when it has something to say.
        QVERIFY2(events.contains(
                     "object:state-changed:showing There was a problem saving your attendee ID. Please "
                     "verify the number on your badge. 1"),
                 qPrintable(events.join('\n')));
    }

    void cleanup() {
        // The helpers end in the reverse order of their start: the app before its buses.
        for (auto it = m_started.rbegin(); it != m_started.rend(); ++it) {
            QProcess& p = **it;
            if (p.state() == QProcess::NotRunning)
                continue;
            p.terminate();
            if (!p.waitForFinished(kStartMs)) {
                p.kill();
                p.waitForFinished(kStartMs);
            }
        }
        m_started.clear();
    }

private:
    QProcess* start(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
        auto process = std::make_unique<QProcess>();
        if (!env.isEmpty())
            process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start(program, arguments);
        process->waitForStarted(kStartMs);
        m_started.push_back(std::move(process));
        return m_started.back().get();
    }

    std::vector<std::unique_ptr<QProcess>> m_started;
};

QTEST_MAIN(AtSpiTest)
#include "test_app_atspi.moc"
