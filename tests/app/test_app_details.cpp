// The session details and the favourite star through the real app.

#include "AppRun.h"
#include "FixturePackage.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds one programme record with working defaults. The minute goes into both the time text and
// the timestamp, padded to two digits, so 5 gives "10:05 AM to 11:00 AM"; keep it below 60.
// Callers raise id and minute together, so the rows stand in the same order by either.
QJsonObject session(int id, int minute, const QJsonObject& extra = {}) {
    QJsonObject s{{"sessionID", id},
                  {"day", "Monday"},
                  {"time", QString("10:%1 AM to 11:00 AM").arg(minute, 2, 10, QChar('0'))},
                  {"timestamp", QString("2012-04-16 10:%1:00").arg(minute, 2, 10, QChar('0'))},
                  {"title", QString("Session %1").arg(id)},
                  {"speakerID", "7"},
                  {"trackName", "Mobile"},
                  {"room", "Lab B"},
                  {"hasChild", "TRUE"},
                  {"details", "<p>About.</p>"}};
    // Inserting an existing key replaces its value, so extra can override a default as well as add
    // a field.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        s.insert(it.key(), it.value());
    return s;
}

// The ids have gaps on purpose for the tests: 99 in a session's speakerID matches nobody here.
QJsonArray speakers() {
    QJsonArray out;
    for (const auto& [id, first, last] :
         {std::tuple{3, "Omar", "Said"}, std::tuple{7, "Ines", "Mora"}, std::tuple{12, "Kwame", "Asante"}})
        out.append(QJsonObject{{"speaker_id", id}, {"speaker_firstname", first}, {"speaker_lastname", last}});
    return out;
}

// Opens the schedule on Monday and taps the row at the position.
QString openRow(int position) {
    // Rows are 100 high and the first starts at 180, so the tap lands in a row's middle: position
    // 0 gives 230 and position 1 gives 330. This holds for a list that has not been scrolled.
    return QStringLiteral("settle\ntap 125 225\ntap 240 %1\n").arg(180 + 100 * position + 50);
}

// Storage is passed in and not made here, so that two runs can share it and the second acts as a
// restart. The added "quit" ends every script; a test that leaves the app by Back calls runApp
// itself.
AppResult run(const FixturePackage& package, const QString& script, const QString& storage,
              const QString& screen = "480x800") {
    AppOptions options(storage, package.path());
    options.screen = screen;
    return runApp(options, script + "quit\n");
}

// A value that is no string reads as empty, so an empty result alone does not show that an element
// is visible; tests check "visible" separately.
QString text(const QJsonObject& dump, const char* name) {
    return element(dump, name).value("text").toString();
}

} // namespace

// Each test builds its own package and storage, plays a script of taps through the app, and reads
// the outcome from dumps (what is on screen), states (what the app holds) or the database file.
// Dumps and states are numbered in the order the script asks for them, so adding one to a script
// shifts the indexes after it.
class DetailsTest : public QObject {
    Q_OBJECT

private slots:
    // Three sessions cover an unknown speaker, a count of zero and blanks between ids. After each
    // Back the list is in place again, so the fixed taps at 330 and 430 reach the second and third
    // rows.
    void theSpeakersBlockListsFoundSpeakersInOrder() {
        FixturePackage package(
            speakers(),
            {session(1, 0,
                     {{"speakerID", "12,99"}, {"speakerCount", 2}, {"speaker", "Kwame Asante, Nobody"}}),
             session(2, 10, {{"speakerID", "7"}, {"speakerCount", 0}, {"speaker", "Ines Mora"}}),
             session(3, 20, {{"speakerID", " 7, 3"}})});
        QTemporaryDir storage;
        const AppResult r =
            run(package,
                openRow(0) + "dump\nkey back\n" + "tap 240 330\ndump\nkey back\n" + "tap 240 430\ndump\n",
                storage.path());
        QCOMPARE(r.dumps().size(), 3);
        const QJsonObject missing = r.dumps().at(0);
        QCOMPARE(text(missing, "sessionSpeaker1_txt"), QString("Kwame Asante"));
        // speakerCount is 2 but id 99 is unknown: the second line stays visible and empty, and
        // still takes up its room.
        QVERIFY(element(missing, "sessionSpeaker2_txt").value("visible").toBool());
        QCOMPARE(text(missing, "sessionSpeaker2_txt"), QString());
        QVERIFY(!element(missing, "sessionSpeaker3_txt").value("visible").toBool());
        QCOMPARE(element(missing, "sessionDetails_txt").value("y").toDouble(), 275.0);
        const QJsonObject none = r.dumps().at(1);
        QVERIFY(!element(none, "sessionSpeaker1_txt").value("visible").toBool());
        // A count of 0 hides the lines even though the record has a speakerID and a name. The
        // description moves up from 275 to 165, which is 55 for each of the two lines.
        QCOMPARE(element(none, "sessionDetails_txt").value("y").toDouble(), 165.0);
        const QJsonObject blanks = r.dumps().at(2);
        // Blanks around the ids are ignored, and the order is the record's, 7 before 3, not that
        // of the speakers' table.
        QCOMPARE(text(blanks, "sessionSpeaker1_txt"), QString("Ines Mora"));
        QCOMPARE(text(blanks, "sessionSpeaker2_txt"), QString("Omar Said"));
    }

    void theLinesFollowTheRecord() {
        FixturePackage package(speakers(), {session(1, 0, {{"trackName", "General"}, {"room", "Foyer"}})});
        QTemporaryDir storage;
        const AppResult r = run(package, openRow(0) + "dump\n", storage.path());
        const QJsonObject general = r.dumps().at(0);
        QCOMPARE(element(general, "sessionType_mc").value("look").toInt(), 5);
        QCOMPARE(text(general, "sessionType_txt"), QString("General"));
        // The details carry the room even for General, a track whose style has showsRoom false.
        QCOMPARE(text(general, "sessionRoom_txt"), QString("Foyer"));
        QCOMPARE(text(general, "sessionTime_txt"), QString("Mon, April 16 from 10:00 AM to 11:00 AM"));
        // On the star, look 1 is unstarred and look 2 is starred.
        QCOMPARE(element(general, "favoriteStatus_mc").value("look").toInt(), 1);
    }

    void twoQuickTapsOnTheStarLeaveItAsItWas() {
        FixturePackage package(speakers(), {session(1, 0)});
        QTemporaryDir storage;
        const AppResult r =
            run(package, openRow(0) + "tap 441 149\ntap 441 149\ndump\nsettle\nstate\n", storage.path());
        // The dump is taken before "settle", so the star must be right without waiting for the
        // saves.
        QCOMPARE(element(r.dumps().first(), "favoriteStatus_mc").value("look").toInt(), 1);
        const QJsonObject state = r.states().first();
        QVERIFY(!state.value("currentSession").toObject().value("favorite").toBool());
        // Both taps are traced before the first save reports back, so the two saves overlap; the
        // file must still end with the later value, 0.
        QCOMPARE(state.value("debug_txt").toString(), QString("fav1fav0savedsaved"));
        QCOMPARE(
            querySql(storage.filePath("sessions.db"), "SELECT favorite FROM sessions WHERE sessionID = 1"),
            QString("0"));
    }

    // Quick taps and Back to the end of the app, with the statements still on their way: the
    // file keeps the star as shown, and the databases are closed.
    void theLastStarIsSavedWhenTheAppEnds_data() {
        // Counts from 3 to 7 end on a starred and an unstarred session in turn.
        QTest::addColumn<int>("taps");
        for (int taps = 3; taps <= 7; ++taps)
            QTest::addRow("%d taps", taps) << taps;
    }
    void theLastStarIsSavedWhenTheAppEnds() {
        QFETCH(int, taps);
        FixturePackage package(speakers(), {session(1, 0)});
        QTemporaryDir storage;
        // Three Backs go from the details to the list, to the main menu and out of the app. There
        // is no "settle" or "quit", so the app has to finish the pending saves on its own way out.
        const AppResult r = runApp(AppOptions(storage.path(), package.path()),
                                   openRow(0) + QString("tap 441 149\n").repeated(taps) +
                                       "dump\nkey back\nkey back\nkey back\n");
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QVERIFY(r.printed("exit"));
        // The session starts unstarred and each tap flips it, so 3 taps leave it starred and 4 do
        // not.
        const bool starred = taps % 2 == 1;
        QCOMPARE(element(r.dumps().first(), "favoriteStatus_mc").value("look").toInt(), starred ? 2 : 1);
        QDir dir(storage.path());
        // SQLite removes these side files when the last connection closes properly, so one left
        // behind means a database was still open. Look before querySql, whose own connection could
        // clear them away.
        QCOMPARE(dir.entryList({"*-wal", "*-shm"}, QDir::Files), QStringList());
        QCOMPARE(
            querySql(storage.filePath("sessions.db"), "SELECT favorite FROM sessions WHERE sessionID = 1"),
            QString(starred ? "1" : "0"));
    }

    void aStarSurvivesARestartAndShowsOnTheRow() {
        FixturePackage package(speakers(), {session(1, 0), session(2, 10)});
        QTemporaryDir storage;
        const AppResult first =
            run(package, openRow(1) + "tap 441 149\nsettle\nkey back\ndump\n", storage.path());
        // The number in "session1" is the row's position, not the sessionID: this row holds
        // session 2.
        QVERIFY(
            element(first.dumps().first(), "sessionList_mc/session1/favoriteStar").value("visible").toBool());
        QVERIFY(!element(first.dumps().first(), "sessionList_mc/session0/favoriteStar")
                     .value("visible")
                     .toBool());
        const AppResult later = run(package, "settle\ntap 125 225\ndump\n", storage.path());
        QVERIFY(
            element(later.dumps().first(), "sessionList_mc/session1/favoriteStar").value("visible").toBool());
    }

    void aFailedSaveKeepsTheStarAndTellsTheTrace() {
        FixturePackage package(speakers(), {session(1, 0)});
        QTemporaryDir storage;
        // A first run puts sessions.db into storage; without it there would be no table for the
        // trigger.
        QVERIFY(run(package, "settle\n", storage.path()).exitCode == 0);
        QCOMPARE(execSql(storage.filePath("sessions.db"),
                         "CREATE TRIGGER keep BEFORE UPDATE ON sessions BEGIN "
                         "SELECT RAISE(ABORT, 'programme locked'); END"),
                 QString());
        const AppResult r = run(package, openRow(0) + "tap 441 149\nsettle\ndump\nstate\n", storage.path());
        // The trigger aborts the update, yet the star stays lit on screen and in currentSession
        // for the rest of this run.
        QCOMPARE(element(r.dumps().first(), "favoriteStatus_mc").value("look").toInt(), 2);
        QVERIFY(r.states().first().value("currentSession").toObject().value("favorite").toBool());
        QCOMPARE(r.states().first().value("debug_txt").toString(),
                 QString("fav1event.error.message:programme locked\nevent.error.details:UPDATE sessions SET "
                         "favorite = "
                         ":fav WHERE sessionID = :sessionID"));
        // A new run reads the file, where the aborted update left nothing, so the star is gone.
        const AppResult later = run(package, openRow(0) + "state\n", storage.path());
        QVERIFY(!later.states().first().value("currentSession").toObject().value("favorite").toBool());
    }

    void backReturnsToTheListAtItsPosition() {
        QJsonArray tuesday;
        // Twelve rows of 100 are taller than the 800 high screen, so the list can scroll.
        for (int i = 0; i < 12; ++i)
            tuesday.append(session(100 + i, i, {{"day", "Tuesday"}}));
        FixturePackage package(speakers(), tuesday);
        QTemporaryDir storage;
        AppOptions options(storage.path(), package.path());
        // A clock set to a Tuesday makes the schedule open on the day that holds the sessions.
        options.now = "2012-04-17T09:30:00";
        const AppResult r =
            runApp(options, "settle\ntap 125 225\ndrag 240 700 240 350 3000\nadvance 2000\n"
                            "dump\ntap 240 450\nstate\ntap 441 149\nkey back\ndump\nstate\nquit\n");
        // Measured before the tap that opens the details, and after "advance 2000" has given the
        // drag time to come to rest.
        const double y = element(r.dumps().at(0), "sessionList_mc").value("y").toDouble();
        QVERIFY(y < 0);
        QCOMPARE(r.states().at(0).value("savedScrollY").toDouble(), y);
        QCOMPARE(element(r.dumps().at(1), "sessionList_mc").value("y").toDouble(), y);
        QCOMPARE(element(r.dumps().at(1), "day_txt").value("text").toString(), QString("Tuesday, April 17"));
        // The list's own y turns the tap at 450 into a row: with y at -170 it would be 620 / 100,
        // cut down to row 6. Computing it keeps the test free of the exact distance scrolled.
        const int row = static_cast<int>((450 - y) / 100);
        QVERIFY(element(r.dumps().at(1), QString("sessionList_mc/session%1/favoriteStar").arg(row))
                    .value("visible")
                    .toBool());
    }

    // The rule changes at 350 characters: one more than 349 lowers bottomY by 5, while the 650
    // from 350 to 1000 lower it by 390, or 0.6 each. Hence a row on either side of the step.
    void boundsFollowTheDescription_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<double>("bottomY");
        QTest::newRow("349") << 349 << 115.0;
        QTest::newRow("350") << 350 << 110.0;
        QTest::newRow("1000") << 1000 << -280.0;
    }
    void boundsFollowTheDescription() {
        QFETCH(int, length);
        QFETCH(double, bottomY);
        FixturePackage package(speakers(), {session(1, 0, {{"details", QString(length, 'x')}})});
        QTemporaryDir storage;
        const AppResult r = run(package, openRow(0) + "state\n", storage.path());
        QCOMPARE(r.states().first().value("bottomY").toDouble(), bottomY);
        QCOMPARE(r.states().first().value("bufferY").toDouble(), bottomY - 20);
    }

    // The records keep a paragraph break as two line feeds; the description shows them as two
    // line breaks in their place would show, while a line feed between paragraphs adds nothing.
    void lineFeedsShowAsLineBreaks_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("sameAs");
        QTest::addColumn<QString>("text");
        // In the source "\\r" is a backslash and a letter, so the record holds those two
        // characters and no carriage return. The last row's "\n" is a real line feed.
        QTest::newRow("paragraph break") << "<p>One.\\rTwo.</p>"
                                         << "<p>One.<br><br>Two.</p>"
                                         << "One.\n\nTwo.";
        QTest::newRow("paragraph break in capitals") << "<p>One.\\RTwo.</p>"
                                                     << "<p>One.<br><br>Two.</p>"
                                                     << "One.\n\nTwo.";
        QTest::newRow("paragraphs a line apart") << "<p>One.</p>\n<p>Two.</p>"
                                                 << "<p>One.</p><p>Two.</p>"
                                                 << "One.\nTwo.";
    }
    void lineFeedsShowAsLineBreaks() {
        QFETCH(QString, stored);
        QFETCH(QString, sameAs);
        // This local hides the helper text(), so the checks below read the "text" value from the
        // element directly.
        QFETCH(QString, text);
        // The second session holds the equivalent markup and serves as the yardstick for the
        // first.
        FixturePackage package(speakers(),
                               {session(1, 0, {{"details", stored}}), session(2, 10, {{"details", sameAs}})});
        QTemporaryDir storage;
        const AppResult r = run(package, openRow(0) + "dump\nkey back\ntap 240 330\ndump\n", storage.path());
        QCOMPARE(r.dumps().size(), 2);
        const QJsonObject shown = element(r.dumps().at(0), "sessionDetails_txt");
        const QJsonObject oracle = element(r.dumps().at(1), "sessionDetails_txt");
        QCOMPARE(shown.value("text").toString(), text);
        QCOMPARE(oracle.value("text").toString(), text);
        // Equal text could still be spaced differently; equal height shows that the breaks take up
        // the same room.
        QCOMPARE(shown.value("height").toDouble(), oracle.value("height").toDouble());
    }

    void wideScreensWidenThePanel() {
        FixturePackage package(speakers(), {session(1, 0)});
        QTemporaryDir storage;
        const AppResult r =
            run(package, "settle\ntap 155 225\ntap 240 230\ndump\n", storage.path(), "600x1024");
        const QJsonObject dump = r.dumps().first();
        // On a screen 600 wide the title gets 150 less than the width, and the description and
        // rules 30 less.
        QCOMPARE(element(dump, "sessionTitle_txt").value("width").toDouble(), 450.0);
        QCOMPARE(element(dump, "sessionDetails_txt").value("width").toDouble(), 570.0);
        QCOMPARE(element(dump, "whiteRuleTop").value("width").toDouble(), 570.0);
        QCOMPARE(element(dump, "whiteRuleBottom").value("width").toDouble(), 570.0);
    }
};

QTEST_GUILESS_MAIN(DetailsTest)
#include "test_app_details.moc"
