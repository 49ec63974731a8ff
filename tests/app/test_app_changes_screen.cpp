// What the attendee is told of an update, through the real app and the stand-in data server: the
// main menu's banner and its text for a table of updates, the changes screen's rows and words (the
// starred sessions first, a cancelled one kept), a tap on each of its rows, the "Changed" badge on
// the day's schedule and on my schedule until the session is opened, and what stays seen across
// runs and when the same update comes again.

#include "ChangesRun.h"

namespace {

// The update of a table row: "action id changes" each, as ChangesRun::element reads the changes.
QByteArray updateOf(const ChangesRun& run, const QStringList& actions) {
    QByteArray update;
    for (const QString& action : actions)
        update +=
            run.element(action.section(' ', 0, 0), action.section(' ', 1, 1).toInt(), action.section(' ', 2));
    return update;
}

// The banner's text, or "none" while it is hidden.
QString banner(const QJsonObject& dump) {
    const QJsonObject b = element(dump, "changesBanner");
    return b.value("visible").toBool() ? element(dump, "changesBanner_txt").value("text").toString()
                                       : QStringLiteral("none");
}

// The changes screen's rows, as "Title: words".
QStringList changeRows(const QJsonObject& dump) {
    QStringList out;
    for (int k = 0;; ++k) {
        const QString row = QStringLiteral("changeList/change%1").arg(k);
        if (element(dump, row).isEmpty())
            return out;
        out << element(dump, row + "/session/sessionName_txt").value("text").toString() + ": " +
                   element(dump, row + "/changeWords_txt").value("text").toString().replace('\n', "; ");
    }
}

// Which rows of a session list show the "Changed" badge, by title.
QStringList badged(const QJsonObject& dump, const QString& list) {
    QStringList out;
    for (int k = 0;; ++k) {
        const QString row = QStringLiteral("%1/session%2").arg(list).arg(k);
        if (element(dump, row).isEmpty())
            return out;
        if (element(dump, row + "/changedBadge").value("visible").toBool())
            out << element(dump, row + "/sessionName_txt").value("text").toString();
    }
}

// The main menu's buttons, and the banner above them while it shows.
const QString kBanner = QStringLiteral("tap 240 125\nsettle\n");
const QString kScheduleBelowTheBanner = QStringLiteral("tap 125 260\nsettle\n");
const QString kMyScheduleBelowTheBanner = QStringLiteral("tap 355 700\nsettle\n");

} // namespace

class ChangesScreenTest : public QObject {
    Q_OBJECT

private slots:
    // Each row: the session actions of the update and the banner then shown. 2001, 2003 and 2005
    // are starred.
    void theBanner_data() {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("text");
        QTest::newRow("a starred session moved")
            << QStringList{"update 2001 room=Harbour Hall"} << "1 of your sessions changed";
        QTest::newRow("one moved and one cancelled")
            << QStringList{"update 2001 room=Harbour Hall", "delete 2005"} << "2 of your sessions changed";
        QTest::newRow("one changed in three ways counts once")
            << QStringList{"update 2003 time=11:30 AM to 12:30 PM|room=Room 112|title=Offline Last"}
            << "1 of your sessions changed";
        QTest::newRow("three starred, one unstarred")
            << QStringList{"update 2001 title=Sync Again", "update 2002 room=Room 305", "delete 2005",
                           "update 2003 details=<p>New.</p>"}
            << "3 of your sessions changed";
        QTest::newRow("only sessions not starred")
            << QStringList{"update 2002 room=Harbour Hall", "delete 2006", "add 2010 title=Late"} << "none";
        QTest::newRow("nothing that changes") << QStringList{"update 2001"} << "none";
    }
    void theBanner() {
        QFETCH(QStringList, actions);
        QFETCH(QString, text);
        ChangesRun run;
        run.install();
        const AppResult r = run.start(updateOf(run, actions), "settle\ndump\naccessible\nquit\n");
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        const QJsonObject dump = r.dumps().first();
        QCOMPARE(banner(dump), text);
        // Below the header, with the buttons moved down to make room for it.
        QCOMPARE(element(dump, "changesBanner").value("sceneY").toDouble(), 100.0);
        QCOMPARE(element(dump, "schedule_mc").value("sceneY").toDouble(), text == "none" ? 125.0 : 160.0);
        const QJsonObject button =
            accessibleObject(r.linesWith("accessible").first().value("accessible").toArray(),
                             text == "none" ? "What changed" : text);
        QCOMPARE(button.value("role").toString(), QString("Button"));
        QCOMPARE(button.value("states").toArray().contains("invisible"), text == "none");
    }

    // The screen lists the starred sessions first, each with its words; seeing it takes the banner
    // and every change away, and a cancelled starred session stays listed.
    void theChangesScreen() {
        ChangesRun run;
        run.install();
        const QByteArray update =
            updateOf(run, {"update 2002 room=Room 305", "update 2001 room=Harbour Hall", "delete 2005",
                           "update 2003 day=Wednesday|timestamp=2012-04-18 09:00:00|room=Room 112"});
        const AppResult r =
            run.start(update, "settle\n" + kBanner + "dump\nstate\naccessible\nkey back\ndump\nquit\n");
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        const QJsonObject screen = r.dumps().first();
        QCOMPARE(screen.value("screen").toString(), QString("changes"));
        QCOMPARE(
            changeRows(screen),
            (QStringList{
                "Sync Done Right: Moved to Harbour Hall, was Room 204", "Closing Keynote: Cancelled",
                "Offline First: Now Wednesday 9:00 AM, was Tuesday 9:00 AM; Moved to Room 112, was Room 204",
                "Paper Prototypes: Moved to Room 305, was Room 206"}));
        QVERIFY(!element(screen, "changesHelp_txt").value("visible").toBool());
        // Drawn as the schedule draws the session: its room and its star.
        QCOMPARE(element(screen, "changeList/change0/session/sessionType_txt").value("text").toString(),
                 QString("Harbour Hall"));
        QVERIFY(element(screen, "changeList/change1/session/favoriteStar").value("visible").toBool());
        QVERIFY(!element(screen, "changeList/change3/session/favoriteStar").value("visible").toBool());
        QCOMPARE(r.states().first().value("screenID").toString(), QString("changes"));
        QCOMPARE(told(r.states().first()), QStringList{});
        // A screen reader reads each row, then its words.
        const QJsonArray read = r.linesWith("accessible").first().value("accessible").toArray();
        QCOMPARE(accessibleObject(read, "Moved to Harbour Hall, was Room 204").value("role").toString(),
                 QString("StaticText"));
        const QJsonArray rows = accessibleObject(read, "Changed sessions").value("children").toArray();
        QCOMPARE(rows.first().toObject().value("role").toString(), QString("ListItem"));
        QVERIFY(rows.first().toObject().value("name").toString().startsWith("Sync Done Right, "));
        QCOMPARE(banner(r.dumps().at(1)), QString("none"));
        QCOMPARE(querySql(run.db(), "SELECT group_concat(DISTINCT seen) FROM programme_changes"),
                 QString("1"));

        // The same cumulative update again: nothing new, and nothing to tell.
        const int records = run.records();
        const AppResult again = run.start(update, "settle\ndump\nstate\nquit\n");
        QCOMPARE(banner(again.dumps().first()), QString("none"));
        QCOMPARE(told(again.states().first()), QStringList{});
        QCOMPARE(run.records(), records);
    }

    // A tap on a row opens its session, which goes back to the changes screen; a cancelled one
    // shows as it last stood, "Cancelled", with neither star nor survey.
    void aRowOpensItsSession_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("sessionID");
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("a moved session") << 0 << 2001 << false;
        QTest::newRow("a cancelled favourite") << 1 << 2005 << true;
        QTest::newRow("a session not starred") << 2 << 2002 << false;
    }
    void aRowOpensItsSession() {
        QFETCH(int, row);
        QFETCH(int, sessionID);
        QFETCH(bool, cancelled);
        ChangesRun run;
        run.install();
        const QByteArray update =
            updateOf(run, {"update 2002 room=Room 305", "update 2001 room=Harbour Hall", "delete 2005"});
        const AppResult r =
            // The banner pressed as a screen reader presses it.
            run.start(update, "settle\nact 2 of your sessions changed Press\nsettle\n" +
                                  QString("tap 240 %1\nsettle\n").arg(230 + 150 * row) +
                                  "dump\nstate\nkey back\nstate\nquit\n");
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        const QJsonObject details = r.dumps().first();
        QCOMPARE(r.states().first().value("screenID").toString(), QString("sessionDetails"));
        QCOMPARE(r.states().first().value("currentSession").toObject().value("sessionID").toInt(), sessionID);
        QCOMPARE(element(details, "sessionCancelled_txt").value("visible").toBool(), cancelled);
        QCOMPARE(element(details, "sessionCancelled_txt").value("text").toString(), QString("Cancelled"));
        QCOMPARE(element(details, "favoriteStatus_mc").value("visible").toBool(), !cancelled);
        QCOMPARE(element(details, "survey_mc").value("visible").toBool(), !cancelled);
        if (cancelled)
            QCOMPARE(element(details, "sessionTitle_txt").value("text").toString(),
                     QString("Closing Keynote"));
        QCOMPARE(r.states().at(1).value("screenID").toString(), QString("changes"));
    }

    // The badge shows on the day's schedule and on my schedule until the session is opened; the
    // banner stays until the changes screen is seen, across runs.
    void theBadgeGoesAsTheSessionIsOpened() {
        ChangesRun run;
        run.install();
        const QByteArray update =
            updateOf(run, {"update 2001 room=Harbour Hall", "update 2002 room=Room 305"});
        // My schedule on Monday, then Monday's schedule, its first session opened and back, and my
        // schedule again.
        const AppResult r = run.start(
            update, "settle\n" + kMyScheduleBelowTheBanner + "dump\nkey back\nsettle\n" +
                        kScheduleBelowTheBanner + "dump\ntap 240 230\nsettle\nkey back\nsettle\ndump\n" +
                        "state\nkey back\nsettle\ndump\n" + kMyScheduleBelowTheBanner + "dump\nquit\n");
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.dumps().at(0).value("screen").toString(), QString("favorites"));
        QCOMPARE(badged(r.dumps().at(0), "sessionList_mc"), QStringList{"Sync Done Right"});
        QCOMPARE(badged(r.dumps().at(1), "sessionList_mc"),
                 (QStringList{"Sync Done Right", "Paper Prototypes"}));
        QCOMPARE(badged(r.dumps().at(2), "sessionList_mc"), QStringList{"Paper Prototypes"});
        QCOMPARE(told(r.states().first()),
                 (QStringList{"2001 room starred seen", "2002 room unstarred unseen"}));
        QCOMPARE(banner(r.dumps().at(3)), QString("1 of your sessions changed"));
        QCOMPARE(badged(r.dumps().at(4), "sessionList_mc"), QStringList{});

        // Kept for the next run; the changes screen then takes the rest.
        const AppResult next = run.start({},
                                         "settle\ndump\n" + kScheduleBelowTheBanner + "dump\nkey back\n" +
                                             kBanner + "key back\ntap 125 225\nsettle\ndump\nquit\n",
                                         "none");
        QCOMPARE(banner(next.dumps().at(0)), QString("1 of your sessions changed"));
        QCOMPARE(badged(next.dumps().at(1), "sessionList_mc"), QStringList{"Paper Prototypes"});
        QCOMPARE(next.dumps().at(2).value("screen").toString(), QString("schedule"));
        QCOMPARE(badged(next.dumps().at(2), "sessionList_mc"), QStringList{});
    }
};

QTEST_APPLESS_MAIN(ChangesScreenTest)
#include "test_app_changes_screen.moc"
