// quillon-admin export, run as the real program: the schedule file it writes (the conference
// block, days, rooms and events with the fields the format names, stable guids), the import of
// an export giving back the programme it came from (the bundled one, generated ones, imported
// ones; schedule.xml less what it has no place for, which the export says), and its refusals.
#include "AdminRun.h"
#include "Files.h"
#include "ProgrammeGenerator.h"
#include "XmlTree.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The environment must give QUILLON_SOURCE as the root of the source tree. When it is unset the
// path becomes "/assets/data" at the root of the file system, and the bundled cases of roundTrip
// and losses then look in the wrong place.
QString bundled() {
    return qEnvironmentVariable("QUILLON_SOURCE") + QStringLiteral("/assets/data");
}

// QUILLON_ADMIN_FIXTURES has to be a quoted string literal set by the build, because it is joined
// to "/" at compile time.
QString fixture(const QString& name) {
    return QStringLiteral(QUILLON_ADMIN_FIXTURES "/") + name;
}

// Text that does not parse, or whose root is no array, gives an empty array and no error. Two
// empty arrays compare equal, so the tests check the exit code of the run before they compare what
// it wrote.
QJsonArray arrayIn(const QString& path) {
    return QJsonDocument::fromJson(readFile(path)).array();
}

// Both members have the same type and are filled by position, so swapping them still compiles. The
// order here is sessions, then speakers, while writeSource takes the speakers first.
struct Source {
    QJsonArray sessions;
    QJsonArray speakers;
};

Source sourceIn(const QString& folder) {
    return {arrayIn(folder + "/sessions.json"), arrayIn(folder + "/speakers.json")};
}

// Speakers by number: the order of speakers.json means nothing to the app, which sorts them by name.
QMap<double, QJsonObject> byNumber(const QJsonArray& speakers) {
    // A map compares equal whatever order its entries went in, which is what lets roundTrip ignore
    // the order of speakers. A number that occurs twice keeps only its last speaker.
    QMap<double, QJsonObject> out;
    for (const auto& v : speakers)
        out.insert(v.toObject().value("speaker_id").toDouble(), v.toObject());
    return out;
}

// The programme as schedule.xml carries it: no speaker's company, title, photo or biography, and
// the row look that an import gives.
Source asXmlCarries(Source source) {
    // The array hands out copies, so each changed object has to be put back with replace. The
    // source itself came by value, and the caller's own stays as it was.
    for (qsizetype i = 0; i < source.speakers.size(); ++i) {
        QJsonObject s = source.speakers.at(i).toObject();
        s.insert("speaker_company", "");
        s.insert("speaker_title", "");
        // A dash, not an empty text, stands for no photo. These four values are the ones the
        // import gives a person of whom the file says no more than the name.
        s.insert("speaker_photo", "-");
        s.insert("speaker_bio", "");
        source.speakers.replace(i, s);
    }
    for (qsizetype i = 0; i < source.sessions.size(); ++i) {
        QJsonObject s = source.sessions.at(i).toObject();
        // A break is known by session number 0. Only hasChild is set anew here: displayOrder and
        // endPos stay as they are, so the XML round trip holds only for sources whose values there
        // are already the ones an import gives.
        s.insert("hasChild", s.value("sessionID").toInt() == 0 ? "FALSE" : "TRUE");
        source.sessions.replace(i, s);
    }
    return source;
}

// Only the speakers whom a session names, as a schedule file names no other.
Source namedSpeakersOnly(Source source) {
    // The field speakerID is a list in one text: "2,1" adds 2 and 1. A break has an empty text,
    // and skipping empty parts keeps it from adding a speaker 0.
    QSet<double> named;
    for (const auto& v : source.sessions) {
        for (const QString& id : v.toObject().value("speakerID").toString().split(',', Qt::SkipEmptyParts))
            named.insert(id.toDouble());
    }
    // The speakers who stay keep their order, and a speaker named by several sessions still comes
    // once, since the loop runs over the speakers and not over the names.
    QJsonArray speakers;
    for (const auto& v : source.speakers) {
        if (named.contains(v.toObject().value("speaker_id").toDouble()))
            speakers.append(v);
    }
    source.speakers = speakers;
    return source;
}

// The number decides the kind of record: 0 makes a break in the Foyer that does not open, and any
// other number a Mobile talk in Room 204. Number 1001 alone gets an external address. The two
// paragraphs of the details are there to be told apart as abstract and description in xmlFile.
QJsonObject session(int id, const QString& title, const QString& time, const QString& timestamp,
                    const QString& speakers) {
    return QJsonObject{{"sessionID", id},
                       {"day", "Sunday"},
                       {"time", time},
                       {"timestamp", timestamp},
                       {"title", title},
                       {"speakerID", speakers},
                       {"trackName", id == 0 ? "General" : "Mobile"},
                       {"room", id == 0 ? "Foyer" : "Room 204"},
                       {"displayOrder", 1},
                       {"hasChild", id == 0 ? "FALSE" : "TRUE"},
                       {"details", "<p>First.</p><p>Second, <b>bold</b>.</p>"},
                       {"externalURL", id == 1001 ? "https://quillon.example.invalid/1001" : "-"},
                       {"endPos", 500}};
}

// A small source: a talk, a break and a talk, the breaks sharing 0.
Source smallSource() {
    // The first talk names its speakers as "2,1", so that a list sorted by number would show. The
    // last one runs from 11:30 PM to 12:30 AM, so that its end falls on the next date.
    QJsonArray sessions{session(1001, "Offline First", "9:00 AM to 10:15 AM", "2012-04-15 09:00:00", "2,1"),
                        session(0, "Coffee", "10:15 AM to 10:30 AM", "2012-04-15 10:15:00", ""),
                        session(0, "Lunch", "12:30 PM to 1:30 PM", "2012-04-15 12:30:00", ""),
                        session(1002, "Late", "11:30 PM to 12:30 AM", "2012-04-15 23:30:00", "1")};
    // The helper gives every session displayOrder 1. Here they become 1 to 4 in the order of the
    // array, which is the order by time, as an import would number them.
    for (qsizetype i = 0; i < sessions.size(); ++i) {
        QJsonObject s = sessions.at(i).toObject();
        s.insert("displayOrder", static_cast<int>(i + 1));
        sessions.replace(i, s);
    }
    // The second speaker's last name has a blank in it. Split at its last blank, "Zoë van Dijk"
    // would give "Zoë van" and "Dijk", so the right split survives only where both names are
    // carried apart. The ë is why the texts are read as UTF-8.
    auto speaker = [](int id, const char* first, const char* last) {
        return QJsonObject{{"speaker_id", id},
                           {"speaker_firstname", QString::fromUtf8(first)},
                           {"speaker_lastname", QString::fromUtf8(last)},
                           {"speaker_company", "Tidewater Labs"},
                           {"speaker_title", "Engineer"},
                           {"speaker_photo", "Aditi-Kulkarni.png"},
                           {"speaker_bio", "<p>Bio.</p>"}};
    };
    return {sessions, {speaker(1, "Ada", "One"), speaker(2, "Zoë", "van Dijk")}};
}

// XML is what the program writes when no format is asked for, so only the JSON twin adds an
// option.
QStringList exportArguments(const QString& source, const QString& file, bool json) {
    QStringList arguments{"export", source, "--out", file};
    if (json)
        arguments << "--json";
    return arguments;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and before a test its _data slot,
// which makes the rows. The slots share one temporary folder: initTestCase writes "small" there,
// which most later tests export, and roundTrip_data writes "generated-3", which losses reads. So
// roundTrip has to stay ahead of losses.
class TestAdminExport : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the tests, and a failure here keeps them from running, so they
    // may take the folder "small" for granted.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        const Source small = smallSource();
        QVERIFY(writeSource(m_dir.filePath("small"), small.speakers, small.sessions));
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("json");
        QStringList sources{bundled()};
        // Each pair is a number of sessions and a seed, and the seed also names the folder. The
        // smallest, seed 3, has to leave some speakers without a session, because losses expects
        // the warning about them from "generated-3".
        for (const auto& [sessions, seed] : {std::pair{250, 1u}, std::pair{400, 2u}, std::pair{40, 3u}}) {
            const Programme generated = generateProgramme(sessions, seed);
            const QString folder = m_dir.filePath(QStringLiteral("generated-%1").arg(seed));
            QVERIFY(writeSource(folder, generated.speakers, generated.sessions));
            sources << folder;
        }
        for (const QString& source : sources) {
            // The row is named after the last part of the path, as in "generated-1, XML". Four
            // sources in two formats make eight rows.
            QTest::addRow("%s, JSON", qPrintable(QFileInfo(source).fileName())) << source << true;
            QTest::addRow("%s, XML", qPrintable(QFileInfo(source).fileName())) << source << false;
        }
    }

    // The sessions come back in order, field for field; the speakers whom a session names come
    // back each as it was, all but what schedule.xml has no place for.
    void roundTrip() {
        QFETCH(QString, source);
        QFETCH(bool, json);
        const QString file = m_dir.filePath(QStringLiteral("round-trip.") + (json ? "json" : "xml"));
        const QString back = m_dir.filePath("back");
        // All rows import into this one folder. It is emptied first, so that a row cannot pass on
        // files which the row before it left there.
        QDir(back).removeRecursively();
        const AdminRun exported = runAdmin(exportArguments(source, file, json));
        // Only the exit code is asked for, since an export that loses something warns and still
        // succeeds. The warnings themselves are checked in losses.
        QCOMPARE(exported.exitCode, 0);
        const AdminRun imported = runAdmin({"import", file, "--out", back});
        QVERIFY2(imported.exitCode == 0, imported.err.constData());
        // What to expect is worked out from the files of the source, first without the speakers no
        // session names and, for XML, then without what that format drops.
        Source expected = namedSpeakersOnly(sourceIn(source));
        if (!json)
            expected = asXmlCarries(expected);
        const Source got = sourceIn(back);
        // The sizes come first: the loop goes by the sessions that came back, so it would not
        // notice missing ones at the end and would read past the expected ones if there were too
        // many.
        QCOMPARE(got.sessions.size(), expected.sessions.size());
        for (qsizetype i = 0; i < got.sessions.size(); ++i)
            QCOMPARE(got.sessions.at(i).toObject(), expected.sessions.at(i).toObject());
        QCOMPARE(byNumber(got.speakers), byNumber(expected.speakers));
    }

    // An imported programme, exported and imported again, is the same (less what schedule.xml has
    // no place for): the guids of the file it came from stay with it.
    void importedProgrammeRoundTrip_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("frab") << fixture("frab-basic.xml");
        QTest::newRow("pretalx") << fixture("pretalx-basic.json");
    }

    // The speakers are compared as plain arrays here and not by number, as both sides were written
    // by the import, which puts them in the order of their numbers.
    void importedProgrammeRoundTrip() {
        QFETCH(QString, file);
        const QString first = m_dir.filePath("first");
        const QString again = m_dir.filePath("again");
        QCOMPARE(runAdmin({"import", file, "--out", first}).exitCode, 0);
        // Both passes export the folder "first", so the XML pass does not start from what the JSON
        // pass produced. The second import writes over the folder "again".
        for (const bool json : {true, false}) {
            const QString exported = m_dir.filePath(json ? "again.json" : "again.xml");
            QCOMPARE(runAdmin(exportArguments(first, exported, json)).exitCode, 0);
            QCOMPARE(runAdmin({"import", exported, "--out", again}).exitCode, 0);
            const Source expected = json ? sourceIn(first) : asXmlCarries(sourceIn(first));
            QCOMPARE(sourceIn(again).sessions, expected.sessions);
            QCOMPARE(sourceIn(again).speakers, expected.speakers);
        }
    }

    // schedule.xml as the format has it, for the small source.
    void xmlFile() {
        const QString file = m_dir.filePath("small.xml");
        const AdminRun run = runAdmin({"export", m_dir.filePath("small"), "--out", file});
        QCOMPARE(run.exitCode, 0);
        // The result is optional, and QFAIL leaves the test when it is empty. The same goes for
        // the check of the conference pointer below: both must come before the first use.
        const std::optional<XmlElement> root = parseXml(readFile(file));
        if (!root)
            QFAIL("the export does not read");
        QCOMPARE(root->name, QLatin1String("schedule"));
        const XmlElement* conference = root->child("conference");
        QVERIFY(conference);
        // The small source has sessions on Sunday alone, yet the block runs from the 15th to the
        // 18th, both counted, which makes 4 days. The dates are thus the conference's and not
        // taken from the sessions.
        for (const auto& [field, value] :
             {std::pair{"acronym", "quillon2012"}, std::pair{"title", "Quillon 2012"},
              std::pair{"start", "2012-04-15"}, std::pair{"end", "2012-04-18"}, std::pair{"days", "4"},
              std::pair{"time_zone_name", "Europe/Berlin"}})
            QCOMPARE(conference->childValue(QLatin1String(field)), QLatin1String(value));
        const QList<const XmlElement*> days = root->childrenNamed("day");
        QCOMPARE(days.size(), 4);
        // This is a day without a session, which must still have its element and its date.
        QCOMPARE(days.at(1)->attributes.value("date"), QStringLiteral("2012-04-16"));
        // A day begins with its first session, here at 9:00 AM, and the offset is that of Berlin's
        // summer time.
        QCOMPARE(days.at(0)->attributes.value("start"), QStringLiteral("2012-04-15T09:00:00+02:00"));
        // The day ends with its last session: 11:30 PM to 12:30 AM gives 00:30 on the 16th,
        // although the talk belongs to the day of the 15th.
        QCOMPARE(days.at(0)->attributes.value("end"), QStringLiteral("2012-04-16T00:30:00+02:00"));
        QStringList rooms;
        for (const XmlElement* room : days.at(0)->childrenNamed("room"))
            rooms << room->attributes.value("name");
        // Room 204, with the talk at 9:00, comes before the Foyer, whose first break is at 10:15.
        // Sorted by name they would stand the other way round.
        QCOMPARE(rooms, QStringList({"Room 204", "Foyer"}));

        const XmlElement* talk = days.at(0)->child("room")->child("event");
        QCOMPARE(talk->attributes.value("id"), QStringLiteral("1001"));
        // The values are worked out from the source: 9:00 to 10:15 lasts 01:15, the slug joins the
        // acronym, the number and the title in small letters with hyphens, and the details are
        // split into a first paragraph as abstract and the rest as description, with bold turned
        // into Markdown.
        for (const auto& [field, value] :
             {std::pair{"date", "2012-04-15T09:00:00+02:00"}, std::pair{"start", "09:00"},
              std::pair{"duration", "01:15"}, std::pair{"room", "Room 204"},
              std::pair{"slug", "quillon2012-1001-offline-first"}, std::pair{"title", "Offline First"},
              std::pair{"subtitle", ""}, std::pair{"track", "Mobile"}, std::pair{"type", "lecture"},
              std::pair{"language", "en"}, std::pair{"abstract", "First."},
              std::pair{"description", "Second, **bold**."}})
            QCOMPARE(talk->childValue(QLatin1String(field)), QString::fromUtf8(value));
        // The comparison above saw only an empty value. This asks for the element itself, which
        // must be there even with no text in it.
        QVERIFY(talk->child("subtitle"));
        // The persons stand in the order of the session's speakerID, "2,1", and the full name is
        // the two halves joined by a blank.
        QStringList persons;
        for (const XmlElement* person : talk->child("persons")->childrenNamed("person"))
            persons << person->attributes.value("id") + ' ' + person->text;
        QCOMPARE(persons, QStringList({"2 Zoë van Dijk", "1 Ada One"}));
        const XmlElement* link = talk->child("links")->child("link");
        QVERIFY(link);
        QCOMPARE(link->attributes.value("href"), QStringLiteral("https://quillon.example.invalid/1001"));

        // Breaks take free ids and guids of their own; every guid is a UUID, and the same at the
        // next export.
        QSet<QString> ids;
        // A set drops what occurs twice, so four entries for the four events prove that no two
        // events share a guid.
        QSet<QString> guids;
        for (const XmlElement* room : days.at(0)->childrenNamed("room")) {
            for (const XmlElement* event : room->childrenNamed("event")) {
                ids.insert(event->attributes.value("id"));
                guids.insert(event->attributes.value("guid"));
                // QUuid gives the null value for a text it cannot read, so this catches a missing
                // guid and a malformed one alike.
                QVERIFY(!QUuid(event->attributes.value("guid")).isNull());
                if (event->childValue("title") != QLatin1String("Offline First") &&
                    event->childValue("title") != QLatin1String("Late"))
                    QCOMPARE(event->childValue("type"), QStringLiteral("break"));
            }
        }
        // Both breaks have number 0 in the source. The talks keep 1001 and 1002, and the breaks
        // get 1003 and 1004, the next numbers free after them.
        QCOMPARE(ids, QSet<QString>({"1001", "1002", "1003", "1004"}));
        QCOMPARE(guids.size(), 4);
        // The second export goes to a file of another name and must match byte for byte, so
        // neither the moment of the export nor the name of its file may leave a trace in it.
        const QString again = m_dir.filePath("small-again.xml");
        QCOMPARE(runAdmin({"export", m_dir.filePath("small"), "--out", again}).exitCode, 0);
        QCOMPARE(readFile(again), readFile(file));
    }

    // The JSON twin: the format's keys, persons with their biographies, the guide's own columns
    // beside them.
    void jsonFile() {
        const QString file = m_dir.filePath("small.json");
        const AdminRun run = runAdmin({"export", m_dir.filePath("small"), "--out", file, "--json"});
        QCOMPARE(run.exitCode, 0);
        // Silence is part of the test: nothing of the small source is lost in JSON, so there is
        // nothing to warn of.
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        const QJsonObject schedule =
            QJsonDocument::fromJson(readFile(file)).object().value("schedule").toObject();
        const QJsonObject conference = schedule.value("conference").toObject();
        QCOMPARE(conference.value("acronym"), QJsonValue("quillon2012"));
        QCOMPARE(conference.value("daysCount"), QJsonValue(4));
        QCOMPARE(conference.value("timeslot_duration"), QJsonValue("00:15"));
        const QJsonArray days = conference.value("days").toArray();
        QCOMPARE(days.size(), 4);
        const QJsonObject day = days.at(0).toObject();
        // Here and for the talk below only the presence of the keys is checked, and the key is the
        // message, so that a failure names the one that is missing.
        for (const char* key : {"index", "date", "day_start", "day_end", "rooms"})
            QVERIFY2(day.contains(QLatin1String(key)), key);
        // In JSON the rooms are an object with the room's name as key and an array of events as
        // value, so a room is looked up by name and not by place.
        const QJsonObject talk = day.value("rooms").toObject().value("Room 204").toArray().at(0).toObject();
        for (const char* key :
             {"id", "guid", "date", "start", "duration", "room", "slug", "title", "subtitle", "track", "type",
              "language", "abstract", "url", "persons", "links"})
            QVERIFY2(talk.contains(QLatin1String(key)), key);
        // The number must be a JSON number, since a QJsonValue holding the text "1001" would not
        // be equal to it.
        QCOMPARE(talk.value("id"), QJsonValue(1001));
        QCOMPARE(talk.value("url"), QJsonValue("https://quillon.example.invalid/1001"));
        QCOMPARE(talk.value("links").toArray().at(0).toObject().value("url"),
                 QJsonValue("https://quillon.example.invalid/1001"));
        const QJsonObject zoe = talk.value("persons").toArray().at(0).toObject();
        // The whole object is compared, so a key too many fails as well as one too few. The
        // biography is plain text made from "<p>Bio.</p>", and the two names stand apart, which
        // keeps "van Dijk" whole.
        QCOMPARE(zoe, (QJsonObject{{"id", 2},
                                   {"public_name", "Zoë van Dijk"},
                                   {"biography", "Bio."},
                                   {"speaker_firstname", "Zoë"},
                                   {"speaker_lastname", "van Dijk"},
                                   {"speaker_company", "Tidewater Labs"},
                                   {"speaker_title", "Engineer"},
                                   {"speaker_photo", "Aditi-Kulkarni.png"}}));
    }

    // What schedule.xml cannot carry is said, one warning line each; the JSON twin says nothing.
    void losses() {
        const AdminRun xml = runAdmin({"export", bundled(), "--out", m_dir.filePath("bundled.xml")});
        QCOMPARE(xml.exitCode, 0);
        // The output ends in a line break, which would give an empty last piece, so empty parts
        // are skipped. Comparing the whole list also rules out a third warning.
        QCOMPARE(
            QString::fromUtf8(xml.err).split('\n', Qt::SkipEmptyParts),
            QStringList(
                {"quillon-admin export: warning: schedule.xml has no place for a speaker's company, title, "
                 "photo or biography, nor for a name split otherwise than at its last blank: 52 speakers "
                 "lose theirs (the JSON twin, --json, keeps them)",
                 "quillon-admin export: warning: schedule.xml has no place for a session's hasChild, "
                 "displayOrder or endPos other than an import gives (TRUE, or FALSE for a break; the order "
                 "by time; 500): 3 sessions lose theirs (the JSON twin, --json, keeps them)"}));
        const AdminRun json =
            runAdmin({"export", bundled(), "--out", m_dir.filePath("bundled.json"), "--json"});
        QCOMPARE(json.exitCode, 0);
        QVERIFY(json.err.isEmpty());
        // The folder was written by roundTrip_data. JSON warns here too, because speakers in no
        // session have no event to stand under in either format. Only a part of the line is
        // compared, as the number in it depends on the generated programme.
        const AdminRun few = runAdmin(
            {"export", m_dir.filePath("generated-3"), "--out", m_dir.filePath("few.json"), "--json"});
        QVERIFY2(few.err.startsWith("quillon-admin export: warning: ") &&
                     few.err.contains(
                         "speakers are in no session, and a schedule file names only the persons of its "
                         "events"),
                 few.err.constData());
    }

    // A programme with errors is not exported: one line, the first error, and no file.
    void refusesAProgrammeWithErrors() {
        // The small source has speakers 1 and 2 alone, so the name 99 in the first session is its
        // one error.
        Source broken = smallSource();
        QJsonObject s = broken.sessions.at(0).toObject();
        s.insert("speakerID", "1,99");
        broken.sessions.replace(0, s);
        const QString folder = m_dir.filePath("broken");
        QVERIFY(writeSource(folder, broken.speakers, broken.sessions));
        const QString file = m_dir.filePath("broken.xml");
        const AdminRun run = runAdmin({"export", folder, "--out", file});
        // Status 1 means that the input was read and refused, whereas a mistake on the command
        // line gives 2, as commandLine checks. The folder stands twice in the message, and one arg
        // call fills both places.
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(QString::fromUtf8(run.err),
                 QStringLiteral(
                     "quillon-admin export: %1 has 1 error (quillon-admin check %1 lists them), the first: "
                     "sessions.json #1 (session 1001): names the unknown speaker 99\n")
                     .arg(folder));
        QVERIFY(!QFile::exists(file));
    }

    // The rows write to a file in the folder "bad", which does not exist and must not appear, or
    // they name a folder below /proc, where Linux lets nobody make one. A source that is not there
    // counts as a mistake of the command line too.
    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("named");
        const QString source = m_dir.filePath("small");
        const QString out = m_dir.filePath("bad/schedule.xml");
        QTest::newRow("no source") << QStringList{"export", "--out", out}
                                   << QByteArray("needs one programme folder");
        QTest::newRow("no --out") << QStringList{"export", source} << QByteArray("needs --out FILE");
        QTest::newRow("a value for --json") << QStringList{"export", source, "--out", out, "--json=yes"}
                                            << QByteArray("--json takes no value");
        QTest::newRow("a missing source") << QStringList{"export", m_dir.filePath("absent"), "--out", out}
                                          << QByteArray("absent/speakers.json");
        QTest::newRow("a folder that cannot be made")
            << QStringList{"export", source, "--out", "/proc/quillon/schedule.xml"}
            << QByteArray("cannot create the folder of /proc/quillon/schedule.xml");
    }

    // Every row must give status 2 and a single line on the error output with the program's prefix
    // and the named part. The folder is checked last, as a refused command must not leave even an
    // empty one behind.
    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, named);
        const AdminRun run = runAdmin(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.startsWith("quillon-admin export: ") && run.err.count('\n') == 1 &&
                     run.err.contains(named),
                 run.err.constData());
        QVERIFY(!QFileInfo::exists(m_dir.filePath("bad")));
    }

    // Help needs neither a source nor --out, goes to the standard output and counts as success.
    void help() {
        const AdminRun run = runAdmin({"export", "--help"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.startsWith("Usage: quillon-admin export SOURCE --out FILE [--json]"));
    }

private:
    // Everything the tests write lies below this folder, which Qt removes together with the test
    // object.
    QTemporaryDir m_dir;
};

// The tests need no window system, so the main function sets up a core application only. The moc
// file has to be included after the class, because a class with Q_OBJECT is declared in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestAdminExport)
#include "test_admin_export.moc"
