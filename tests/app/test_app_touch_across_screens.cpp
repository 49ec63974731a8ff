// A touch that began on one screen taps nothing on the next, through the real app: Back while
// a finger drags the live map, the static map, the schedule or the session details, and the
// finger lifted over the main menu's Schedule button opens nothing; the next tap opens it.

#include "AppRun.h"

#include <QTemporaryDir>
#include <QTest>

class TouchAcrossScreensTest : public QObject {
    Q_OBJECT

private slots:
    void aTouchEndsWithItsScreen_data() {
        QTest::addColumn<QString>("network");
        QTest::addColumn<QString>("toTheScreen");
        QTest::addColumn<QString>("back");
        QTest::newRow("the live map") << "WIFI:up"
                                      << "act Venue Map Press\nadvance 2000\nsettle\n"
                                      << "key back\n";
        QTest::newRow("the static map") << "none"
                                        << "act Venue Map Press\nadvance 2000\n"
                                        << "key back\n";
        QTest::newRow("the schedule") << "none"
                                      << "act Schedule Press\n"
                                      << "key back\n";
        QTest::newRow("the session details")
            << "none"
            << "act Schedule Press\nact Keynote: Building for the Next Six Million, 9:00 AM to 10:00 AM, "
               "Harbour Hall, with Thandiwe Mokoena Press\n"
            << "key back\nkey back\n";
    }
    void aTouchEndsWithItsScreen() {
        QFETCH(QString, network);
        QFETCH(QString, toTheScreen);
        QFETCH(QString, back);
        QTemporaryDir storage;
        AppOptions options(storage.path());
        options.network = network;
        const AppResult r = runApp(
            options, "settle\n" + toTheScreen + "state\ntouch begin 240 500\ntouch move 240 530\n" + back +
                         "state\ntouch move 125 250\ntouch move 125 225\ntouch end 125 225\nadvance 100\n"
                         "state\ntap 125 225\nstate\n");
        QCOMPARE(r.exitCode, 0);
        const PrintedLines states = r.states();
        QCOMPARE(states.size(), 4);
        QVERIFY(states.at(0).value("screenID").toString() != QLatin1String("main"));
        QCOMPARE(states.at(1).value("screenID").toString(), QString("main"));
        QCOMPARE(states.at(2).value("screenID").toString(), QString("main"));
        QCOMPARE(states.at(3).value("screenID").toString(), QString("schedule"));
    }
};

QTEST_GUILESS_MAIN(TouchAcrossScreensTest)
#include "test_app_touch_across_screens.moc"
