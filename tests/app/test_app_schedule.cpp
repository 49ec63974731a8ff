// The schedule screen through the real app: scrolling the day's list, the day arrows, what a
// row shows, and the layout on a wider screen.

#include "AppRun.h"
#include "FixturePackage.h"

#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <set>

namespace {

// The point suits a menu on a display 480 wide. The test that goes up to 1000 wide builds its own
// script, since the centred menu moves right by half of the extra width.
const QString kOpenSchedule = "settle\ntap 125 225\n";

// The list rests at 180 when it is at its top, and y falls as the list scrolls up. A dump without
// the list gives 0, which is not the resting place.
double listY(const QJsonObject& dump) {
    return element(dump, "sessionList_mc").value("y").toDouble();
}

// A row's path has exactly one slash, as in sessionList_mc/session3; its parts, such as
// sessionList_mc/session3/sessionName_txt, have two and are left out. Without the slash test one
// row would count several times.
int rowCount(const QJsonObject& dump) {
    int n = 0;
    for (const auto& v : dump.value("elements").toArray())
        n += v.toObject().value("path").toString().count('/') == 1 &&
             v.toObject().value("path").toString().startsWith("sessionList_mc/session");
    return n;
}

// Storage is made anew in each call and removed on return, so nothing carries over between runs,
// and a test that needs a file the app wrote has to call runApp itself. The fixed time decides the
// day the schedule opens on, whatever the real date is.
AppResult onSchedule(const QString& script, const QString& now = "2012-04-16T09:30:00",
                     const QString& package = {}, const QString& screen = "480x800") {
    QTemporaryDir storage;
    AppOptions options(storage.path(), package);
    options.now = now;
    options.screen = screen;
    return runApp(options, kOpenSchedule + script + "quit\n");
}

// The minute is padded to two digits, 5 becoming 05, and has to stay below 60. Speakers are a text
// of ids parted by commas. Tests that need another day or hour replace day and timestamp
// afterwards.
QJsonObject monday(int id, int minute, const QString& track, const QString& speakerID = "1") {
    return {{"sessionID", id},
            {"day", "Monday"},
            {"time", QString("10:%1 AM").arg(minute, 2, 10, QChar('0'))},
            {"timestamp", QString("2012-04-16 10:%1:00").arg(minute, 2, 10, QChar('0'))},
            {"title", QString("Session %1").arg(id)},
            {"speakerID", speakerID},
            {"trackName", track},
            {"room", QString("Room %1").arg(id)},
            {"hasChild", "TRUE"},
            {"details", "<p>About.</p>"}};
}

// The ids 1 and 2 are the ones that the sessions' speakerID texts refer to.
QJsonArray speakers() {
    return {QJsonObject{{"speaker_id", 1}, {"speaker_firstname", "Ines"}, {"speaker_lastname", "Mora"}},
            QJsonObject{{"speaker_id", 2}, {"speaker_firstname", "Omar"}, {"speaker_lastname", "Said"}}};
}

// Sessions come one minute apart, so the order of the ids is also the order in time; count may be
// 60 at most. The ids start at 100 to stay clear of 0, which marks a break that does not open.
QJsonArray mondays(int count) {
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(monday(100 + i, i, "Mobile"));
    return out;
}

} // namespace

// The tests name no wait on a real clock: the script advances the time, so positions in the middle
// of a movement can be checked against worked numbers.
class ScheduleTest : public QObject {
    Q_OBJECT

private slots:
    // Rows are 100 high, so row 3 stands at 300 within the list, and 22 rows take 2200. The bottom
    // is where the last row ends at the lower edge, 800 - 2200 = -1400, and the buffer lies 20
    // beyond it.
    void opensOnTheDefaultDayAtTheTop() {
        const AppResult r = onSchedule("dump\nstate\n");
        const QJsonObject dump = r.dumps().first();
        QCOMPARE(r.states().first().value("screenID").toString(), QString("schedule"));
        QCOMPARE(element(dump, "day_txt").value("text").toString(), QString("Monday, April 16"));
        QCOMPARE(listY(dump), 180.0);
        QCOMPARE(rowCount(dump), 22);
        QCOMPARE(element(dump, "sessionList_mc/session3").value("y").toDouble(), 300.0);
        QCOMPARE(r.states().first().value("bottomY").toDouble(), -1400.0);
        QCOMPARE(r.states().first().value("bufferY").toDouble(), -1420.0);
    }

    void aReleaseGlidesByTheAverageSpeedOfTheTouch() {
        // 150 pixels up in a quarter of a second: 30 at the release, then 360 further in 1 s;
        // half-way through its time the ease-out has gone seven eighths of the way.
        const AppResult r =
            onSchedule("drag 240 500 240 350 250 5\ndump\nadvance 500\ndump\nadvance 500\ndump\nstate\n");
        // The list follows the finger, 180 - 150 = 30. The speed was 150 / 250 = 0.6 pixels per
        // ms, and the further 360 are 600 times that.
        QCOMPARE(listY(r.dumps().at(0)), 30.0);
        // (frames come every 16 ms, so the last one before 500 ms shows a little less)
        QVERIFY(listY(r.dumps().at(1)) <= -280 && listY(r.dumps().at(1)) >= -285);
        QCOMPARE(listY(r.dumps().at(2)), -330.0);
        QVERIFY(r.states().first().value("listMoved").toBool());
    }

    void aDragDownFromTheTopSnapsBack() {
        // A snap takes 0.5 s: half-way it has gone seven eighths of its 30 pixels.
        const AppResult r =
            onSchedule("drag 240 300 240 400 200\ndump\nadvance 250\ndump\nadvance 250\ndump\n");
        // The finger went down 100 pixels but the list only 30, from 180 to 210: it is held there
        // and does not follow further.
        QCOMPARE(listY(r.dumps().at(0)), 210.0);
        // Half-way the snap would be at 210 - 30 * 7 / 8 = 183.75; the last frame before that
        // shows slightly more, hence 184 to 185.
        QVERIFY(listY(r.dumps().at(1)) >= 184 && listY(r.dumps().at(1)) <= 185);
        QCOMPARE(listY(r.dumps().at(2)), 180.0);
    }

    // A touch that moves by 20 pixels still counts as a tap, though the list has followed it from
    // 180 to 160, and that moved position is the one saved. The row is the same at both ends: (330
    // - 180) / 100 and (310 - 160) / 100 both give 1.
    void twentyPixelsIsATapThatOpensTheRow() {
        const AppResult r =
            onSchedule("dump\ntouch begin 240 330\ntouch move 240 310\ntouch end 240 310\nstate\n");
        const QJsonObject state = r.states().first();
        QCOMPARE(state.value("screenID").toString(), QString("sessionDetails"));
        QCOMPARE(state.value("savedScrollY").toDouble(), 160.0);
        QCOMPARE(state.value("sessionDetailsReturn").toString(), QString("schedule"));
        QCOMPARE(
            state.value("currentSession").toObject().value("title").toString(),
            element(r.dumps().first(), "sessionList_mc/session1/sessionName_txt").value("text").toString());
    }

    // The first state comes right at the release, which must not open the row under the finger.
    // After the glide has ended a plain tap does open one, so the drag leaves nothing behind that
    // blocks later taps.
    void aDragThatEndsOnARowDoesNotOpenIt() {
        const AppResult r = onSchedule("drag 240 600 240 500 300\nstate\nadvance 2000\ntap 240 450\nstate\n");
        QCOMPARE(r.states().at(0).value("screenID").toString(), QString("schedule"));
        QCOMPARE(r.states().at(1).value("screenID").toString(), QString("sessionDetails"));
    }

    // The drag leaves the list at 180 - 300 = -120 with a glide ahead of it. The second dump comes
    // a second later with the finger still down, so an equal y shows that the glide is over and
    // not just slowed.
    void aTouchStopsTheGlideAndTheTapSavesWhereItStopped() {
        const AppResult r = onSchedule(
            "drag 240 700 240 400 200\nadvance 300\ntouch begin 240 500\ndump\nadvance 1000\ndump\n"
            "touch end 240 500\nstate\n");
        const double stopped = listY(r.dumps().at(0));
        // Below -120 the glide had begun, and above -1400 it had not reached the bottom, so the
        // touch did catch the list in motion.
        QVERIFY(stopped < -120 && stopped > -1400);
        QCOMPARE(listY(r.dumps().at(1)), stopped);
        QCOMPARE(r.states().first().value("screenID").toString(), QString("sessionDetails"));
        QCOMPARE(r.states().first().value("savedScrollY").toDouble(), stopped);
    }

    void theEndOfTheListHoldsAtTheBuffer() {
        // The flick is fast enough to run past the bottom, and within 500 ms the list is back at
        // -1400. The second touch then pulls it 100 further up from there.
        const AppResult r =
            onSchedule("drag 240 700 240 200 100\nadvance 500\ndump\n"
                       "touch begin 240 500\ntouch move 240 400\ntouch end 240 400\nadvance 1000\n"
                       "dump\nstate\n");
        QCOMPARE(listY(r.dumps().at(0)), -1400.0);
        // Of those 100 pixels 20 are allowed, -1400 - 20 = -1420, and the list is still there a
        // second after the release.
        QCOMPARE(listY(r.dumps().at(1)), -1420.0);
        QVERIFY(!r.states().first().value("listMoved").toBool());
    }

    // Days are numbered from 0 for Sunday to 3 for Wednesday. The 19th is outside these four days
    // and opens on Sunday, so the previous arrow has to wrap from 0 to 3; the last case is a plain
    // step from 1 to 2.
    void dayArrowsWrapAround_data() {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("arrow");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("label");
        QTest::newRow("previous from Sunday") << "2012-04-19T09:00:00"
                                              << "32 141" << 3 << "Wednesday, April 18";
        QTest::newRow("next from Wednesday") << "2012-04-18T09:00:00"
                                             << "448 141" << 0 << "Sunday, April 15";
        QTest::newRow("next from Monday") << "2012-04-16T09:00:00"
                                          << "448 141" << 2 << "Tuesday, April 17";
    }
    void dayArrowsWrapAround() {
        QFETCH(QString, now);
        QFETCH(QString, arrow);
        QFETCH(int, day);
        QFETCH(QString, label);
        // The list is scrolled away from its top first; otherwise the later checks for 180 would
        // hold even if the arrow did not reset the position.
        const AppResult r =
            onSchedule("drag 240 600 240 300 300\nadvance 2000\ntap " + arrow + "\ndump\nstate\n", now);
        QCOMPARE(r.states().first().value("currentDay").toInt(), day);
        QCOMPARE(element(r.dumps().first(), "day_txt").value("text").toString(), label);
        QCOMPARE(listY(r.dumps().first()), 180.0);
        QCOMPARE(r.states().first().value("savedScrollY").toDouble(), 180.0);
        const QJsonObject counts = r.states().first().value("counts").toObject();
        // The order has to match the day numbers, because currentDay picks the name of the count
        // to compare with.
        const char* lists[] = {"sundayData", "mondayData", "tuesdayData", "wednesdayData"};
        QCOMPARE(rowCount(r.dumps().first()), counts.value(lists[day]).toInt());
    }

    // A day change in the middle of a glide or a snap stops it: the new day starts at the top of
    // its list and stays there.
    void aDayChangeStopsTheGlide_data() {
        QTest::addColumn<QString>("release");
        QTest::newRow("glide") << "drag 240 600 240 400 400";
        QTest::newRow("snap past the end") << "drag 240 700 240 100 200";
    }
    void aDayChangeStopsTheGlide() {
        QFETCH(QString, release);
        QJsonArray sessions = mondays(20);
        for (int i = 0; i < 3; ++i) {
            // The ids from 200 do not meet Monday's 100 to 119. Day and timestamp are replaced
            // together so that the two agree.
            QJsonObject tuesday = monday(200 + i, i, "Mobile");
            tuesday["day"] = "Tuesday";
            tuesday["timestamp"] = QString("2012-04-17 10:%1:00").arg(i, 2, 10, QChar('0'));
            sessions.append(tuesday);
        }
        FixturePackage package(speakers(), sessions);
        // The three dumps show the list in motion, right after the day change, and a second later,
        // when a movement that was still running would have shifted the new list.
        const AppResult r =
            onSchedule(release + "\nadvance 200\ndump\ntap 448 141\ndump\nadvance 1000\ndump\n",
                       "2012-04-16T09:30:00", package.path());
        QCOMPARE(r.dumps().size(), 3);
        // Makes sure that the list had really moved before the arrow was tapped.
        QVERIFY(listY(r.dumps().at(0)) < 0);
        QCOMPARE(element(r.dumps().at(1), "day_txt").value("text").toString(), QString("Tuesday, April 17"));
        QCOMPARE(rowCount(r.dumps().at(2)), 3);
        QCOMPARE(listY(r.dumps().at(1)), 180.0);
        QCOMPARE(listY(r.dumps().at(2)), 180.0);
    }

    void anArrowActsOnlyWhereItsTouchBegan() {
        // The first touch begins on the next arrow and ends on the previous one, and neither acts:
        // the day stays 1. The second begins on the previous arrow, wanders over the list and
        // comes back, and still counts, giving day 0.
        const AppResult r = onSchedule(
            "touch begin 448 141\ntouch end 32 141\nstate\n"
            "touch begin 32 141\ntouch move 240 400\ntouch move 30 150\ntouch end 30 150\nstate\n");
        QCOMPARE(r.states().at(0).value("currentDay").toInt(), 1);
        QCOMPARE(r.states().at(1).value("currentDay").toInt(), 0);
    }

    void rowsShowTheirRecords() {
        // The minutes 0 to 40 fix the order, so the sessions 11, 12, 13, 14 and 0 become rows 0 to
        // 4.
        const QJsonArray sessions{monday(11, 0, "General"), monday(12, 10, "Hands-On", "1,2"),
                                  monday(13, 20, ""), monday(14, 30, "Keynote", ""),
                                  monday(0, 40, "General", "")};
        FixturePackage package(speakers(), sessions);
        // As the data may arrive: a count of 0 beside a speaker text, a favourite, a plain row.
        QCOMPARE(execSql(package.database("sessions.db"),
                         "UPDATE sessions SET speakerCount = 0 WHERE sessionID = 11;"
                         "UPDATE sessions SET favorite = 1 WHERE sessionID = 12;"
                         "UPDATE sessions SET hasChild = 'FALSE' WHERE sessionID = 13;"),
                 QString());
        // With the list at 180, the tap at 630 hits row (630 - 180) / 100 = 4, the break, and the
        // one at 430 hits row 2. The first must leave the schedule open, or the second would land
        // on another screen.
        const AppResult r = onSchedule("dump\ntap 240 630\nstate\ntap 240 430\nstate\n",
                                       "2012-04-16T09:30:00", package.path());
        const QJsonObject dump = r.dumps().first();
        auto part = [&](int row, const char* name) {
            return element(dump, QString("sessionList_mc/session%1/%2").arg(row).arg(name));
        };
        // The look follows the track: General and an empty track share 5, Hands-On has 7 and
        // Keynote 4. The room is shown for Hands-On and left blank for General and the empty
        // track.
        QCOMPARE(part(0, "sessionRowType_mc").value("look").toInt(), 5);
        QCOMPARE(part(0, "sessionType_txt").value("text").toString(), QString());
        // Session 11 has a speaker id but a count of 0, and the count wins: the line holds a
        // single space and no name.
        QCOMPARE(part(0, "sessionSpeaker_txt").value("text").toString(), QString(" "));
        QCOMPARE(part(1, "sessionRowType_mc").value("look").toInt(), 7);
        QCOMPARE(part(1, "sessionType_txt").value("text").toString(), QString("Room 12"));
        // The names follow the order of the ids in "1,2".
        QCOMPARE(part(1, "sessionSpeaker_txt").value("text").toString(),
                 QString("with Ines Mora, Omar Said"));
        QVERIFY(part(1, "favoriteStar").value("visible").toBool());
        QVERIFY(!part(0, "favoriteStar").value("visible").toBool());
        QCOMPARE(part(2, "sessionRowType_mc").value("look").toInt(), 5);
        QCOMPARE(part(2, "sessionType_txt").value("text").toString(), QString());
        // The background tells whether a row has a child: FALSE gives look 2, TRUE gives look 1.
        QCOMPARE(part(2, "sessionDetailsBG_mc").value("look").toInt(), 2);
        QCOMPARE(part(1, "sessionDetailsBG_mc").value("look").toInt(), 1);
        QCOMPARE(part(3, "sessionRowType_mc").value("look").toInt(), 4);
        QCOMPARE(part(3, "sessionName_txt").value("text").toString(), QString("Session 14"));
        // The break (id 0) never opens; the plain row (look 2) does.
        QCOMPARE(r.states().at(0).value("screenID").toString(), QString("schedule"));
        QCOMPARE(r.states().at(1).value("screenID").toString(), QString("sessionDetails"));
        QCOMPARE(r.states().at(1).value("currentSession").toObject().value("sessionID").toInt(), 13);
    }

    void wideScreensShiftAndWidenTheRows() {
        // At 600 wide the next arrow begins at 536, 64 short of the right edge, while the previous
        // one stays at 0. The row background moves to 600 - 800 = -200.
        const AppResult r = onSchedule("dump\n", "2012-04-16T09:30:00", {}, "600x1024");
        const QJsonObject dump = r.dumps().first();
        QCOMPARE(element(dump, "nextDayBtn_mc").value("x").toDouble(), 536.0);
        QCOMPARE(element(dump, "previousDayBtn_mc").value("x").toDouble(), 0.0);
        QCOMPARE(element(dump, "day_txt").value("x").toDouble(), 124.0);
        QCOMPARE(element(dump, "sessionList_mc/session1/sessionName_txt").value("width").toDouble(), 450.0);
        QCOMPARE(element(dump, "sessionList_mc/session1/sessionSpeaker_txt").value("width").toDouble(),
                 450.0);
        QCOMPARE(element(dump, "sessionList_mc/session1/sessionType_txt").value("x").toDouble(), 390.0);
        QCOMPARE(element(dump, "sessionList_mc/session1/sessionDetailsBG_mc").value("x").toDouble(), -200.0);
    }

    // The row background, 800 wide, moves left by 800 - W on displays up to 800 wide; wider
    // ones get it across the whole row, so no part of a row shows the ground.
    void rowBackgroundsCoverTheRow_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("x");
        QTest::newRow("480") << 480 << -320.0;
        QTest::newRow("600") << 600 << -200.0;
        QTest::newRow("800") << 800 << 0.0;
        QTest::newRow("1000") << 1000 << 0.0;
    }
    void rowBackgroundsCoverTheRow() {
        QFETCH(int, width);
        QFETCH(double, x);
        FixturePackage package(speakers(), mondays(3));
        // The screenshot is written into this folder and read after the app has ended, so the test
        // keeps the folder itself instead of going through onSchedule.
        QTemporaryDir storage;
        const QString shot = storage.filePath("schedule.png");
        AppOptions options(storage.path(), package.path());
        // The height keeps the shape of 480x768: a width of 1000 gives 1600.
        options.screen = QString("%1x%2").arg(width).arg(width * 8 / 5);
        // The menu is centred on the wider display.
        const AppResult r = runApp(options, QString("settle\ntap %1 225\ndump\nscreenshot %2\nquit\n")
                                                .arg(125 + (width - 480) / 2)
                                                .arg(shot));
        const QJsonObject background =
            element(r.dumps().first(), "sessionList_mc/session0/sessionDetailsBG_mc");
        QCOMPARE(background.value("x").toDouble(), x);
        // The right end counts as well as the left: at 1000 wide the background starts at 0, and
        // its plain 800 would leave 200 pixels bare.
        QVERIFY(background.value("x").toDouble() + background.value("width").toDouble() >= width);
        // The top lines of the first row hold no text or badge: white from edge to edge.
        const QImage screen(shot);
        // An image that could not be loaded has width 0, so a missing screenshot fails here and
        // not in the pixel loop.
        QCOMPARE(screen.width(), width);
        for (int px = 0; px < width; ++px) {
            for (const int y : {181, 182}) {
                QVERIFY2(
                    screen.pixelColor(px, y) == QColor(Qt::white),
                    qPrintable(QString("%1,%2 is %3").arg(px).arg(y).arg(screen.pixelColor(px, y).name())));
            }
        }
    }

    // With 7 rows on 800 the bottom is 800 - 700 = 100, above the top position 180, so the list
    // returns to 180. With 5 rows on 640 the bottom is 210, lower than 180, and the list lands
    // there. An empty day has to give usable bounds too.
    void boundsFollowTheRowsAndTheHeight_data() {
        QTest::addColumn<int>("sessions");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<double>("bottomY");
        QTest::addColumn<double>("landsAt");
        // Dragged down past the top: the release comes back to the top, or to a lower bottom.
        QTest::newRow("5 on 640") << 5 << "480x640" << 210.0 << 210.0;
        QTest::newRow("6 on 800") << 6 << "480x800" << 180.0 << 180.0;
        QTest::newRow("7 on 800") << 7 << "480x800" << 100.0 << 180.0;
        QTest::newRow("none") << 0 << "480x800" << 180.0 << 180.0;
    }
    void boundsFollowTheRowsAndTheHeight() {
        QFETCH(int, sessions);
        QFETCH(QString, screen);
        QFETCH(double, bottomY);
        QFETCH(double, landsAt);
        FixturePackage package(speakers(), mondays(sessions));
        // The state is printed before the drag, so the bounds are those set on opening.
        const AppResult r = onSchedule("state\ndrag 240 300 240 400 500\nadvance 1000\ndump\n",
                                       "2012-04-16T09:30:00", package.path(), screen);
        QCOMPARE(r.states().first().value("bottomY").toDouble(), bottomY);
        QCOMPARE(r.states().first().value("bufferY").toDouble(), bottomY - 20);
        QCOMPARE(listY(r.dumps().first()), landsAt);
    }

    // A long day keeps only the rows near the screen, yet every row is listed, in order and
    // where it stands, and the row under the finger far down the day opens its own session.
    void aLongDayListsEveryRowAndOpensTheOneTapped() {
        QJsonArray sessions;
        for (int i = 0; i < 500; ++i) {
            // The helper's minute cannot count to 500, so it gets 0 and the timestamp is written
            // here, one minute apart from 08:00: session 499 falls at 16:19.
            QJsonObject s = monday(1000 + i, 0, "Mobile");
            s["timestamp"] = QString("2012-04-16 %1:%2:00")
                                 .arg(8 + i / 60, 2, 10, QChar('0'))
                                 .arg(i % 60, 2, 10, QChar('0'));
            sessions.append(s);
        }
        FixturePackage package(speakers(), sessions);
        QString flicks;
        // Each flick covers 600 pixels in 100 ms, and the 1100 ms after it outlast the glide of 1
        // s, so that the next flick starts from rest.
        for (int i = 0; i < 5; ++i)
            flicks += "drag 240 700 240 100 100\nadvance 1100\n";
        const AppResult r = onSchedule("dump\n" + flicks + "dump\ntap 240 450\nstate\nkey back\ndump\n",
                                       "2012-04-16T09:30:00", package.path());
        const QJsonObject top = r.dumps().at(0);
        QCOMPARE(rowCount(top), 500);
        // Samples from the start, the middle and the very end. Row k has to report 100 * k even
        // when it is far off the screen, such as row 250 at 25000.
        for (const int k : {0, 17, 18, 250, 499}) {
            const QJsonObject row = element(top, QString("sessionList_mc/session%1").arg(k));
            QCOMPARE(row.value("y").toDouble(), 100.0 * k);
            QCOMPARE(element(top, QString("sessionList_mc/session%1/sessionName_txt").arg(k))
                         .value("text")
                         .toString(),
                     QString("Session %1").arg(1000 + k));
        }
        const QJsonObject far = r.dumps().at(1);
        const double y = listY(far);
        // Makes sure that the flicks went well past the first hundred rows, or the tap would prove
        // little about rows far down.
        QVERIFY2(y < -10000, qPrintable(QString::number(y)));
        QCOMPARE(rowCount(far), 500);
        // The row under the finger follows from the list's own y: at -20820 a tap at 450 would hit
        // (450 + 20820) / 100 = 212.7, so row 212, titled Session 1212.
        const int under = static_cast<int>(std::floor((450 - y) / 100));
        QCOMPARE(r.states().first().value("currentSession").toObject().value("title").toString(),
                 QString("Session %1").arg(1000 + under));
        // Back from the details brings the list to the same y, with its rows complete again.
        QCOMPARE(listY(r.dumps().at(2)), y);
        QCOMPARE(rowCount(r.dumps().at(2)), 500);
    }

    // Each day's list holds its own sessions and no other day's, ordered by time and then room,
    // whatever the order of the rows in the file; the days are of different lengths.
    void everyDayListsItsOwnSessionsInTheirOrder() {
        const char* days[] = {"Sunday", "Monday", "Tuesday", "Wednesday"};
        const char* rooms[] = {"Room A", "Room B", "Room C", "Room D"};
        QJsonArray sessions;
        // Holds the titles of each day in the order the screen should show them, indexed by day
        // number.
        std::vector<QStringList> expected(4);
        for (int day = 0; day < 4; ++day) {
            QStringList& titles = expected[static_cast<std::size_t>(day)];
            // The days get 40, 65, 90 and 115 sessions, so a list that kept the length of another
            // day would be noticed.
            const int count = 40 + 25 * day;
            // Four sessions share an hour, one in each room, so counting k upwards is the same as
            // ordering by time and then by room.
            for (int k = 0; k < count; ++k)
                titles << QString("%1 %2 %3").arg(day).arg(k / 4).arg(rooms[k % 4]);
            for (int i = 0; i < count; ++i) {
                // On day 0 the file gets k = 0, 37, 34, 31 and so on, so the order in the file
                // cannot pass for the right one.
                const int k = (i * 37 + day) % count; // 37 is prime to every count: each k once
                // Ids are kept apart by day: k = 5 on day 2 becomes 30005.
                QJsonObject s = monday(10000 * (day + 1) + k, 0, "Mobile");
                s["day"] = days[day];
                s["timestamp"] =
                    QString("2012-04-%1 %2:00:00").arg(15 + day).arg(8 + k / 4, 2, 10, QChar('0'));
                s["room"] = rooms[k % 4];
                s["title"] = titles.at(k);
                sessions.append(s);
            }
        }
        FixturePackage package(speakers(), sessions);
        // The block runs once per day, starting on Sunday the 15th, and its last tap comes after
        // the last dump. The dump and the state with the same index belong to the same day.
        const AppResult r = onSchedule(QString("dump\nstate\ntap 448 141\n").repeated(4),
                                       "2012-04-15T09:00:00", package.path());
        QCOMPARE(r.dumps().size(), 4);
        std::set<int> seen;
        for (int i = 0; i < 4; ++i) {
            const QJsonObject dump = r.dumps().at(i);
            const int day = r.states().at(i).value("currentDay").toInt();
            // A day that turns up twice makes insert() report false, so four passes prove that the
            // arrow visited four different days.
            QVERIFY(day >= 0 && day < 4 && seen.insert(day).second);
            QStringList shown;
            for (int k = 0; k < rowCount(dump); ++k)
                shown << element(dump, QString("sessionList_mc/session%1/sessionName_txt").arg(k))
                             .value("text")
                             .toString();
            // Comparing whole lists checks the number of rows as well as their order.
            QCOMPARE(shown, expected[static_cast<std::size_t>(day)]);
        }
    }

    // Leaving for the menu clears the saved position to 0, unlike the way back from a session's
    // details, which restores it. The next visit therefore opens at 180 although the list had been
    // scrolled.
    void backReturnsToTheMenuAndTheNextVisitStartsAtTheTop() {
        const AppResult r =
            onSchedule("drag 240 600 240 300 300\nadvance 2000\nkey back\nstate\ntap 125 225\ndump\n");
        QCOMPARE(r.states().first().value("screenID").toString(), QString("main"));
        QCOMPARE(r.states().first().value("savedScrollY").toDouble(), 0.0);
        QCOMPARE(listY(r.dumps().first()), 180.0);
    }
};

// QImage and QColor work without a GUI application, so the screenshot test can run under this main
// too.
QTEST_GUILESS_MAIN(ScheduleTest)
#include "test_app_schedule.moc"
