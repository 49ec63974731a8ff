// The search screen through the real app on a small programme of its own: a table of queries
// and what they find (prefixes, accents, letter case, two words, the index's own syntax typed),
// the hint and the text for nothing found, results opened and Back to them, the last searches
// kept across starts, and a title changed by an update found by its new words.

#include "AppRun.h"
#include "DataServer.h"
#include "FixturePackage.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kBase = QStringLiteral("/clients/mobile/quillon/2012/");

QJsonObject session(int id, const char* day, const char* date, int hour, const char* title,
                    const char* speakers, const char* room, const char* details,
                    const char* hasChild = "TRUE") {
    return {{"sessionID", id},
            {"day", day},
            {"time", QString("%1:00 AM to %1:45 AM").arg(hour)},
            {"timestamp", QString("%1 %2:00:00").arg(date).arg(hour, 2, 10, QChar('0'))},
            {"title", title},
            {"speakerID", speakers},
            {"trackName", "Development"},
            {"room", room},
            {"hasChild", hasChild},
            {"details", details}};
}

QJsonArray programme() {
    return {session(2001, "Sunday", "2012-04-15", 9, "Syncing Data Offline", "1", "Room 204",
                    "<p>Conflict <b>resolution</b> for phones.</p>"),
            session(2002, "Monday", "2012-04-16", 9, "Designing Quiet Interfaces", "2", "Harbour Hall",
                    "<p>Calm motion, and when to sync the screen.</p>"),
            session(2003, "Monday", "2012-04-16", 10, "SQL on the Device", "1,2", "Lab B",
                    "<p>Local databases done right.</p>"),
            session(0, "Monday", "2012-04-16", 11, "Lunch on the Terrace", "", "Terrace", "<p>Soup.</p>",
                    "FALSE"),
            session(2004, "Tuesday", "2012-04-17", 9, "NEAR Misses: Quoted \"Titles\"", "2", "Room 204",
                    "<p>Edge cases.</p>")};
}

QJsonArray speakers() {
    const auto speaker = [](int id, const char* first, const char* last) {
        return QJsonObject{{"speaker_id", id},
                           {"speaker_firstname", first},
                           {"speaker_lastname", last},
                           {"speaker_photo", "-"},
                           {"speaker_bio", "<p>Bio.</p>"}};
    };
    return {speaker(1, "Jörg", "Müller"), speaker(2, "Ana", "Lima"), speaker(3, "Syd", "Barrow")};
}

// From the main menu to the search, through the Menu key and the sheet's entry.
const QString kOpenSearch = QStringLiteral("key menu\nadvance 400\nact Search Press\n");

struct Run {
    FixturePackage package{speakers(), programme()};
    QTemporaryDir storage;

    AppResult run(const QString& script, const QStringList& extra = {}, const QString& network = "none") {
        AppOptions options(storage.path(), package.path());
        options.network = network;
        options.extra = extra;
        return runApp(options, "settle\n" + script + "quit\n");
    }
};

QStringList results(const QJsonObject& state) {
    QStringList out;
    for (const auto& v : state.value("search").toObject().value("results").toArray())
        out << v.toObject().value("kind").toString() + ':' +
                   QString::number(v.toObject().value("id").toInt());
    return out;
}

bool shown(const QJsonObject& dump, const char* name) {
    return element(dump, name).value("visible").toBool();
}

} // namespace

class SearchTest : public QObject {
    Q_OBJECT

private slots:
    void queriesFindWhatTheyShould_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        const QStringList muller{"session:2001", "session:2003", "speaker:1"};
        QTest::newRow("a name without its accent") << "muller" << muller;
        QTest::newRow("with its accent, in capitals") << "MÜLL" << muller;
        QTest::newRow("a prefix of a title and of a description")
            << "syn" << QStringList{"session:2001", "session:2002"};
        QTest::newRow("two words, both needed") << "sync offline" << QStringList{"session:2001"};
        QTest::newRow("words in any order") << "offline sync" << QStringList{"session:2001"};
        QTest::newRow("a room") << "harbour" << QStringList{"session:2002"};
        QTest::newRow("a track") << "development"
                                 << QStringList{"session:2001", "session:2002", "session:2003", "session:0",
                                                "session:2004"};
        QTest::newRow("a word of a description's HTML") << "resolution" << QStringList{"session:2001"};
        QTest::newRow("a lunch") << "terrace" << QStringList{"session:0"};
        QTest::newRow("a speaker without sessions") << "barrow" << QStringList{"speaker:3"};
        QTest::newRow("a speaker's sessions by day, then the speaker")
            << "lima" << QStringList{"session:2002", "session:2003", "session:2004", "speaker:2"};
        QTest::newRow("no match") << "zebra" << QStringList();
        QTest::newRow("one letter") << "s" << QStringList();
        // What the index would read as its own syntax is taken as words.
        QTest::newRow("a quote") << "\"" << QStringList();
        QTest::newRow("a quoted word") << "\"titles\"" << QStringList{"session:2004"};
        QTest::newRow("a star") << "sql*" << QStringList{"session:2003"};
        QTest::newRow("NEAR(") << "NEAR(" << QStringList{"session:2004"};
        QTest::newRow("a minus") << "-sql" << QStringList{"session:2003"};
        QTest::newRow("a column's name") << "title:sql" << QStringList();
        QTest::newRow("AND OR NOT") << "sql AND OR NOT" << QStringList();
    }
    void queriesFindWhatTheyShould() {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        Run r;
        const AppResult result = r.run(kOpenSearch + "type " + typed + "\nsettle\nstate\ndump\n");
        QCOMPARE(result.exitCode, 0);
        const QJsonObject state = result.states().first();
        QCOMPARE(state.value("search").toObject().value("query").toString(), typed);
        QCOMPARE(results(state), found);
        const QJsonObject dump = result.dumps().first();
        const bool tooShort = typed.trimmed().size() < 2;
        QCOMPARE(shown(dump, "searchHint_txt"), tooShort);
        QCOMPARE(shown(dump, "searchEmpty_txt"), !tooShort && found.isEmpty());
        if (!tooShort && found.isEmpty())
            QCOMPARE(element(dump, "searchEmpty_txt").value("text").toString(),
                     QString("No sessions or speakers match \u201C%1\u201D").arg(typed));
        QVERIFY2(!result.errors.contains("search"), qPrintable(result.errors));
    }

    // Sessions stand under the heading of their day, then the speakers under theirs, each row as
    // its list draws it.
    void resultsStandUnderTheirHeadings() {
        Run r;
        const AppResult result = r.run(kOpenSearch + "type lima\nsettle\ndump\n");
        QStringList rows;
        for (const auto& v : result.dumps().first().value("elements").toArray()) {
            const QJsonObject e = v.toObject();
            const QString path = e.value("path").toString();
            if (path.startsWith("searchList_mc/") && path.count('/') == 2 &&
                (e.value("name") == "heading_txt" || e.value("name") == "sessionName_txt" ||
                 e.value("name") == "speakerName_txt"))
                rows << e.value("text").toString();
        }
        QCOMPARE(rows, QStringList({"Monday, April 16", "Designing Quiet Interfaces", "SQL on the Device",
                                    "Tuesday, April 17", "NEAR Misses: Quoted \"Titles\"", "Speakers",
                                    "Ana Lima"}));
    }

    // A session and a speaker opened from the results come back to the same query, results and
    // scroll position; Back from the search returns to the screen the sheet was opened over.
    void backFromAResultKeepsTheSearch_data() {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("opened");
        // "development": four sessions under three headings; the last (Tuesday's) row, then
        // scrolled.
        QTest::newRow("a session") << "tap 240 270\n"
                                   << "sessionDetails";
        QTest::newRow("a speaker, by a screen reader") << "act Ana Lima Press\n"
                                                       << "speakerDetails";
    }
    void backFromAResultKeepsTheSearch() {
        QFETCH(QString, open);
        QFETCH(QString, opened);
        Run r;
        const AppResult result = r.run(
            "tap 125 225\n" + kOpenSearch + "type lima\nsettle\ndrag 240 700 240 650 200 5\nadvance 3000\n" +
            "dump\nstate\n" + open + "state\nkey back\ndump\nstate\nkey back\nstate\n");
        QCOMPARE(result.exitCode, 0);
        const QJsonObject before = result.states().at(0);
        QCOMPARE(result.states().at(1).value("screenID").toString(), opened);
        // Off its screen, the search is null.
        QVERIFY(result.states().at(1).value("search").isNull());
        const QJsonObject after = result.states().at(2);
        QCOMPARE(after.value("screenID").toString(), QString("search"));
        QCOMPARE(after.value("search"), before.value("search"));
        QCOMPARE(element(result.dumps().at(1), "searchList_mc").value("y").toDouble(),
                 element(result.dumps().at(0), "searchList_mc").value("y").toDouble());
        QCOMPARE(element(result.dumps().at(1), "field").value("text").toString(), QString("lima"));
        QCOMPARE(result.states().at(3).value("screenID").toString(), QString("schedule"));
    }

    // The last five searches, newest first, stay under the empty field from one start to the
    // next; a tap on one searches for it again.
    void theLastSearchesAreOfferedAcrossStarts() {
        Run r;
        QString script;
        // Six searches, each left by Back with what it found; "SQL" again moves up.
        for (const char* query : {"sql", "lima", "muller", "harbour", "terrace", "SQL", "syn"})
            script += kOpenSearch + "type " + query + "\nsettle\nkey back\n";
        // One found nothing, and is not kept.
        script += kOpenSearch + "type zebra\nsettle\nkey back\n";
        QCOMPARE(r.run(script).exitCode, 0);
        const AppResult next = r.run(kOpenSearch + "dump\ntap 240 369\nsettle\nstate\n");
        const QJsonObject dump = next.dumps().first();
        QVERIFY(shown(dump, "recentSearches_mc"));
        QStringList offered;
        for (int i = 0; i < 6; ++i) {
            const QJsonObject text =
                element(dump, QString("recentSearches_mc/recentList_mc/recent%1/recentSearch_txt").arg(i));
            if (!text.isEmpty())
                offered << text.value("text").toString();
        }
        QCOMPARE(offered, QStringList({"syn", "SQL", "terrace", "harbour", "muller"}));
        // The second row, tapped.
        QCOMPARE(next.states().first().value("search").toObject().value("query").toString(), QString("SQL"));
        QCOMPARE(results(next.states().first()), QStringList{"session:2003"});
    }

    // An update that changes a title: the search finds the session by its new words, not its old.
    void findsATitleAnUpdateChanged() {
        Run r;
        // A first start builds the index.
        QCOMPARE(r.run(kOpenSearch + "type sql\nsettle\n").exitCode, 0);
        DataServer data;
        data.serve("timecheck.xml", "<timecheck><timestamp>2012-04-14 18:00:00</timestamp></timecheck>");
        data.serve("updates.xml", "<updates><session><action>update</action><sessionID>2003</sessionID>"
                                  "<time>10:00 AM to 10:45 AM</time><day>Monday</day><timestamp>2012-04-16 "
                                  "10:00:00</timestamp><title>Storage Close to Hand</title><speakerID>1"
                                  "</speakerID><trackName>Development</trackName><room>Lab B</room></session>"
                                  "</updates>");
        QFile settings(r.storage.filePath("settings.ini"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(
            QString("[update]\nbaseUrl=http://127.0.0.1:%1%2\n").arg(data.port()).arg(kBase).toUtf8());
        settings.close();
        const AppResult result = r.run(
            kOpenSearch + "type storage\nsettle\nstate\n" + "key backspace\nkey backspace\nkey backspace\n" +
                "key backspace\nkey backspace\nkey backspace\nkey backspace\ntype sql on\nsettle\nstate\n",
            {"--settings", settings.fileName()}, "WIFI:up");
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(results(result.states().at(0)), QStringList{"session:2003"});
        QCOMPARE(results(result.states().at(1)), QStringList());
    }
};

QTEST_GUILESS_MAIN(SearchTest)
#include "test_app_search.moc"
