// The size of a session's title on the details screen, read from the running app in-process:
// the scripted driver's dump does not carry font sizes.

#include "FixturePackage.h"
#include "InProcessApp.h"
#include "display/TextField.h"

#include <QJsonArray>
#include <QTest>

namespace {

QJsonObject session(int id, int minute, const QString& title) {
    return {
        {"sessionID", id},       {"day", "Monday"},
        {"time", "10:00 AM"},    {"timestamp", QString("2012-04-16 10:%1:00").arg(minute, 2, 10, QChar('0'))},
        {"title", title},        {"speakerID", ""},
        {"trackName", "Mobile"}, {"room", "Lab B"},
        {"hasChild", "TRUE"},    {"details", "<p>About.</p>"}};
}

} // namespace

class DetailsTitleTest : public QObject {
    Q_OBJECT

private slots:
    void longTitlesAreSetSmaller() {
        FixturePackage package({}, {session(1, 0, QString(60, 't')), session(2, 1, QString(61, 't'))});
        InProcessApp running(package.path());
        QVERIFY(running.reachMainMenu());
        ConferenceApp& app = running.app();
        QCOMPARE(app.data().mondayData.size(), std::size_t(2));
        const double laidOut = 22;
        for (const auto& [index, size] : {std::pair{0, laidOut}, std::pair{1, 24.0}}) {
            app.shared().currentSession = &app.data().mondayData[static_cast<std::size_t>(index)];
            app.shared().sessionDetailsReturn = QStringLiteral("schedule");
            app.showScreen(QStringLiteral("details"));
            const platform::TextField& title = app.text(QStringLiteral("sessionTitle_txt"));
            QCOMPARE(title.format().size, size);
            QVERIFY(title.format().bold);
        }
    }
};

QTEST_MAIN(DetailsTitleTest)
#include "test_app_details_title.moc"
