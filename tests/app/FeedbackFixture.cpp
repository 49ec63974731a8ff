#include "FeedbackFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// The numbers match the session's speakerID "7,3", which lists them in the same order.
QJsonArray speakers() {
    return {QJsonObject{{"speaker_id", 7}, {"speaker_firstname", "Ines"}, {"speaker_lastname", "Mora"}},
            QJsonObject{{"speaker_id", 3}, {"speaker_firstname", "Omar"}, {"speaker_lastname", "Said"}}};
}

QJsonArray sessions() {
    return {QJsonObject{{"sessionID", 41},
                        {"day", "Monday"},
                        {"time", "10:00 AM to 11:00 AM"},
                        {"timestamp", "2012-04-16 10:00:00"},
                        {"title", "Sensors in the Field"},
                        {"speakerID", "7,3"},
                        {"speakerCount", 2},
                        {"speaker", "Ines Mora, Omar Said"},
                        {"trackName", "Mobile"},
                        {"room", "Lab B"},
                        {"hasChild", "TRUE"},
                        {"details", "<p>What phones can measure.</p>"}}};
}

} // namespace

const QString FeedbackFixture::kValidatePath =
    QStringLiteral("/schedule/SurveyService.cfc?Method=validateAttendee");
const QString FeedbackFixture::kSubmitPath =
    QStringLiteral("/schedule/SurveyService.cfc?Method=saveSurveyForm");

// The server member is built before this body runs, so its port can already be written to the
// file. A servicePort of 0 selects that server.
FeedbackFixture::FeedbackFixture(int timeoutMs, quint16 servicePort)
    : m_package(speakers(), sessions()) {
    m_settings = m_settingsDir.filePath("settings.ini");
    QFile file(m_settings);
    file.open(QIODevice::WriteOnly);
    // A final "/" on the address: the fixed paths follow it all the same.
    file.write(QStringLiteral("[survey]\nserviceUrl=http://127.0.0.1:%1/\n[network]\ntimeoutMs=%2\n")
                   .arg(servicePort != 0 ? servicePort : m_server.port())
                   .arg(timeoutMs)
                   .toUtf8());
}

QByteArray FeedbackFixture::rowCountAnswer(const QString& rowCount) {
    return QStringLiteral("<wddxPacket><data><recordset rowCount='%1' fieldNames='ID'/></data></wddxPacket>")
        .arg(rowCount)
        .toUtf8();
}

AppOptions FeedbackFixture::options(const QString& screen) const {
    AppOptions options(m_storage.path(), m_package.path());
    options.screen = screen;
    // Only loopback is up: the network test sees no network, so start-up fetches no update, and
    // the survey service on this machine is reached.
    options.network = QStringLiteral("lo:up");
    options.extra = {"--settings", m_settings};
    return options;
}

// "quit" is appended directly, so the script has to end with a newline or its last command would
// run into it.
AppResult FeedbackFixture::run(const QString& script, const QString& screen) {
    return runApp(options(screen), script + "quit\n");
}

QString FeedbackFixture::openDetails(int screenWidth) {
    // The main menu's buttons stand centred on a wider screen.
    return QStringLiteral("settle\ntap %1 225\ntap 240 230\n").arg(125 + (screenWidth - 480) / 2);
}

QString FeedbackFixture::tapSurveyButton() {
    return QStringLiteral("tap 100 255\nadvance 1000\n");
}

QString FeedbackFixture::typeAndSave(const QString& number, int screenHeight) {
    // Save stands at the foot of the dialog, 40 above the bottom edge in the middle of its button.
    return QStringLiteral("tap 240 200\ntype %1\ntap 120 %2\n").arg(number).arg(screenHeight - 40);
}

QString FeedbackFixture::submitSurvey() {
    return QStringLiteral("drag 240 700 240 400 500\nadvance 1000\ntap 120 760\n");
}

// Latin-1 turns each byte into one character and leaves the percent escapes to QUrlQuery.
QUrlQuery FeedbackFixture::fields(const QByteArray& body) {
    return QUrlQuery(QString::fromLatin1(body));
}
