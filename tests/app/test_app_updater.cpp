// The start-up update from the conference data server, through the real app and real HTTP on
// loopback: what each kind of update file leaves in the two databases, and every way the
// server can fail without keeping the app from its main menu.

#include "AppRun.h"
#include "DataServer.h"
#include "FixturePackage.h"
#include "ScriptedHttpServer.h"

#include <QFile>
#include <QJsonArray>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// It starts and ends with a slash because it is pasted straight behind the port in the settings
// and straight before a file name in the servers' paths, with nothing added in between.
const QString kBase = QStringLiteral("/clients/mobile/quillon/2012/");
// The timestamp holds a date and a time. Both are needed for the update file to be asked for, as
// aDateWithoutATimeFetchesNoUpdate checks with a bare date.
const QByteArray kTimeCheck = "<timecheck><timestamp>2012-04-14 18:00:00</timestamp></timecheck>";

// Sessions 1001, 1002 and 1003, all on Monday and a minute apart from 10:00 to 10:02. Only 1002 is
// a favourite, so a test can see whether an update keeps that mark. The Monday count of 3 in many
// checks starts from here.
QJsonArray programme() {
    QJsonArray sessions;
    for (int i = 0; i < 3; ++i)
        sessions.append(QJsonObject{{"sessionID", 1001 + i},
                                    {"day", "Monday"},
                                    {"time", "10:00 AM"},
                                    {"timestamp", QString("2012-04-16 10:0%1:00").arg(i)},
                                    {"title", QString("Session %1").arg(1001 + i)},
                                    {"speakerID", "1"},
                                    {"trackName", "Mobile"},
                                    {"room", "Lab B"},
                                    {"hasChild", "TRUE"},
                                    {"details", "<p>About.</p>"},
                                    {"favorite", i == 1 ? 1 : 0}});
    return sessions;
}

// One speaker with a company. The elements made by speaker() below carry no company, so the value
// shows whether an update leaves the columns it does not name alone.
QJsonArray speakers() {
    return {QJsonObject{{"speaker_id", 1},
                        {"speaker_firstname", "Ines"},
                        {"speaker_lastname", "Mora"},
                        {"speaker_company", "Harbour Apps"},
                        {"speaker_photo", "-"},
                        {"speaker_bio", "<p>Bio.</p>"}}};
}

// The title is made from the id, so "Updated 1002" in the database proves that this element was
// applied. The id fills both places marked %2. The extra fields go in last and as raw markup, so a
// percent sign inside them is not taken for a place to fill.
QByteArray session(const QString& action, int id, const QString& more = {}) {
    return QStringLiteral("<session><action>%1</action><sessionID>%2</sessionID><day>Monday</day>"
                          "<timestamp>2012-04-16 11:00:00</timestamp><title>Updated %2</title>%3</session>")
        .arg(action)
        .arg(id)
        .arg(more)
        .toUtf8();
}

// For a delete, the id is what matters, so the first name may be empty. The surname, photo and
// biography are the same for each call.
QByteArray speaker(const QString& action, int id, const QString& first) {
    return QStringLiteral("<speakerData><action>%1</action><speaker_id>%2</speaker_id><speaker_firstname>%3"
                          "</speaker_firstname><speaker_lastname>Ny</speaker_lastname><speaker_photo>-"
                          "</speaker_photo><speaker_bio>New bio</speaker_bio></speakerData>")
        .arg(action)
        .arg(id)
        .arg(first)
        .toUtf8();
}

// A run of the app against the stand-in data server (or, where a fault is scripted, a server
// that misbehaves), on storage installed from the small programme.
struct UpdateRun {
    // Both runs of the app, install() and start(), are given this same package.
    FixturePackage package{speakers(), programme()};
    // Kept for the whole test, so that the second run finds the databases the first one left, and
    // the test can still query them after the app has quit.
    QTemporaryDir storage;
    DataServer data;
    ScriptedHttpServer faulty;
    // Chooses the server that start() writes into the settings and that requests() reads. Set it
    // before start(); it may come before or after serve(), which fills both servers.
    bool useFaulty = false;
    AppResult result;

    // Reads the log of the server the app was pointed at; the other one was never named to it.
    QStringList requests() { return useFaulty ? faulty.requests() : data.requests(); }

    QString sessionsDb() const { return storage.filePath("sessions.db"); }
    QString speakersDb() const { return storage.filePath("speakers.db"); }
    // The column is pasted into the SELECT as it stands, so an expression works too: "count(*)"
    // gives "0" for a deleted session and "typeof(room)" tells how the value is stored. The answer
    // is compared as text, numbers included.
    QString session(const QString& column, int id) const {
        return querySql(sessionsDb(),
                        QString("SELECT %1 FROM sessions WHERE sessionID = %2").arg(column).arg(id));
    }

    // The first run, without a settings file, which fills the databases in the storage folder. It
    // comes before anything that needs a filled database, such as the trigger one test adds
    // between the two runs. Its result is dropped, so a failed installation shows only in the
    // later checks.
    void install() { runApp(AppOptions(storage.path(), package.path()), "settle\nquit\n"); }

    // The run under test. It writes the address of the chosen server to a settings file, starts
    // the app on the installed storage and keeps what it printed in the result. Call serve()
    // first, or the server has no files to give.
    void start(const QString& network = "WIFI:up", int timeoutMs = 10000) {
        QFile settings(storage.filePath("settings.ini"));
        settings.open(QIODevice::WriteOnly);
        settings.write(QString("[update]\nbaseUrl=http://127.0.0.1:%1%2\n[network]\ntimeoutMs=%3\n")
                           .arg(useFaulty ? faulty.port() : data.port())
                           .arg(kBase)
                           .arg(timeoutMs)
                           .toUtf8());
        // Closing writes out what is still buffered; the app would otherwise read an empty or
        // partial file.
        settings.close();
        AppOptions options(storage.path(), package.path());
        options.network = network;
        options.extra = {"--settings", settings.fileName()};
        // A single state is asked for, after the app has settled, so the tests read the first one.
        result = runApp(options, "settle\nstate\nquit\n");
    }

    // Wraps the elements in their root and gives both servers the same good pair of files. A test
    // that needs one bad file calls this first and then sets that file again, leaving the other
    // one good.
    void serve(const QByteArray& updates) {
        const QByteArray file = "<updates>" + updates + "</updates>";
        data.serve("timecheck.xml", kTimeCheck);
        data.serve("updates.xml", file);
        faulty.on(kBase + "timecheck.xml", {200, kTimeCheck, ScriptedHttpServer::Behaviour::Answer});
        faulty.on(kBase + "updates.xml", {200, file, ScriptedHttpServer::Behaviour::Answer});
    }

    // The check for an empty list comes first, so a run that printed no state fails the test
    // instead of reading the first item of an empty list.
    bool reachedTheMenu() const {
        return !result.states().isEmpty() && result.states().first().value("screenID").toString() == "main";
    }
};

} // namespace

// Each test builds its own UpdateRun, so databases and servers are never shared between tests. The
// usual order is install(), serve(), start(), then a look at the state the app printed and at the
// database files themselves.
class UpdaterTest : public QObject {
    Q_OBJECT

private slots:
    // Covers the three actions on sessions, and add and update on speakers, in one file.
    void sessionsFirstThenSpeakers() {
        UpdateRun run;
        run.install();
        // Speakers listed first are still applied after every session.
        run.serve(speaker("update", 1, "Inés") + speaker("add", 2, "Noor") + session("update", 1002) +
                  session("delete", 1003) +
                  session("add", 1010, "<room>112</room><hasChild>TRUE</hasChild>"));
        run.start();
        QVERIFY(run.reachedTheMenu());
        // The list is compared whole: the time check goes first, the update file second, and
        // nothing is asked for twice.
        QCOMPARE(run.requests(), (QStringList{kBase + "timecheck.xml", kBase + "updates.xml"}));
        QCOMPARE(run.session("title", 1002), QString("Updated 1002"));
        // The update names no favourite, so the user's mark on 1002 must survive it.
        QCOMPARE(run.session("favorite", 1002), QString("1"));
        QCOMPARE(run.session("count(*)", 1003), QString("0"));
        // A new session starts without the mark.
        QCOMPARE(run.session("favorite", 1010), QString("0"));
        QCOMPARE(run.session("room", 1010), QString("112"));
        // A room called 112 looks like a number but has to be stored as text.
        QCOMPARE(run.session("typeof(room)", 1010), QString("text"));
        // The added session names no speaker, so its count is 0 and not empty.
        QCOMPARE(run.session("speakerCount", 1010), QString("0"));
        QCOMPARE(querySql(run.speakersDb(), "SELECT speaker_firstname FROM speakers WHERE speaker_id = 1"),
                 QString("Inés"));
        // The company was not in the update and keeps its installed value.
        QCOMPARE(querySql(run.speakersDb(), "SELECT speaker_company FROM speakers WHERE speaker_id = 1"),
                 QString("Harbour Apps"));
        QCOMPARE(querySql(run.speakersDb(), "SELECT count(*) FROM speakers"), QString("2"));
        // Three Monday sessions, less the deleted 1003, plus the added 1010, make 3; one speaker
        // and one added make 2. These are the app's own counts, so they show that it loaded its
        // lists after the update.
        const QJsonObject counts = run.result.states().first().value("counts").toObject();
        QCOMPARE(counts.value("mondayData").toInt(), 3);
        QCOMPARE(counts.value("speakers").toInt(), 2);
        QCOMPARE(run.result.states().first().value("updater").toObject().value("state").toString(),
                 QString("done"));
    }

    // An add does not overwrite a row with the same id, and an action that is not add, update or
    // delete is passed over. Had either been applied, the title would read "Updated" and the id.
    void anAddOfAnExistingSessionChangesNothing() {
        UpdateRun run;
        run.install();
        run.serve(session("add", 1001, "<room>Elsewhere</room>") + session("replace", 1002));
        run.start();
        QVERIFY(run.reachedTheMenu());
        QCOMPARE(run.session("title", 1001), QString("Session 1001"));
        QCOMPARE(run.session("room", 1001), QString("Lab B"));
        QCOMPARE(run.session("title", 1002), QString("Session 1002"));
    }

    // The file holds no session at all. The only speaker goes, and the three sessions stay.
    void onlySpeakersSkipsTheSessions() {
        UpdateRun run;
        run.install();
        run.serve(speaker("delete", 1, ""));
        run.start();
        QVERIFY(run.reachedTheMenu());
        QCOMPARE(querySql(run.speakersDb(), "SELECT count(*) FROM speakers"), QString("0"));
        QCOMPARE(querySql(run.sessionsDb(), "SELECT count(*) FROM sessions"), QString("3"));
    }

    void aFailedSessionStatementSkipsTheRestButNotTheSpeakers() {
        UpdateRun run;
        run.install();
        // The trigger makes any update of 1002 fail inside the database, while 1001 and 1003 could
        // still be updated. It needs the table, hence its place after install(). The empty string
        // expected here means the statement itself raised no error.
        QCOMPARE(execSql(run.sessionsDb(),
                         "CREATE TRIGGER stuck BEFORE UPDATE ON sessions WHEN OLD.sessionID = 1002 "
                         "BEGIN SELECT RAISE(ABORT, 'stuck'); END"),
                 QString());
        run.serve(session("update", 1001) + session("update", 1002) + session("update", 1003) +
                  speaker("update", 1, "Inés"));
        run.start();
        QVERIFY(run.reachedTheMenu());
        // 1001 came before the failure and stays updated: the sessions are not rolled back as a
        // whole. 1003 came after it and is never tried, though nothing blocks it.
        QCOMPARE(run.session("title", 1001), QString("Updated 1001"));
        QCOMPARE(run.session("title", 1002), QString("Session 1002"));
        QCOMPARE(run.session("title", 1003), QString("Session 1003"));
        QCOMPARE(querySql(run.speakersDb(), "SELECT speaker_firstname FROM speakers WHERE speaker_id = 1"),
                 QString("Inés"));
        // The database's own message has to reach the app's error output.
        QVERIFY(run.result.errors.contains("stuck"));
    }

    // Elements too large to build within a frame are built away from the event thread, and long
    // runs of elements that call for nothing are gone through in slices: every action still
    // applies in the order of the file.
    void elementsOfEverySizeApplyInTheirOrder() {
        UpdateRun run;
        run.useFaulty = true;
        run.install();
        // Grows to at least 1,048,576 characters, which takes about 23,500 paragraphs of some 45
        // characters.
        QString large;
        for (int i = 0; large.size() < (1 << 20); ++i)
            large += QStringLiteral("<p>Paragraph %1 of a long description.</p>").arg(i);
        const auto largeUpdate = [&large](int id) {
            return QStringLiteral("<session><action>update</action><sessionID>%1</sessionID><day>Monday</day>"
                                  "<title>Large</title><details>%2</details></session>")
                .arg(id)
                .arg(large)
                .toUtf8();
        };
        // The order shows in the results. The large update of 1010 works only once the small add
        // before it has made the row; if the two swapped, the title would be "Updated 1010". After
        // it come 20,000 elements with an unknown action, then small and large ones mixed.
        run.serve(session("add", 1010) + largeUpdate(1010) +
                  QByteArray("<session><action>note</action></session>").repeated(20000) +
                  session("delete", 1003) + largeUpdate(1001) + session("update", 1002) +
                  "<speakerData><action>update</action><speaker_id>1</speaker_id><speaker_firstname>Inés"
                  "</speaker_firstname><speaker_bio>" +
                  large.toUtf8() + "</speaker_bio></speakerData>");
        run.start();
        QVERIFY2(run.reachedTheMenu(), qPrintable(run.result.errors));
        QCOMPARE(run.session("title", 1010), QString("Large"));
        // A value that holds elements is its markup, its own tags included.
        QCOMPARE(run.session("details", 1010), "<details>" + large + "</details>");
        QCOMPARE(run.session("count(*)", 1003), QString("0"));
        QCOMPARE(run.session("title", 1001), QString("Large"));
        QCOMPARE(run.session("title", 1002), QString("Updated 1002"));
        QCOMPARE(querySql(run.speakersDb(), "SELECT speaker_bio FROM speakers WHERE speaker_id = 1"),
                 "<speaker_bio>" + large + "</speaker_bio>");
        // 1010 was added and 1003 deleted, so the count is back at 3.
        QCOMPARE(run.result.states().first().value("counts").toObject().value("mondayData").toInt(), 3);
    }

    // This second time check takes the place of the good one from serve(). The update file is
    // there and would delete 1001, so the row still being present confirms what the request list
    // says.
    void aDateWithoutATimeFetchesNoUpdate() {
        UpdateRun run;
        run.install();
        run.serve(session("delete", 1001));
        run.data.serve("timecheck.xml", "<t><timestamp>2012-04-15</timestamp></t>");
        run.start();
        QVERIFY2(run.reachedTheMenu(), qPrintable(run.result.errors));
        QCOMPARE(run.requests(), QStringList{kBase + "timecheck.xml"});
        QCOMPARE(run.session("count(*)", 1001), QString("1"));
    }

    // One interface is up, but it is the wired one, and the Wi-Fi is down. That must count as no
    // network: not even the time check is sent.
    void withoutANetworkNoRequestIsSent() {
        UpdateRun run;
        run.install();
        run.serve(session("delete", 1001));
        run.start("eth0:up,WIFI:down");
        QVERIFY(run.reachedTheMenu());
        QVERIFY(run.requests().isEmpty());
        QCOMPARE(run.session("count(*)", 1001), QString("1"));
    }

    // Each row spoils one of the two files. The behaviour travels as a plain int and is cast back
    // in the test. The last two rows keep status 200, so what fails there is the connection and
    // not the answer's code.
    void aFailingServerLeavesTheDataAsItWas_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("behaviour");
        const int answer = int(ScriptedHttpServer::Behaviour::Answer);
        QTest::newRow("error page for the time check")
            << "timecheck.xml" << 500 << QByteArray("<html><body>Internal error</body></html>") << answer;
        QTest::newRow("a page that is not the time check")
            << "timecheck.xml" << 200 << QByteArray("<html><body>Maintenance tonight") << answer;
        QTest::newRow("an update file that is not XML")
            << "updates.xml" << 200 << QByteArray("<updates><session><action>delete</action>") << answer;
        QTest::newRow("a connection dropped mid-file")
            << "updates.xml" << 200 << QByteArray() << int(ScriptedHttpServer::Behaviour::Drop);
        QTest::newRow("a server that never answers")
            << "updates.xml" << 200 << QByteArray() << int(ScriptedHttpServer::Behaviour::NeverAnswer);
    }
    void aFailingServerLeavesTheDataAsItWas() {
        QFETCH(QString, file);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, behaviour);
        UpdateRun run;
        run.install();
        run.serve(session("delete", 1001));
        run.useFaulty = true;
        // Replaces just the file of this row. When that is the update file, the time check stays
        // good and the app does get as far as asking for it.
        run.faulty.on(kBase + file, {status, body, ScriptedHttpServer::Behaviour(behaviour)});
        // 1.5 seconds in place of the usual 10, so that the server that never answers does not
        // hold up the test for long.
        run.start("WIFI:up", 1500);
        QVERIFY2(run.reachedTheMenu(), qPrintable(run.result.errors));
        // The good update file would have deleted 1001, so its presence shows that nothing was
        // applied.
        QCOMPARE(run.session("count(*)", 1001), QString("1"));
        QCOMPARE(run.result.states().first().value("counts").toObject().value("mondayData").toInt(), 3);
    }

    // Both files in another encoding than UTF-8, named by a byte-order mark and the declaration.
    void anUpdateInAnotherEncodingIsApplied_data() {
        // Both UTF-16 rows declare the same name; only the byte-order mark tells the two byte
        // orders apart.
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QString>("name");
        QTest::newRow("UTF-16, little-endian") << int(QStringConverter::Utf16LE) << "UTF-16";
        QTest::newRow("UTF-16, big-endian") << int(QStringConverter::Utf16BE) << "UTF-16";
        QTest::newRow("ISO-8859-1") << int(QStringConverter::Latin1) << "ISO-8859-1";
    }
    void anUpdateInAnotherEncodingIsApplied() {
        QFETCH(int, encoding);
        QFETCH(QString, name);
        const bool byteOrderMark = encoding != QStringConverter::Latin1;
        // Takes UTF-8 and returns the whole file, declaration included, in the row's encoding. The
        // encoder is made anew for each call because it writes the mark only at the start of its
        // output, and each of the two files needs one.
        auto encoded = [&](const QByteArray& utf8) {
            QStringEncoder encoder(QStringConverter::Encoding(encoding),
                                   byteOrderMark ? QStringConverter::Flag::WriteBom
                                                 : QStringConverter::Flag::Default);
            // The encoder returns a lazy result that refers back to it. Turning it into a
            // QByteArray here does the work while the encoder still exists.
            return QByteArray(encoder(QString("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(name) +
                                      QString::fromUtf8(utf8)));
        };
        UpdateRun run;
        run.install();
        run.data.serve("timecheck.xml", encoded(kTimeCheck));
        // É and é exist in ISO-8859-1 as single bytes, unlike in UTF-8, so a file read in the
        // wrong encoding would fail the room and name checks below.
        run.data.serve("updates.xml", encoded("<updates>" + session("update", 1002, "<room>Salle É</room>") +
                                              speaker("update", 1, "Inés") + "</updates>"));
        run.start();
        QVERIFY2(run.reachedTheMenu(), qPrintable(run.result.errors));
        QCOMPARE(run.requests(), (QStringList{kBase + "timecheck.xml", kBase + "updates.xml"}));
        QCOMPARE(run.session("title", 1002), QString("Updated 1002"));
        QCOMPARE(run.session("room", 1002), QString("Salle É"));
        QCOMPARE(querySql(run.speakersDb(), "SELECT speaker_firstname FROM speakers WHERE speaker_id = 1"),
                 QString("Inés"));
    }

    // Either file nested 200,000 deep (1.4 MB) is a malformed file: no update, and the app
    // reaches its main menu.
    void aDeeplyNestedFileIsNoUpdate_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("time check") << "timecheck.xml";
        QTest::newRow("update file") << "updates.xml";
    }
    void aDeeplyNestedFileIsNoUpdate() {
        QFETCH(QString, file);
        UpdateRun run;
        run.install();
        run.serve(session("delete", 1001));
        // Replaces one file and leaves the other good. In the time check row the file that deletes
        // 1001 is still on offer, so a missing row would show that the app had gone on to it.
        constexpr int depth = 200000;
        run.data.serve(file, QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth));
        run.start();
        QVERIFY2(run.reachedTheMenu(), qPrintable(run.result.errors));
        QCOMPARE(run.session("count(*)", 1001), QString("1"));
        QCOMPARE(run.result.states().first().value("counts").toObject().value("mondayData").toInt(), 3);
    }

    void aServerThatIsDownIsNoUpdate() {
        UpdateRun run;
        run.install();
        // Port 0 lets the system pick a free port. The probe is destroyed when the lambda returns,
        // which leaves a port number that nothing listens on, so connecting is refused at once.
        const quint16 closed = [] {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            return probe.serverPort();
        }();
        // Written by hand because start() can only name one of the two running servers. No timeout
        // is set here.
        QFile settings(run.storage.filePath("settings.ini"));
        settings.open(QIODevice::WriteOnly);
        settings.write(QString("[update]\nbaseUrl=http://127.0.0.1:%1%2\n").arg(closed).arg(kBase).toUtf8());
        settings.close();
        AppOptions options(run.storage.path(), run.package.path());
        // The network is reported as up, so the app has a reason to try the server.
        options.network = "mobile:up";
        options.extra = {"--settings", settings.fileName()};
        const AppResult r = runApp(options, "settle\nstate\nquit\n");
        QCOMPARE(r.states().first().value("screenID").toString(), QString("main"));
        QCOMPARE(r.states().first().value("counts").toObject().value("mondayData").toInt(), 3);
    }
};

// No window system is needed in the test's own process, which only runs servers, writes files and
// queries databases.
QTEST_GUILESS_MAIN(UpdaterTest)
#include "test_app_updater.moc"
