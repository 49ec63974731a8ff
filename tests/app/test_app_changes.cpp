// How an update changed the programme, through the real app and the stand-in data server: the
// records of a table of updates that move, rename, add and cancel starred and unstarred sessions,
// as `state` tells them and as sessions.db keeps them beside the change; the same update applied
// again; a first run's update, which is no news; the star, which no record touches and which a
// cancelled session keeps; and damaged, foreign or unwritable records, each one line at most.

#include "ChangesRun.h"

#include <QFile>
#include <QJsonArray>
#include <QTest>

class ChangesTest : public QObject {
    Q_OBJECT

private slots:
    // Each row: the session actions of the update ("action id changes", as ChangesRun::element
    // reads the changes), and the changes then told.
    void anUpdateIsRecorded_data() {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("changes");
        QTest::newRow("a starred session moved to another room")
            << QStringList{"update 2001 room=Harbour Hall"} << QStringList{"2001 room starred unseen"};
        QTest::newRow("an unstarred one moved")
            << QStringList{"update 2002 room=Harbour Hall"} << QStringList{"2002 room unstarred unseen"};
        QTest::newRow("to another day")
            << QStringList{"update 2003 day=Wednesday|timestamp=2012-04-18 09:00:00"}
            << QStringList{"2003 time starred unseen"};
        QTest::newRow("to another time") << QStringList{"update 2004 time=4:00 PM to 5:00 PM"}
                                         << QStringList{"2004 time unstarred unseen"};
        QTest::newRow("renamed") << QStringList{"update 2001 title=Sync, Done Right Again"}
                                 << QStringList{"2001 title starred unseen"};
        QTest::newRow("moved and renamed at once")
            << QStringList{"update 2003 time=11:30 AM to 12:30 PM|room=Room 112|title=Offline Last"}
            << QStringList{"2003 time starred unseen", "2003 room starred unseen",
                           "2003 title starred unseen"};
        QTest::newRow("its description") << QStringList{"update 2002 details=<p>Now with paper.</p>"}
                                         << QStringList{"2002 details unstarred unseen"};
        QTest::newRow("a starred session cancelled")
            << QStringList{"delete 2005"} << QStringList{"2005 cancelled starred unseen"};
        QTest::newRow("an unstarred one cancelled")
            << QStringList{"delete 2006"} << QStringList{"2006 cancelled unstarred unseen"};
        QTest::newRow("a new session") << QStringList{"add 2010 title=Late Addition|room=Room 305"}
                                       << QStringList{"2010 new unstarred unseen"};
        QTest::newRow("an add of a session there is")
            << QStringList{"add 2001 room=Room 999"} << QStringList{};
        QTest::newRow("an update that changes nothing") << QStringList{"update 2001"} << QStringList{};
        QTest::newRow("only the sort key")
            << QStringList{"update 2001 timestamp=2012-04-16 14:16:00"} << QStringList{};
        QTest::newRow("of no session there is")
            << QStringList{"update 2099 room=Room 1", "delete 2098"} << QStringList{};
        QTest::newRow("several at once")
            << QStringList{"update 2002 room=Room 305", "delete 2005", "update 2001 time=4:00 PM to 5:00 PM",
                           "add 2011 title=Another"}
            << QStringList{"2002 room unstarred unseen", "2005 cancelled starred unseen",
                           "2001 time starred unseen", "2011 new unstarred unseen"};
    }
    void anUpdateIsRecorded() {
        QFETCH(QStringList, actions);
        QFETCH(QStringList, changes);
        ChangesRun run;
        run.install();
        QByteArray update;
        for (const QString& action : actions)
            update += run.element(action.section(' ', 0, 0), action.section(' ', 1, 1).toInt(),
                                  action.section(' ', 2));
        const QStringList starred{"2001", "2003", "2005"};
        const AppResult r = run.start(update);
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(told(r.states().first()), changes);
        QVERIFY2(errorLines(r).isEmpty(), qPrintable(r.errors));
        const int recorded = run.records();
        QCOMPARE(querySql(run.db(), "SELECT count(*) FROM programme_changes WHERE updateNumber = 1").toInt(),
                 recorded);

        // The cumulative file again: nothing new, and the changes not yet seen are told still.
        const AppResult again = run.start(update);
        QCOMPARE(told(again.states().first()), changes);
        QCOMPARE(run.records(), recorded);
        // No record touched a star: the starred sessions that are left are starred still.
        for (const QString& id : starred) {
            const QString star = querySql(run.db(), "SELECT favorite FROM sessions WHERE sessionID = " + id);
            QVERIFY(star.isEmpty() || star == "1");
        }
    }

    void whatTheRecordsKeep() {
        ChangesRun run;
        run.install();
        const AppResult r =
            run.start(run.element("update", 2001, "room=Harbour Hall|time=4:00 PM to 5:00 PM") +
                      run.element("delete", 2005, {}));
        QCOMPARE(r.exitCode, 0);
        const auto column = [&](const QString& what, const QString& kind) {
            return querySql(run.db(),
                            QString("SELECT %1 FROM programme_changes WHERE kind = '%2'").arg(what, kind));
        };
        QCOMPARE(column("oldRoom || ' > ' || newRoom", "room"), QString("Room 204 > Harbour Hall"));
        QCOMPARE(column("oldDay || ' ' || oldTime || ' > ' || newDay || ' ' || newTime", "time"),
                 QString("Monday 2:15 PM to 3:15 PM > Monday 4:00 PM to 5:00 PM"));
        QCOMPARE(column("oldTitle", "cancelled"), QString("Closing Keynote"));
        // The cancelled session's last record, its star and description with it.
        QCOMPARE(column("json_extract(lastKnown, '$.favorite')", "cancelled"), QString("1"));
        QCOMPARE(column("json_extract(lastKnown, '$.title')", "cancelled"), QString("Closing Keynote"));
        QCOMPARE(column("json_extract(lastKnown, '$.details')", "cancelled"), QString("<p>About it.</p>"));
        QCOMPARE(column("json_extract(lastKnown, '$.room')", "cancelled"), QString("Harbour Hall"));
        QCOMPARE(querySql(run.db(), "SELECT count(*) FROM sessions WHERE sessionID = 2005"), QString("0"));
        // The records of one update share its number; the next update's take the next.
        QCOMPARE(querySql(run.db(), "SELECT group_concat(DISTINCT updateNumber) FROM programme_changes"),
                 QString("1"));
        const AppResult next = run.start(run.element("update", 2001, "room=Room 305"));
        QCOMPARE(querySql(run.db(), "SELECT updateNumber FROM programme_changes WHERE newRoom = 'Room 305'"),
                 QString("2"));
        // Told as one change, from where the attendee last saw it to where it is now.
        QCOMPARE(told(next.states().first()),
                 (QStringList{"2001 time starred unseen", "2001 room starred unseen",
                              "2005 cancelled starred unseen"}));
    }

    // On a first run nobody has seen the programme as shipped: its first update is no news.
    void aFirstRunsUpdateIsNoNews() {
        ChangesRun run;
        const QByteArray update = [&] {
            // The element's values come from an installed file: a first run of its own.
            ChangesRun installed;
            installed.install();
            return installed.element("update", 2001, "room=Harbour Hall") +
                   installed.element("delete", 2006, {});
        }();
        const AppResult first = run.start(update);
        QVERIFY2(first.exitCode == 0, qPrintable(first.errors));
        QCOMPARE(told(first.states().first()), QStringList{});
        QCOMPARE(run.records(), 2);
        QCOMPARE(querySql(run.db(), "SELECT min(seen) FROM programme_changes"), QString("1"));
        QCOMPARE(querySql(run.db(), "SELECT count(*) FROM programme_change_baseline"), QString("0"));
        // From then on an update is news.
        const AppResult later = run.start(update + run.element("update", 2002, "room=Room 305"));
        QCOMPARE(told(later.states().first()), QStringList{"2002 room unstarred unseen"});
    }

    void aStarToggledIsNoChange() {
        ChangesRun run;
        run.install();
        // The schedule on Monday, its first row's details and star, off and on.
        const AppResult r =
            run.start(run.element("update", 2002, "room=Room 305"),
                      "settle\ntap 125 225\ntap 240 230\ntap 441 149\nsettle\ntap 441 149\nsettle\n"
                      "state\nquit\n");
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.states().first().value("screenID").toString(), QString("sessionDetails"));
        QCOMPARE(told(r.states().first()), QStringList{"2002 room unstarred unseen"});
        QCOMPARE(run.records(), 1);
    }

    // A restore installs the package's programme again and applies the update again: the
    // favourite that the update had cancelled keeps its star in the record of its cancellation.
    void aRestoreKeepsTheStarOfACancelledSession() {
        ChangesRun run;
        run.install();
        const QByteArray update =
            run.element("delete", 2005, {}) + run.element("update", 2002, "room=Room 305");
        QCOMPARE(told(run.start(update).states().first()),
                 (QStringList{"2005 cancelled starred unseen", "2002 room unstarred unseen"}));
        const qint64 page =
            querySql(run.db(), "SELECT rootpage FROM sqlite_master WHERE type = 'index'").toLongLong();
        const qint64 pageSize = querySql(run.db(), "PRAGMA page_size").toLongLong();
        QVERIFY(page > 1);
        QFile file(run.db());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek((page - 1) * pageSize));
        file.write(QByteArray(pageSize, '\0'));
        file.close();

        const AppResult restored = run.start(update, "settle\nstate\ndump\nquit\n");
        QVERIFY2(restored.exitCode == 0, qPrintable(restored.errors));
        QVERIFY(QFile::exists(run.storage.filePath("sessions.db.damaged")));
        QCOMPARE(
            querySql(
                run.db(),
                "SELECT json_extract(lastKnown, '$.favorite') FROM programme_changes WHERE sessionID = 2005"),
            QString("1"));
        QCOMPARE(querySql(run.db(), "SELECT group_concat(sessionID) FROM sessions WHERE favorite = 1"),
                 QString("2001,2003"));
        const QString notice =
            element(restored.dumps().first(), "restoredNotice_txt").value("text").toString();
        QVERIFY2(notice.contains("Closing Keynote"), qPrintable(notice));
    }

    void aDamagedRecordIsSetAside() {
        ChangesRun run;
        run.install();
        run.start(run.element("update", 2002, "room=Room 305") + run.element("delete", 2005, {}));
        QCOMPARE(
            execSql(run.db(),
                    "UPDATE programme_changes SET kind = 'moved' WHERE sessionID = 2002;"
                    "UPDATE programme_changes SET lastKnown = '{\"title\": broken' WHERE sessionID = 2005"),
            QString());
        const AppResult r = run.start({}, "settle\nstate\nquit\n", "none");
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.states().first().value("screenID").toString(), QString("main"));
        QCOMPARE(told(r.states().first()), QStringList{});
        const QStringList lines = errorLines(r);
        QVERIFY2(lines.size() == 1 && lines.first().contains("set aside"), qPrintable(r.errors));
        QCOMPARE(run.records(), 0);
        QCOMPARE(querySql(run.db(), "SELECT group_concat(sessionID) FROM programme_changes_set_aside"),
                 QString("2002,2005"));
        QCOMPARE(querySql(run.db(), "SELECT group_concat(sessionID) FROM sessions WHERE favorite = 1"),
                 QString("2001,2003"));
        // Set aside once: the next start has nothing to say.
        const AppResult later = run.start({}, "settle\nstate\nquit\n", "none");
        QVERIFY2(errorLines(later).isEmpty(), qPrintable(later.errors));
    }

    // A table of that name that is none of the app's: the update is applied all the same, without
    // records, and one line says so.
    void aForeignTableOfThatNameKeepsUpdatesWorking() {
        ChangesRun run;
        run.install();
        QCOMPARE(
            execSql(run.db(), "DROP TABLE programme_changes; CREATE TABLE programme_changes (note TEXT)"),
            QString());
        const AppResult r = run.start(run.element("update", 2001, "room=Harbour Hall"));
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(querySql(run.db(), "SELECT room FROM sessions WHERE sessionID = 2001"),
                 QString("Harbour Hall"));
        QCOMPARE(querySql(run.db(), "SELECT favorite FROM sessions WHERE sessionID = 2001"), QString("1"));
        QCOMPARE(told(r.states().first()), QStringList{});
        const QStringList recorded = errorLines(r).filter("not recorded this run");
        QVERIFY2(recorded.size() == 1, qPrintable(r.errors));
    }

    // A session table without a column the records compare: no trigger is made as an update
    // comes (whose statements fail on such a table as ever), and the star is saved as ever.
    void aSessionTableWithoutAColumnKeepsItsStar() {
        ChangesRun run;
        run.install();
        const QByteArray update = run.element("update", 2002, "room=Room 305");
        QCOMPARE(execSql(run.db(), "ALTER TABLE sessions DROP COLUMN trackName"), QString());
        // The schedule on Monday, its first row's details (2001, starred) and its star taken off.
        const AppResult r =
            run.start(update, "settle\ntap 125 225\ntap 240 230\ntap 441 149\nsettle\nstate\nquit\n");
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.states().first().value("currentSession").toObject().value("sessionID").toInt(), 2001);
        QCOMPARE(querySql(run.db(), "SELECT favorite FROM sessions WHERE sessionID = 2001"), QString("0"));
        QVERIFY2(errorLines(r).filter("not recorded this run").size() == 1, qPrintable(r.errors));
    }

    // A file that can be read but not written (a full disk): its records are read and told.
    void recordsAreReadFromAFullDisk() {
        ChangesRun run;
        run.install();
        run.start(run.element("update", 2001, "room=Harbour Hall"));
        AppOptions full(run.storage.path(), run.package.path());
        full.fileSizeLimit = 16 * 1024;
        const AppResult r = runApp(full, "settle\nstate\nquit\n");
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(told(r.states().first()), QStringList{"2001 room starred unseen"});
        QVERIFY2(errorLines(r).filter("favourites cannot be saved").size() == 1, qPrintable(r.errors));
        QVERIFY2(errorLines(r).size() == 1, qPrintable(r.errors));
    }
};

QTEST_APPLESS_MAIN(ChangesTest)
#include "test_app_changes.moc"
