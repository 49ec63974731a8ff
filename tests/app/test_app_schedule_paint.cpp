// The window paints the schedule's list as the scene does: the list takes in the ground under
// its rows and the window leaves the ground to it there, so a frame writes each pixel once.
// Wherever the list is (at the top, moved along, past its last row, on a day of two rows), the
// window must show exactly what rendering the scene shows.

#include "FixturePackage.h"
#include "InProcessApp.h"
#include "Pixels.h"
#include "display/Element.h"
#include "display/Stage.h"

#include <QGraphicsView>
#include <QJsonArray>
#include <QTest>

namespace {

QJsonObject session(int id, const QString& day, int minute) {
    return {{"sessionID", id},
            {"day", day},
            {"time", "10:00 AM to 11:00 AM"},
            {"timestamp", QString("2012-04-16 10:%1:00").arg(minute, 2, 10, QChar('0'))},
            {"title", QString("Session %1").arg(id)},
            {"speakerID", ""},
            {"trackName", minute % 2 ? "Mobile" : "Design"},
            {"room", "Lab B"},
            {"hasChild", "TRUE"},
            {"details", "<p>About.</p>"}};
}

QImage windowPixels(platform::Device& device) {
    return device.view().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage scenePixels(platform::Device& device) {
    return device.stage().grab().convertToFormat(QImage::Format_RGB32);
}

// The window shows what the scene renders, and that is more than the ground.
bool windowMatchesScene(platform::Device& device) {
    const QImage scene = scenePixels(device);
    return !isBlank(scene) && windowPixels(device) == scene;
}

} // namespace

class SchedulePaintTest : public QObject {
    Q_OBJECT

private slots:
    void windowShowsWhatTheSceneShows() {
        QJsonArray sessions;
        for (int i = 0; i < 9; ++i)
            sessions.append(session(100 + i, "Monday", i));
        sessions.append(session(200, "Tuesday", 0));
        sessions.append(session(201, "Tuesday", 1));
        FixturePackage package({}, sessions);
        InProcessApp running(package.path());
        QVERIFY(running.reachMainMenu());
        platform::Device& device = running.device();
        ConferenceApp& app = running.app();
        device.view().show();
        QCOMPARE(app.programme().mondayData.size(), std::size_t(9));

        app.setCurrentDay(1);
        app.showScreen(ScreenId::Schedule);
        platform::Element* list = &running.element(QStringLiteral("sessionList_mc"));
        for (const double y : {180.0, 83.0, -150.5, -420.0}) {
            list->setY(y);
            QCoreApplication::processEvents();
            QVERIFY2(windowMatchesScene(device), qPrintable(QStringLiteral("list at %1").arg(y)));
        }

        app.setCurrentDay(2);
        app.showScreen(ScreenId::Schedule);
        QCoreApplication::processEvents();
        QVERIFY2(windowMatchesScene(device), "a day of two rows");
    }

    // A long day keeps only the rows near the screen: a list moved far down its day, its rows
    // coming and going on the way, shows what the same list built where it stands shows.
    void aListMovedFarShowsWhatOneBuiltThereShows() {
        QJsonArray sessions;
        for (int i = 0; i < 400; ++i)
            sessions.append(session(1000 + i, "Monday", i % 60));
        FixturePackage package({}, sessions);
        InProcessApp running(package.path());
        QVERIFY(running.reachMainMenu());
        platform::Device& device = running.device();
        ConferenceApp& app = running.app();
        device.view().show();
        app.setCurrentDay(1);
        app.keepListPosition(180);
        app.showScreen(ScreenId::Schedule);
        QCoreApplication::processEvents();
        for (const double stop : {-9000.0, -30017.5, -2400.0}) {
            platform::Element* list = &running.element(QStringLiteral("sessionList_mc"));
            const double from = list->y();
            const double step = stop < from ? -37 : 37;
            for (double y = from; (step < 0) ? y > stop : y < stop; y += step) {
                list->setY(y);
                QCoreApplication::processEvents();
            }
            list->setY(stop);
            QCoreApplication::processEvents();
            const QImage moved = windowPixels(device);
            app.keepListPosition(stop);
            app.showScreen(ScreenId::Schedule);
            QCoreApplication::processEvents();
            QVERIFY2(!isBlank(moved) && windowPixels(device) == moved,
                     qPrintable(QStringLiteral("list at %1").arg(stop)));
        }
    }
};

QTEST_MAIN(SchedulePaintTest)
#include "test_app_schedule_paint.moc"
