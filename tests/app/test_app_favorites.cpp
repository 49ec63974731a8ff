// My schedule through the real app: the starred sessions of a day, its own day, the help, and
// the way to the details and back.

#include "AppRun.h"
#include "FixturePackage.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

namespace {

QJsonObject session(int id, const QString& day, int date, int minute, int favorite) {
    // The minute is padded to two digits, so minute 4 gives "10:04", the time "10:04 AM" and, on
    // date 16, the timestamp "2012-04-16 10:04:00". The date is not padded and has to have two
    // digits.
    const QString hm = QString("10:%1").arg(minute, 2, 10, QChar('0'));
    return {{"sessionID", id},
            {"day", day},
            {"time", hm + " AM"},
            {"timestamp", QString("2012-04-%1 %2:00").arg(date).arg(hm)},
            {"title", QString("Session %1").arg(id)},
            {"speakerID", ""},
            {"trackName", "Design"},
            {"room", "Lab B"},
            {"hasChild", "TRUE"},
            {"favorite", favorite},
            {"details", "<p>About.</p>"}};
}

// Monday: favourites at positions 1 and 4; Tuesday: the first of its two; nothing else.
QJsonArray programme(int mondayFavourites = 0) {
    QJsonArray out;
    for (int i = 0; i < 8; ++i) {
        // Zero stands for the fixed pattern, not for a day without favourites; a positive number
        // stars that many sessions from the start, so 6 stars 100 to 105.
        const bool starred = mondayFavourites ? i < mondayFavourites : (i == 1 || i == 4);
        // Number and minute both grow with i, so order by time and order by number agree: the
        // session at position 4 is 104, at 10:04.
        out.append(session(100 + i, "Monday", 16, i, starred ? 1 : 0));
    }
    out.append(session(200, "Tuesday", 17, 0, 1));
    out.append(session(201, "Tuesday", 17, 1, 0));
    return out;
}

// The clock is set to the Monday of the programme, so my schedule opens on Monday. The caller owns
// the storage folder and can pass it to a second run to see what the first one saved.
AppResult onFavorites(const FixturePackage& package, const QString& script, const QString& storage) {
    AppOptions options(storage, package.path());
    options.now = "2012-04-16T09:30:00";
    return runApp(options, "settle\ntap 355 665\n" + script + "quit\n");
}

} // namespace

class FavoritesTest : public QObject {
    Q_OBJECT

private slots:
    void rowsAreTheDaysFavouritesInOrder() {
        FixturePackage package({}, programme());
        QTemporaryDir storage;
        // The list starts at 180 and its rows are 100 apart, so the second row spans 280 to 380
        // and the tap at 330 meets its middle.
        const AppResult r =
            onFavorites(package, "dump\nstate\ntap 240 330\nstate\nkey back\nstate\n", storage.path());
        const QJsonObject dump = r.dumps().first();
        QCOMPARE(element(dump, "day_txt").value("text").toString(), QString("Monday, April 16"));
        QCOMPARE(element(dump, "sessionList_mc").value("y").toDouble(), 180.0);
        QCOMPARE(element(dump, "sessionList_mc/session0").value("y").toDouble(), 0.0);
        QCOMPARE(element(dump, "sessionList_mc/session1").value("y").toDouble(), 100.0);
        QVERIFY(element(dump, "sessionList_mc/session2").isEmpty());
        QCOMPARE(element(dump, "sessionList_mc/session1/sessionName_txt").value("text").toString(),
                 QString("Session 104"));
        QVERIFY(element(dump, "sessionList_mc/session1/favoriteStar").value("visible").toBool());
        QVERIFY(!element(dump, "favoriteHelp_mc").value("visible").toBool());
        QCOMPARE(r.states().at(0).value("bottomY").toDouble(), 180.0);
        // The second row opens the day's fifth session, and Back comes back here.
        QCOMPARE(r.states().at(1).value("currentSession").toObject().value("sessionID").toInt(), 104);
        QCOMPARE(r.states().at(1).value("sessionDetailsReturn").toString(), QString("favorites"));
        QCOMPARE(r.states().at(2).value("screenID").toString(), QString("favorites"));
    }

    void sixFavouritesScrollToTwoHundred() {
        FixturePackage package({}, programme(6));
        QTemporaryDir storage;
        // Dragged down past the top, a release comes back to the bottom bound, below the top.
        const AppResult r =
            onFavorites(package, "state\ndrag 240 300 240 400 300\nadvance 1000\ndump\n", storage.path());
        // Two rows give a bottomY of 180, as in the test above; six give 200, which is why the
        // list comes to rest lower than where it started.
        QCOMPARE(r.states().first().value("bottomY").toDouble(), 200.0);
        QCOMPARE(element(r.dumps().first(), "sessionList_mc").value("y").toDouble(), 200.0);
    }

    // A day change in the middle of a glide or a snap stops it: the new day starts at 180 and
    // stays there.
    void aDayChangeStopsTheGlide_data() {
        QTest::addColumn<QString>("release");
        QTest::newRow("glide") << "drag 240 600 240 400 400";
        QTest::newRow("snap past the end") << "drag 240 700 240 100 200";
    }
    void aDayChangeStopsTheGlide() {
        QFETCH(QString, release);
        QJsonArray sessions;
        // Fourteen starred rows of 100 make a list 1400 high, long enough to glide and to be
        // dragged past its end.
        for (int i = 0; i < 14; ++i)
            sessions.append(session(100 + i, "Monday", 16, i, 1));
        sessions.append(session(200, "Tuesday", 17, 0, 1));
        FixturePackage package({}, sessions);
        QTemporaryDir storage;
        // The three dumps show the list while it moves, right after the change to Tuesday, and
        // 1000 later. A movement that went on after the change would show in the last one.
        const AppResult r =
            onFavorites(package, release + "\nadvance 200\ndump\ntap 448 141\ndump\nadvance 1000\ndump\n",
                        storage.path());
        QCOMPARE(r.dumps().size(), 3);
        const auto listY = [&](int dump) {
            return element(r.dumps().at(dump), "sessionList_mc").value("y").toDouble();
        };
        // Makes sure that the list had really left 180 before the day changed; otherwise the
        // checks below would prove nothing.
        QVERIFY(listY(0) < 0);
        QCOMPARE(element(r.dumps().at(1), "day_txt").value("text").toString(), QString("Tuesday, April 17"));
        // Tuesday's one favourite has its row, so the 180 is the position of a filled list.
        QVERIFY(!element(r.dumps().at(2), "sessionList_mc/session0").isEmpty());
        QCOMPARE(listY(1), 180.0);
        QCOMPARE(listY(2), 180.0);
    }

    void theArrowsChangeOnlyThisScreensDay() {
        FixturePackage package({}, programme());
        QTemporaryDir storage;
        // The tap at 448 goes a day forward and those at 32 a day back. Days count from Sunday as
        // 0, so favDay goes from 1 to 2, then by 1 and 0 round to 3. The last state is taken in
        // the schedule, which has to be on Monday still.
        const AppResult r =
            onFavorites(package,
                        "tap 448 141\ndump\nstate\ntap 32 141\ntap 32 141\ntap 32 141\ndump\nstate\n"
                        "key back\ntap 125 225\nstate\n",
                        storage.path());
        QCOMPARE(element(r.dumps().at(0), "day_txt").value("text").toString(), QString("Tuesday, April 17"));
        QCOMPARE(element(r.dumps().at(0), "sessionList_mc/session0/sessionName_txt").value("text").toString(),
                 QString("Session 200"));
        QCOMPARE(r.states().at(0).value("favDay").toDouble(), 2.0);
        // Tuesday back past Monday and Sunday wraps to Wednesday, which has no favourites.
        QCOMPARE(element(r.dumps().at(1), "day_txt").value("text").toString(),
                 QString("Wednesday, April 18"));
        QVERIFY(element(r.dumps().at(1), "favoriteHelp_mc").value("visible").toBool());
        QCOMPARE(r.states().at(1).value("currentDay").toInt(), 1);
        QCOMPARE(r.states().at(2).value("currentDay").toInt(), 1);
    }

    void switchingOffTheOnlyFavouriteShowsTheHelp() {
        FixturePackage package({}, programme());
        QTemporaryDir storage;
        // Tuesday's only row spans 180 to 280, so the tap at 230 opens session 200, and the one at
        // 441 149 switches its star off. The settle lets the save finish before Back.
        const AppResult r = onFavorites(
            package, "tap 448 141\ntap 240 230\ntap 441 149\nsettle\nkey back\ndump\n", storage.path());
        const QJsonObject dump = r.dumps().first();
        QCOMPARE(element(dump, "day_txt").value("text").toString(), QString("Monday, April 16"));
        QVERIFY(!element(dump, "favoriteHelp_mc").value("visible").toBool());
        // Back from the details starts again from the schedule's day.
        QCOMPARE(element(dump, "sessionList_mc/session1/sessionName_txt").value("text").toString(),
                 QString("Session 104"));
        // Read from the database itself, so the change is known to be stored and not just shown.
        QCOMPARE(
            querySql(storage.filePath("sessions.db"), "SELECT favorite FROM sessions WHERE sessionID = 200"),
            QString("0"));
        // A second start on the same storage has to keep the stored 0, although the package still
        // has the session starred.
        const AppResult again = onFavorites(package, "tap 448 141\ndump\n", storage.path());
        QVERIFY(element(again.dumps().first(), "favoriteHelp_mc").value("visible").toBool());
        QVERIFY(element(again.dumps().first(), "sessionList_mc/session0").isEmpty());
    }
};

QTEST_GUILESS_MAIN(FavoritesTest)
#include "test_app_favorites.moc"
