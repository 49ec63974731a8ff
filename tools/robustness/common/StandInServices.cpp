/*
 * Starts the server program as a child process on a port of its own choosing, learns that port
 * from a file the child writes, and then writes settings files that lead the app to it or to a
 * port that refuses. The settings and the child's log and survey database share one temporary
 * folder. When the port file cannot be opened, the constructor returns before writing any
 * settings, so started() has to be asked before a settings path is used.
 */
#include "StandInServices.h"

#include <QFile>
#include <QThread>

namespace {

const QString kMapKey = QStringLiteral("Qk9%2BdemoKey%2Fquillon2012%3D%3D1");

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

// `port` fills %1, the survey and tile addresses, and `dataPort` fills %2, the update address, so
// (port, 9) cuts off the updates alone.
void writeSettings(const QString& path, int port, int dataPort) {
    const QByteArray settings =
        QStringLiteral("[update]\nbaseUrl=http://127.0.0.1:%2/clients/mobile/quillon/2012/\n"
                       "[survey]\nserviceUrl=http://127.0.0.1:%1\n"
                       "[map]\ntileUrl=http://127.0.0.1:%1/tiles/{z}/{x}/{y}{scale}.png?key={key}\n"
                       "[network]\ntimeoutMs=3000\n")
            .arg(port)
            .arg(dataPort)
            .toUtf8();
    writeFile(path, settings);
    writeFile(StandInServices::inTheDark(path), settings + "[look]\ncolorScheme=dark\n");
}

} // namespace

QString StandInServices::inTheDark(const QString& settingsFile) {
    return QString(settingsFile).replace(QLatin1String(".ini"), QLatin1String("-dark.ini"));
}

StandInServices::StandInServices(const QString& server, const QString& sourceDir, const QString& dataDir) {
    const QString demo = sourceDir + "/assets/server-demo";
    const QString portFile = m_dir.filePath("port");
    m_process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    m_process.setStandardErrorFile(m_dir.filePath("server.log"));
    m_process.start(server, {"--port", "0", "--port-file", portFile, "--data-dir",
                             dataDir.isEmpty() ? demo : dataDir, "--survey-db", m_dir.filePath("surveys.db"),
                             "--badges", demo + "/badges.txt", "--tiles", "--map-key", kMapKey});
    // At most 200 naps of 50 ms, about ten seconds in all.
    for (int waited = 0; waited < 200 && !QFile::exists(portFile); ++waited) {
        if (m_process.state() == QProcess::NotRunning)
            break;
        QThread::msleep(50);
    }
    QFile file(portFile);
    if (!file.open(QIODevice::ReadOnly)) {
        m_started =
            platform::Done::failure(QStringLiteral("the stand-in services did not start (%1)").arg(server));
        return;
    }
    const int port = file.readAll().trimmed().toInt();
    // Port 9 (discard) has no listener on a development machine: every request is refused at once.
    writeSettings(settingsFile(), port, port);
    writeSettings(refusedSettingsFile(), 9, 9);
    writeSettings(surveyOnlySettingsFile(), port, 9);
    writeFile(darkOnlySettingsFile(), "[look]\ncolorScheme=dark\n");
}

// The temporary folder is removed after this body has run, and the process keeps its log and
// database there, so the process is waited for here, again after a kill.
StandInServices::~StandInServices() {
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished();
}
