// quillon-admin diff, run as the real program: its update file, applied through the app's own
// updater from the stand-in data server once and then again, takes the old programme's
// databases to the new one's, row for row, with the stars where the sessions stay; the least
// set of actions for a small pair; the warnings for what a file cannot carry; its bad input.
// And the organisers' whole way from their conference system to the phones: a schedule file
// imported, its diff against the bundled programme, and the phones' updater.
#include "AdminRun.h"
#include "DataUpdater.h"
#include "Device.h"
#include "Files.h"
#include "FixturePackage.h"
#include "ProgrammeGenerator.h"
#include "ProgrammeWriter.h"
#include "ServerProcess.h"
#include "XmlTree.h"
#include "sql/SqlConnection.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <sqlite3.h>

namespace {

// Seeds run from 1 to this number and the seed modulo 4 chooses what becomes of the breaks, so
// with 30 pairs each of the four cases comes up at least seven times.
constexpr int kPairs = 30;

// Every row of a table, each value with its storage class, in a fixed order. The update file
// cannot write NULL: the updater writes the empty text for a missing text, and the app reads
// NULL and the empty text alike, so NULL counts as the empty text here.
QStringList tableRows(const QString& file, const QString& select) {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    QStringList rows;
    // Read-only mode makes a missing file an error instead of creating an empty database. If the
    // opening fails, the statement is not prepared and stays null. The problem becomes a row of
    // its own, so the comparison in the calling test fails and shows the message.
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, select.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        rows << QStringLiteral("cannot read %1: %2").arg(file, QString::fromUtf8(sqlite3_errmsg(db)));
    }
    while (stmt != nullptr && sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList values;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            // The storage class has to be asked for before the text: sqlite3_column_text may
            // convert the value, after which the type is no longer defined.
            const int type = sqlite3_column_type(stmt, c);
            const QString text =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
            // NULL arrives as a null pointer, which fromUtf8 turns into an empty string, so it and
            // the empty text both give "text:". Numbers keep their class: the integer 500 becomes
            // "1:500" and the floating-point 500 becomes "2:500.0", so a column written with the
            // wrong type shows up as a difference.
            values << (type == SQLITE_NULL || type == SQLITE_TEXT
                           ? "text:" + text
                           : QStringLiteral("%1:%2").arg(type).arg(text));
        }
        rows << values.join(QLatin1Char('|'));
    }
    // Finalizing comes first, because a connection with an unfinished statement refuses to close.
    // A null statement is harmless here.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // The queries have no ORDER BY, and an updated database may hold its rows in another order
    // than one built afresh. Sorting removes that difference but keeps duplicates, so a break
    // inserted twice still counts as two rows.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The column favorite is left out on purpose: it belongs to the phone's user and no programme
// holds it, so kStarred checks it apart. importedProgrammeReachesThePhones cuts "displayOrder, "
// out of this text, comma and blank included. If the list is reworded so that this piece no longer
// occurs, the cut does nothing and the order of the breaks is compared again.
const QString kSessionRows = QStringLiteral(
    "SELECT sessionID, time, day, timestamp, title, speaker, speakerID, speakerCount, details, room, "
    "trackName, displayOrder, hasChild, externalURL, endPos FROM sessions");
// Takes in the company and title too. That suits generated pairs, which never change these two for
// a speaker who stays; the imported programme needs a narrower list.
const QString kSpeakerRows = QStringLiteral("SELECT * FROM speakers");
// Through tableRows each starred session reads like "1:1002", the class of an integer and then the
// id. The tests build their expected lists in that form.
const QString kStarred = QStringLiteral("SELECT sessionID FROM sessions WHERE favorite = 1");

// Texts that put the file's writing and the updater's reading to the test.
const QStringList kAwkwardTexts = {
    QStringLiteral("<p>Tom &amp; Jerry's \"quoted\" <b>bold</b> &lt;tag&gt;</p>"),
    QStringLiteral("line one\r\nline two\rthree\\rfour"),
    QStringLiteral("  blanks around  "),
    QStringLiteral("Zoë, Łukasz and 日本 ✓"),
    QStringLiteral("]]> and <![CDATA[ not a section"),
    QString(),
};

// The list must not be empty. The bound is exclusive, so a list of six gives the indexes 0 to 5.
QString pick(QRandomGenerator& random, const QStringList& from) {
    return from.at(static_cast<qsizetype>(random.bounded(static_cast<quint32>(from.size()))));
}

// The breaks: rows that share the sessionID 0, as the bundled programme has them.
QJsonObject breakRow(int slot, const QString& title) {
    // The slot moves only the timestamp: slots 0, 1 and 2 give 12:10, 12:11 and 12:12. Rows with
    // the same title and different slots therefore share their key but are not equal, while rows
    // with the same slot and title are equal in every column.
    return QJsonObject{{"sessionID", 0},
                       {"day", "Monday"},
                       {"time", "12:30 PM to 1:30 PM"},
                       {"timestamp", QStringLiteral("2012-04-16 12:%1:00").arg(10 + slot)},
                       {"title", title},
                       {"speakerID", ""},
                       {"trackName", "General"},
                       {"room", "Foyer"},
                       {"displayOrder", 0},
                       {"hasChild", "FALSE"},
                       {"details", ""},
                       {"externalURL", "-"},
                       {"endPos", 500}};
}

// The old programme and the new one, as arrays of JSON rows that writeSource can put into two
// folders for the diff.
struct Pair {
    Programme before;
    Programme after;
};

// A generated programme and a changed copy of it: sessions removed, added and changed in any
// carried column, speakers renamed, re-photographed, added and removed, and the breaks kept,
// removed, all changed alike, or made one.
Pair generatedPair(quint32 seed) {
    // Every choice below comes from this one generator, so a seed gives the same pair on each run
    // and a failing pair can be repeated. The order of the draws is part of that: one draw more or
    // less changes everything chosen after it.
    QRandomGenerator random(seed);
    // The size passed on lies between 8 and 39. The three breaks are appended after the generated
    // sessions, which leaves a generated one at index 0 for the added sessions to copy.
    Programme before = generateProgramme(8 + static_cast<int>(random.bounded(32u)), seed);
    for (int b = 0; b < 3; ++b)
        before.sessions.append(breakRow(b, QStringLiteral("Lunch")));
    // The new programme starts with the old speakers and no sessions. Its speakers are replaced at
    // the end, once it is known whom the new sessions name.
    Programme after{before.speakers, {}};

    QSet<int> named;
    // Added sessions count up from here, so no two of them share an id.
    int nextId = 5000;
    for (const auto& v : before.sessions) {
        QJsonObject s = v.toObject();
        // Rows with the shared key are not changed one by one. The switch on the seed below
        // decides about all the breaks together.
        if (s.value("sessionID").toInt() == 0)
            continue;
        // One draw from 0 to 99 settles the session's fate: below 15 it is dropped, 15 to 44
        // changes text columns, 45 to 54 changes the speaker and the numbers, and from 55 on it is
        // copied as it is. A roll of 20, for instance, changes texts.
        const quint32 roll = random.bounded(100u);
        if (roll < 15)
            continue; // removed
        if (roll < 45) {
            const char* const columns[] = {"title",     "time", "room",     "details",    "trackName",
                                           "timestamp", "day",  "hasChild", "externalURL"};
            // One to three changes, which may hit the same column twice. The "x" at the end keeps
            // the value from being empty when the empty text is picked. The bound 9 must match the
            // length of the list of columns.
            for (int changes = 1 + static_cast<int>(random.bounded(3u)); changes > 0; --changes)
                s.insert(QLatin1String(columns[random.bounded(9u)]), pick(random, kAwkwardTexts) + "x");
        } else if (roll < 55) {
            // The id is drawn from 1 to the number of speakers, both included.
            s.insert("speakerID",
                     QString::number(1 + random.bounded(static_cast<quint32>(before.speakers.size()))));
            s.insert("displayOrder", static_cast<int>(random.bounded(200u)));
            // Gives 0 to 499.5 in steps of a half, so fractions such as 3.5 must come through the
            // update file and the updater unchanged.
            s.insert("endPos", 0.5 * random.bounded(1000u));
        }
        after.sessions.append(s);
    }
    // Up to four new sessions, each a copy of the first old one under a new id. That one may
    // itself have been dropped above, but its speakers are then still named by the copy. Unlike
    // the changed columns, the details may be empty here.
    for (int added = static_cast<int>(random.bounded(5u)); added > 0; --added) {
        QJsonObject s = before.sessions.at(0).toObject();
        s.insert("sessionID", nextId++);
        s.insert("title", pick(random, kAwkwardTexts) + "new");
        s.insert("details", pick(random, kAwkwardTexts));
        after.sessions.append(s);
    }
    // Rows that share the key 0 cannot be told apart by it, so the pairs keep to cases in which
    // they are all treated alike or become a single row. A mixed change belongs to the warnings
    // test.
    switch (seed % 4) {
    case 0: // kept
        for (int b = 0; b < 3; ++b)
            after.sessions.append(breakRow(b, QStringLiteral("Lunch")));
        break;
    case 1: // removed
        break;
    case 2: // all changed alike
        // Slot 0 for all three, so the new rows are equal in every column, the timestamp included.
        for (int b = 0; b < 3; ++b)
            after.sessions.append(breakRow(0, QStringLiteral("Lunch on the Terrace")));
        break;
    default: // made one
        after.sessions.append(breakRow(1, QStringLiteral("One long lunch")));
        break;
    }

    // Runs after the sessions have been added and the breaks settled, so that it sees every
    // session of the new programme. A list such as "3,7" gives the ids 3 and 7; the empty list of
    // a break gives none.
    for (const auto& v : after.sessions) {
        for (const QString& id : v.toObject().value("speakerID").toString().split(',', Qt::SkipEmptyParts))
            named.insert(id.toInt());
    }
    QJsonArray speakers;
    for (const auto& v : before.speakers) {
        QJsonObject s = v.toObject();
        // The roll is drawn for each speaker, named or not. An unnamed one goes at 0 to 39; anyone
        // who stays is changed at 80 to 99. A named speaker with a roll of 10 simply stays, so no
        // session is left pointing at a speaker removed here.
        const quint32 roll = random.bounded(100u);
        if (!named.contains(s.value("speaker_id").toInt()) && roll < 40)
            continue; // removed, as no session names them any more
        if (roll >= 80) {
            const char* const columns[] = {"speaker_firstname", "speaker_lastname", "speaker_photo",
                                           "speaker_bio"};
            // Only the four columns that an update file can carry are changed. A change of company
            // or title would bring a warning, and roundTrip accepts none.
            s.insert(QLatin1String(columns[random.bounded(4u)]), pick(random, kAwkwardTexts) + "y");
        }
        speakers.append(s);
    }
    // New speakers come without a company or title, which no update file can carry.
    for (int added = static_cast<int>(random.bounded(3u)); added > 0; --added)
        speakers.append(QJsonObject{{"speaker_id", 900 + added},
                                    {"speaker_firstname", "New"},
                                    {"speaker_lastname", pick(random, kAwkwardTexts)},
                                    {"speaker_photo", "-"},
                                    {"speaker_bio", "<p>Joined late.</p>"}});
    after.speakers = speakers;
    return {before, after};
}

// One start of the app's updater on the databases in `folder`, fed by the data server; true
// when it reached its end.
bool applyUpdate(const QString& folder, quint16 port) {
    platform::Settings settings;
    // Both app folders are the phone's folder. The device is declared before the connections that
    // use its activity, and the updater after both, so they are taken down in the opposite order.
    platform::Device device(
        {{480, 800}, platform::AppFolders(folder, folder), settings, QStringLiteral("WIFI:up"), {}, false});
    platform::SqlConnection sessions(device.activity());
    platform::SqlConnection speakers(device.activity());
    QEventLoop loop;
    // One limit of 30 seconds covers both waits below. When it runs out the loop ends without
    // `opened` at 2 or without `done` set, and the caller gets false instead of a test that hangs.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    int opened = 0;
    // The databases may open in either order; the second signal ends the wait. The handlers are
    // connected before openAsync is called, so no signal can be missed.
    for (platform::SqlConnection* c : {&sessions, &speakers})
        QObject::connect(c, &platform::SqlConnection::opened, &loop, [&] {
            if (++opened == 2)
                loop.quit();
        });
    sessions.openAsync(folder + "/sessions.db");
    speakers.openAsync(folder + "/speakers.db");
    loop.exec();
    if (opened != 2)
        return false;
    bool done = false;
    // The last of the three callbacks marks the end. Without the flag it sets, a loop ended by the
    // timer would look the same as one ended by the updater.
    DataUpdater updater(device.services(), sessions, speakers,
                        {[] { return true; }, [](const QString&) {},
                         [&] {
                             done = true;
                             loop.quit();
                         }});
    updater.checkForUpdates(QStringLiteral("http://127.0.0.1:%1/clients/mobile/quillon/2012/").arg(port),
                            std::nullopt);
    loop.exec();
    return done;
}

// The actions of a written update file, as "session update 1001" lines in file order.
QStringList actionsOf(const QString& file) {
    // A file that cannot be opened or parsed comes back as a single line saying so, and the
    // comparison of the lists then prints the reason.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("no file")};
    const std::optional<XmlElement> root = parseXml(f.readAll());
    if (!root)
        return {QStringLiteral("not XML")};
    // The id is read from sessionID for a session and from speaker_id for anything else, so one
    // list shows both kinds and the order between them.
    QStringList actions;
    for (const auto& child : root->children)
        actions << QStringLiteral("%1 %2 %3")
                       .arg(child->name, child->childValue("action"),
                            child->childValue(child->name == QLatin1String("session") ? "sessionID"
                                                                                      : "speaker_id"));
    return actions;
}

// The bundled programme's schedule as an organiser edits it in their conference system: a title
// changed, a session moved to another room, one dropped, one added with a new person.
QByteArray editedSchedule(const QByteArray& exported) {
    // Qt's JSON values are copies, so changing an inner object leaves the outer one as it was.
    // Each level is taken out, edited and put back from the inside out: hall, rooms, day, days,
    // conference, schedule, root. If one of these inserts is left out, the edits below it are lost
    // without an error.
    QJsonObject root = QJsonDocument::fromJson(exported).object();
    QJsonObject schedule = root.value("schedule").toObject();
    QJsonObject conference = schedule.value("conference").toObject();
    QJsonArray days = conference.value("days").toArray();
    QJsonObject sunday = days.at(0).toObject();
    QJsonObject rooms = sunday.value("rooms").toObject();
    QJsonArray hall = rooms.value("Harbour Hall").toArray();
    QJsonObject opening = hall.at(0).toObject();
    opening.insert("title", "Opening Keynote: The Phone Is Still the Computer");
    hall.replace(0, opening);
    rooms.insert("Harbour Hall", hall);
    QJsonArray room204 = rooms.value("Room 204").toArray();
    // takeAt removes the session from Room 204 and hands it over, so it ends up in the Annex
    // alone. Its own "room" field is changed as well, to agree with the list it now stands in.
    QJsonObject moved = room204.takeAt(0).toObject();
    moved.insert("room", "Annex");
    // Copied after the room was changed, so the new session is in the Annex too. It needs its own
    // id and guid, or it would pass for the moved one, and its date and start must name the same
    // hour.
    QJsonObject added = moved;
    added.insert("id", 2001);
    added.insert("guid", "3f1c2b4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d");
    added.insert("title", "A Session Added Late");
    added.insert("date", "2012-04-15T16:00:00+02:00");
    added.insert("start", "16:00");
    added.insert("persons", QJsonArray{QJsonObject{{"id", 99}, {"public_name", "Late Comer"}}});
    rooms.insert("Room 204", room204);
    rooms.insert("Annex", QJsonArray{moved, added});
    QJsonArray room206 = rooms.value("Room 206").toArray();
    room206.removeAt(0);
    rooms.insert("Room 206", room206);
    // All the room lists must be back in `rooms` by now, since this stores a copy of it in the
    // day.
    sunday.insert("rooms", rooms);
    days.replace(0, sunday);
    conference.insert("days", days);
    schedule.insert("conference", conference);
    root.insert("schedule", schedule);
    return QJsonDocument(root).toJson();
}

// Everything but the id, the title and the speakers is fixed, so two rows with the same id differ
// only in what a test sets. displayOrder follows the id; a test that needs another order inserts
// it afterwards.
QJsonObject session(int id, const QString& title, const QString& speakers = QStringLiteral("1")) {
    return QJsonObject{{"sessionID", id},
                       {"day", "Sunday"},
                       {"time", "9:00 AM to 10:00 AM"},
                       {"timestamp", "2012-04-15 09:00:00"},
                       {"title", title},
                       {"speakerID", speakers},
                       {"trackName", "Mobile"},
                       {"room", "Room 204"},
                       {"displayOrder", id},
                       {"hasChild", "TRUE"},
                       {"details", "<p>About it.</p>"},
                       {"externalURL", "-"},
                       {"endPos", 500}};
}

// The first name is fixed too, which is why the expected warnings read "speaker 1 (Ada One)".
// Company and title are filled in by default, so a new speaker made here brings a warning about
// what the file cannot carry.
QJsonObject speaker(int id, const QString& last, const QString& company = QStringLiteral("Tidewater Labs")) {
    return QJsonObject{{"speaker_id", id},
                       {"speaker_firstname", "Ada"},
                       {"speaker_lastname", last},
                       {"speaker_company", company},
                       {"speaker_title", "Engineer"},
                       {"speaker_photo", "-"},
                       {"speaker_bio", "<p>Bio.</p>"}};
}

} // namespace

// The tests share one temporary folder and one server, and each works in a subfolder of its own.
// The exception is the served folder: roundTrip and importedProgrammeReachesThePhones write their
// update file there, each row over the one before, so a row has to run its diff before it starts
// the updater.
class TestAdminDiff : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // The folder is made before the server is started on it. A failure in this method makes Qt
        // Test skip all the other tests, and the server's log is shown if it has no port.
        QVERIFY(QDir().mkpath(served()));
        m_server = std::make_unique<ServerProcess>(QStringList{"--data-dir", served()});
        QVERIFY2(m_server->port() != 0, m_server->log().constData());
    }

    void roundTrip_data() {
        // The seed is the only column, as generatedPair works out everything else from it.
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 1; seed <= kPairs; ++seed)
            QTest::addRow("pair %u", seed) << seed;
    }

    // OLD's databases, some sessions starred, the file applied once and then again: each time
    // they hold NEW's rows, and the stars of the sessions that stayed.
    void roundTrip() {
        QFETCH(quint32, seed);
        const Pair pair = generatedPair(seed);
        const QString root = m_dir.filePath(QStringLiteral("pair%1").arg(seed));
        // The phone's databases are built from the same old folder that the diff reads, and the
        // expected ones from the new folder by the same writer. What is left to differ is the work
        // of the diff and the updater.
        QVERIFY(writeSource(root + "/old", pair.before.speakers, pair.before.sessions));
        QVERIFY(writeSource(root + "/new", pair.after.speakers, pair.after.sessions));
        const auto before = readProgramme(root + "/old");
        const auto after = readProgramme(root + "/new");
        QVERIFY2(before && after, qPrintable(before.problem() + after.problem()));
        QVERIFY(QDir().mkpath(root + "/phone") && QDir().mkpath(root + "/expected"));
        QVERIFY(writeProgramme(before.value(), root + "/phone"));
        QVERIFY(writeProgramme(after.value(), root + "/expected"));

        QSet<int> kept;
        for (const auto& v : pair.after.sessions)
            kept.insert(v.toObject().value("sessionID").toInt());
        QStringList starred;
        for (const auto& v : pair.before.sessions) {
            const int id = v.toObject().value("sessionID").toInt();
            // Every third id is starred, for example 1002, which is 3 times 334. The breaks are
            // passed over, since an UPDATE for the key 0 would star all of them at once.
            if (id != 0 && id % 3 == 0) {
                QCOMPARE(
                    execSql(root + "/phone/sessions.db",
                            QStringLiteral("UPDATE sessions SET favorite = 1 WHERE sessionID = %1").arg(id)),
                    QString());
                // Only sessions that are also in the new programme keep a star; one that was
                // removed takes its star with it. The "1:" matches what tableRows writes for an
                // integer.
                if (kept.contains(id))
                    starred << "1:" + QString::number(id);
            }
        }
        // Sorted as text, as tableRows does, or equal lists could compare as different.
        std::sort(starred.begin(), starred.end());

        const AdminRun diff = runAdmin({"diff", root + "/old", root + "/new", "--out", served()});
        QCOMPARE(diff.exitCode, 0);
        // Generated pairs hold nothing that an update file cannot carry, so a single warning
        // already fails the pair.
        QVERIFY2(diff.err.isEmpty(), diff.err.constData());
        const QStringList expectedSessions = tableRows(root + "/expected/sessions.db", kSessionRows);
        const QStringList expectedSpeakers = tableRows(root + "/expected/speakers.db", kSpeakerRows);
        // The second pass must leave the rows and stars as they were. An added session inserted
        // again would appear as one row too many, because tableRows keeps duplicates.
        for (int start = 1; start <= 2; ++start) {
            QVERIFY2(applyUpdate(root + "/phone", m_server->port()), "the updater did not finish");
            QCOMPARE(tableRows(root + "/phone/sessions.db", kSessionRows), expectedSessions);
            QCOMPARE(tableRows(root + "/phone/speakers.db", kSpeakerRows), expectedSpeakers);
            QCOMPARE(tableRows(root + "/phone/sessions.db", kStarred), starred);
        }
    }

    void importedProgrammeReachesThePhones_data() {
        QTest::addColumn<QString>("schedule");
        // QUILLON_SOURCE must name the source tree, whose bundled programme is exported here and
        // then edited. The other schedule comes from the fixtures folder, whose path is a string
        // built into the test.
        const QString bundled = qEnvironmentVariable("QUILLON_SOURCE") + "/assets/data";
        const QString exported = m_dir.filePath("bundled-schedule.json");
        QCOMPARE(runAdmin({"export", bundled, "--out", exported, "--json"}).exitCode, 0);
        const QString edited = m_dir.filePath("edited-schedule.json");
        QVERIFY(writeFile(edited, editedSchedule(readFile(exported))));
        QTest::newRow("the bundled programme, edited") << edited;
        QTest::newRow("a frab file") << QStringLiteral(QUILLON_ADMIN_FIXTURES "/frab-basic.xml");
    }

    // The schedule imported, its diff against the bundled programme served, and phones that start
    // from the bundled databases (some sessions starred) brought by their updater, once and again,
    // to the databases that the imported programme builds into, with the stars that stay.
    void importedProgrammeReachesThePhones() {
        QFETCH(QString, schedule);
        const QString bundled = qEnvironmentVariable("QUILLON_SOURCE") + "/assets/data";
        const QString root = m_dir.filePath(QStringLiteral("imported-%1").arg(QTest::currentDataTag()));
        const AdminRun imported = runAdmin({"import", schedule, "--out", root + "/imported"});
        QVERIFY2(imported.exitCode == 0, imported.err.constData());
        const AdminRun diff = runAdmin({"diff", bundled, root + "/imported", "--out", served()});
        // Warnings about companies and titles are accepted, as imported speakers may differ in
        // them. A warning about a shared key is not, because the breaks would then not reach the
        // expected rows.
        QVERIFY2(diff.exitCode == 0 && !diff.err.contains("share the key"), diff.err.constData());

        const auto before = readProgramme(bundled);
        const auto after = readProgramme(root + "/imported");
        QVERIFY2(before && after, qPrintable(before.problem() + after.problem()));
        QVERIFY(QDir().mkpath(root + "/phone") && QDir().mkpath(root + "/expected"));
        QVERIFY(writeProgramme(before.value(), root + "/phone"));
        QVERIFY(writeProgramme(after.value(), root + "/expected"));
        // The three are starred without asking whether the imported programme has them. The loop
        // below expects a star only for those it does have.
        for (const int id : {1001, 1002, 1003})
            QCOMPARE(execSql(root + "/phone/sessions.db",
                             QStringLiteral("UPDATE sessions SET favorite = 1 WHERE sessionID = %1").arg(id)),
                     QString());
        QStringList starred;
        for (const auto& v : after->sessions) {
            const int id = v.toObject().value("sessionID").toInt();
            if (id == 1001 || id == 1002 || id == 1003)
                starred << "1:" + QString::number(id);
        }
        std::sort(starred.begin(), starred.end());

        // What an update file cannot carry: the speakers' companies and titles, and the order of the
        // breaks, which share one key (and which the app does not read).
        const QString sessionRows = QString(kSessionRows).replace(QLatin1String("displayOrder, "), QString());
        // Leaves out speaker_company and speaker_title by naming the other columns. The same list
        // is used on both sides, so a speaker's remaining columns must still agree.
        const QString speakerRows = QStringLiteral("SELECT speaker_id, speaker_firstname, speaker_lastname, "
                                                   "speaker_photo, speaker_bio FROM speakers");
        const QStringList expectedSessions = tableRows(root + "/expected/sessions.db", sessionRows);
        const QStringList expectedSpeakers = tableRows(root + "/expected/speakers.db", speakerRows);
        for (int start = 1; start <= 2; ++start) {
            QVERIFY2(applyUpdate(root + "/phone", m_server->port()), "the updater did not finish");
            QCOMPARE(tableRows(root + "/phone/sessions.db", sessionRows), expectedSessions);
            QCOMPARE(tableRows(root + "/phone/speakers.db", speakerRows), expectedSpeakers);
            QCOMPARE(tableRows(root + "/phone/sessions.db", kStarred), starred);
        }
    }

    // A small pair by hand: one action for each change, none for what stayed.
    void leastActions() {
        const QString root = m_dir.filePath("least");
        QVERIFY(writeSource(root + "/old", {speaker(1, "One"), speaker(2, "Two"), speaker(3, "Three")},
                            {session(1001, "Stays"), session(1002, "Changes"), session(1003, "Goes")}));
        QVERIFY(
            writeSource(root + "/new", {speaker(1, "One"), speaker(2, "Renamed"), speaker(4, "Four", "")},
                        {session(1001, "Stays"), session(1002, "Changed"), session(1004, "Comes", "1,4")}));
        const AdminRun diff = runAdmin({"diff", root + "/old", root + "/new", "--out", root + "/out"});
        QCOMPARE(diff.exitCode, 0);
        // Sessions come before speakers, and within each kind the updates come first, then the
        // deletions, then the additions. Session 1001 and speaker 1 are equal on both sides and
        // must not appear.
        QCOMPARE(actionsOf(root + "/out/updates.xml"),
                 QStringList({"session update 1002", "session delete 1003", "session add 1004",
                              "speakerData update 2", "speakerData delete 3", "speakerData add 4"}));
        QFile timecheck(root + "/out/timecheck.xml");
        QVERIFY(timecheck.open(QIODevice::ReadOnly));
        const std::optional<XmlElement> time = parseXml(timecheck.readAll());
        if (!time)
            QFAIL("timecheck.xml does not read");
        // The text carries no time zone, so it is read as local time and compared with the local
        // clock. The minute allowed either way leaves room for a slow run.
        const QDateTime stamp = QDateTime::fromString(time->childValue("timestamp"), "yyyy-MM-dd HH:mm:ss");
        QVERIFY(qAbs(stamp.secsTo(QDateTime::currentDateTime())) < 60);
    }

    // Breaks, which share one key, whose order alone moved on (as it does for every row after a
    // session added or removed) need no action and no warning: the app does not read the order.
    void sharedRowsWhoseOrderMoved() {
        const QString root = m_dir.filePath("order-moved");
        QJsonObject lunch = session(0, "Lunch", "");
        QJsonObject tea = session(0, "Tea", "");
        // Takes the row by value, so `lunch` and `tea` stay as they are and can be placed once for
        // each programme.
        const auto placed = [](QJsonObject s, int order) {
            s.insert("displayOrder", order);
            return s;
        };
        QVERIFY(writeSource(root + "/old", {speaker(1, "One")},
                            {session(1001, "A"), placed(lunch, 2), placed(tea, 3)}));
        // The new session 1002 pushes Lunch from 2 to 3 and Tea from 3 to 4. Nothing else about
        // the two rows differs, so the only action must be the one for 1002.
        QVERIFY(writeSource(root + "/new", {speaker(1, "One")},
                            {session(1001, "A"), session(1002, "B"), placed(lunch, 3), placed(tea, 4)}));
        const AdminRun diff = runAdmin({"diff", root + "/old", root + "/new", "--out", root + "/out"});
        QCOMPARE(diff.exitCode, 0);
        QVERIFY2(diff.err.isEmpty(), diff.err.constData());
        QCOMPARE(actionsOf(root + "/out/updates.xml"), QStringList({"session add 1002"}));
    }

    // What an update file cannot carry is one warning line each; the file is written all the same.
    void warnings_data() {
        QTest::addColumn<QJsonArray>("oldSessions");
        QTest::addColumn<QJsonArray>("newSessions");
        QTest::addColumn<QJsonArray>("newSpeakers");
        QTest::addColumn<QByteArray>("warning");
        // The speaker cases use the same sessions on both sides, so their one warning can only
        // come from the speaker.
        const QJsonArray sessions{session(1001, "A")};
        const QJsonArray speakers{speaker(1, "One")};
        QTest::newRow("a company changed")
            << sessions << sessions << QJsonArray{speaker(1, "One", "Harbour Works")}
            << QByteArray("speaker 1 (Ada One): an update file cannot carry the change "
                          "of company from \"Tidewater Labs\" to \"Harbour Works\"");
        QJsonObject retitled = speaker(1, "One");
        retitled.insert("speaker_title", "Architect");
        QTest::newRow("a title changed") << sessions << sessions << QJsonArray{retitled}
                                         << QByteArray("change of title from \"Engineer\" to \"Architect\"");
        QTest::newRow("a new speaker's company")
            << sessions << sessions << QJsonArray{speaker(1, "One"), speaker(2, "Two")}
            << QByteArray(
                   "speaker 2 (Ada Two) is new: an update file cannot carry its company \"Tidewater Labs\" "
                   "and its title \"Engineer\", which the phones leave empty");
        // In the old programme both rows with the key 0 are Lunch; in the new one they are Lunch
        // and Tea. No one action for the key 0 could leave both rows right, in contrast to the
        // pairs of roundTrip whose breaks all change alike.
        QJsonObject lunch = session(0, "Lunch", "");
        QJsonObject tea = session(0, "Tea", "");
        QTest::newRow("breaks that share a key")
            << QJsonArray{session(1001, "A"), lunch, lunch} << QJsonArray{session(1001, "A"), lunch, tea}
            << speakers << QByteArray("session 0: 2 rows share the key in the new programme (2 in the old)");
    }

    void warnings() {
        QFETCH(QJsonArray, oldSessions);
        QFETCH(QJsonArray, newSessions);
        QFETCH(QJsonArray, newSpeakers);
        QFETCH(QByteArray, warning);
        const QString root = m_dir.filePath(QStringLiteral("warning-%1").arg(QTest::currentDataTag()));
        QVERIFY(writeSource(root + "/old", {speaker(1, "One")}, oldSessions));
        QVERIFY(writeSource(root + "/new", newSpeakers, newSessions));
        const AdminRun diff = runAdmin({"diff", root + "/old", root + "/new", "--out", root + "/out"});
        QCOMPARE(diff.exitCode, 0);
        // One newline in the whole of standard error means one warning. The expected text may be
        // just a part of that line, so a row need not spell out the speaker.
        QVERIFY2(diff.err.startsWith("quillon-admin diff: warning: ") && diff.err.count('\n') == 1 &&
                     diff.err.contains(warning),
                 diff.err.constData());
        QVERIFY(QFile::exists(root + "/out/updates.xml") && QFile::exists(root + "/out/timecheck.xml"));
    }

    void badInput_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("named");
        const QString good = m_dir.filePath("bad/good");
        const QString control = m_dir.filePath("bad/control");
        // The folders are written while the rows are made, so they are there for all of them. Most
        // rows compare `good` with itself, which leaves the arguments as the only thing wrong.
        QVERIFY(writeSource(good, {speaker(1, "One")}, {session(1001, "A")}));
        // The bell character U+0007 is not allowed in XML 1.0, not even as a character reference,
        // so no update file could hold this title.
        QVERIFY(writeSource(control, {speaker(1, "One")}, {session(1001, QStringLiteral("bell \a"))}));
        const QString out = m_dir.filePath("bad/out");
        QTest::newRow("one folder") << QStringList{"diff", good, "--out", out}
                                    << QByteArray("two programme folders");
        QTest::newRow("no --out") << QStringList{"diff", good, good} << QByteArray("--out");
        QTest::newRow("--out without a value")
            << QStringList{"diff", good, good, "--out"} << QByteArray("--out");
        QTest::newRow("an unknown option")
            << QStringList{"diff", good, good, "--out", out, "--fast"} << QByteArray("--fast");
        QTest::newRow("a missing folder") << QStringList{"diff", m_dir.filePath("absent"), good, "--out", out}
                                          << QByteArray("absent/speakers.json");
        QTest::newRow("a control character")
            << QStringList{"diff", good, control, "--out", out}
            << QByteArray("session 1001: its title holds a control character");
        QTest::newRow("an unknown command")
            << QStringList{"merge", good, good} << QByteArray("unknown command 'merge'");
        QTest::newRow("no command") << QStringList{} << QByteArray("Usage: quillon-admin");
    }

    void badInput() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, named);
        const AdminRun run = runAdmin(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(named), run.err.constData());
        // Without arguments the program prints its usage, which may run over several lines; every
        // other case must be told in one line that begins with the program's name.
        if (!arguments.isEmpty())
            QVERIFY2(run.err.startsWith("quillon-admin") && run.err.count('\n') == 1, run.err.constData());
        // The rows that name an output folder all name this one, so an update file written by any
        // of them would also fail the rows that follow.
        QVERIFY(!QFile::exists(m_dir.filePath("bad/out/updates.xml")));
    }

    void help() {
        // Help that was asked for goes to standard output with exit code 0. The same usage after a
        // call without arguments goes to standard error with code 2, as badInput checks.
        for (const QStringList& arguments : {QStringList{"--help"}, QStringList{"diff", "--help"}}) {
            const AdminRun run = runAdmin(arguments);
            QCOMPARE(run.exitCode, 0);
            QVERIFY(run.out.startsWith("Usage: quillon-admin"));
        }
    }

    // Work that lasts past the threshold shows its steps and its end on standard error.
    void progressLines() {
        const QString root = m_dir.filePath("progress");
        QVERIFY(writeSource(root, {speaker(1, "One")}, {session(1001, "A")}));
        // The folder is compared with itself, so there is nothing to warn about and any line on
        // standard error would have to be progress.
        const AdminRun quick = runAdmin({"diff", root, root, "--out", root + "/out"});
        QCOMPARE(quick.exitCode, 0);
        QVERIFY(quick.err.isEmpty());
        // A threshold of 0 milliseconds has passed as soon as work begins, so the lines appear
        // however fast the machine is.
        const AdminRun shown =
            runAdmin({"diff", root, root, "--out", root + "/out"}, {"QUILLON_ADMIN_PROGRESS_MS=0"});
        QCOMPARE(shown.exitCode, 0);
        // The step under way when the threshold passed, those after it, and the end.
        const QList<QByteArray> lines = shown.err.trimmed().split('\n');
        // Trimming removes the last newline, so the last element is the closing line and not an
        // empty one. At least two lines means that a step was shown before the end.
        QVERIFY2(lines.size() >= 2 && lines.last().startsWith("quillon-admin diff: done in ") &&
                     lines.first().startsWith("quillon-admin diff: "),
                 shown.err.constData());
    }

private:
    QString served() const { return m_dir.filePath("served"); }

    // Members are destroyed in reverse order, so the server goes before the folder it serves is
    // deleted. Swapping the two would remove the files under a server that still exists.
    QTemporaryDir m_dir;
    std::unique_ptr<ServerProcess> m_server;
};

// Supplies a main function with an application object, which the event loops and timers in
// applyUpdate need. The moc file is included below because the class with Q_OBJECT is declared in
// this source file and not in a header.
QTEST_MAIN(TestAdminDiff)
#include "test_admin_diff.moc"
