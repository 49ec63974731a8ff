// quillon-admin import, run as the real program on schedule files written by hand for it
// (tests/admin/fixtures): frab's XML and pretalx's JSON each made the programme source that
// check and the builder take, rule by rule of the mapping; each refusal one line with its place
// and exit status 1, with nothing written; the command line's own mistakes.
#include "AdminRun.h"
#include "Files.h"
#include "ProgrammeWriter.h"
#include "XmlWidth.h"

#include <QBuffer>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The macro must be a string literal, as it is joined to "/" at compile time. Files that the
// import has to refuse lie in the subfolder "refused" and are named with it.
QString fixture(const QString& name) {
    return QStringLiteral(QUILLON_ADMIN_FIXTURES "/") + name;
}

// A text that is not JSON, or not an array, gives an empty array. The lookups in the tests then
// find nothing and fail there.
QJsonArray arrayIn(const QString& path) {
    return QJsonDocument::fromJson(readFile(path)).array();
}

// The record whose key (sessionID, or title for the sessions that share 0) is given.
QJsonObject recordWith(const QJsonArray& records, const char* key, const QJsonValue& value) {
    // The first match wins, so a title must be the only one of its kind in a file to be used as a
    // key. When nothing matches the result is an empty object, which the callers check for before
    // they compare fields.
    for (const auto& v : records) {
        if (v.toObject().value(QLatin1String(key)) == value)
            return v.toObject();
    }
    return {};
}

// The run is kept beside the two arrays so that notes can read the warnings of an import without
// running it again.
struct Imported {
    AdminRun run;
    QJsonArray sessions;
    QJsonArray speakers;
};

// The digits 0 to 9 and then A to Z count as 0 to 35. For QDWAP3 that is 26, 13, 32, 10, 25 and 3,
// and ((((26·36+13)·36+32)·36+10)·36+25)·36+3 gives 1595462439.
constexpr double kDmitri = 1595462439; // pretalx's code QDWAP3 in base 36
// Six such digits reach 36^6 - 1 = 2176782335, more than a signed 32-bit number holds, while a
// double holds every one of them exactly.
constexpr double kHana = 458424551;    // 7KXMNB

} // namespace

// The three good files are imported once, in initTestCase, and the tests of the mapping only read
// the results from m_imported. The tests of refusals and of the command line run the program anew
// for each row and look at its exit status, its one line and the folder it must leave alone.
class TestAdminImport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // The name is both the key in m_imported and the name of the folder. That of "last year"
        // has a blank in it, so a path with a blank is tried as well.
        for (const auto& [name, arguments] :
             {std::pair{QStringLiteral("frab"), QStringList{fixture("frab-basic.xml")}},
              std::pair{QStringLiteral("pretalx"), QStringList{fixture("pretalx-basic.json")}},
              std::pair{QStringLiteral("last year"),
                        QStringList{fixture("last-year.xml"), "--onto-conference-days"}}}) {
            const QString out = m_dir.filePath(name);
            Imported imported;
            imported.run = runAdmin(QStringList{"import"} + arguments + QStringList{"--out", out});
            // A failure here ends the set-up and keeps the tests from running, with the program's
            // own message as the reason. Only an import that succeeded is put into the map.
            QVERIFY2(imported.run.exitCode == 0, imported.run.err.constData());
            imported.sessions = arrayIn(out + "/sessions.json");
            imported.speakers = arrayIn(out + "/speakers.json");
            m_imported.insert(name, imported);
        }
    }

    // One event's session, field by field: each rule of the mapping.
    void sessions_data() {
        // A row checks one field of one session, so a broken rule shows as the row that names it.
        // The value is a QJsonValue, which makes its kind count: 501 is a number, and "TRUE" is a
        // text.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QJsonValue>("value");
        // Titles are read as UTF-8 because of the curly quotes in one of them, while file and
        // field names are plain ASCII. File, title and field together make the name of the row.
        auto row = [](const char* file, const char* title, const char* field, const QJsonValue& value) {
            QTest::addRow("%s, %s: %s", file, title, field)
                << QString::fromLatin1(file) << QString::fromUtf8(title) << QString::fromLatin1(field)
                << value;
        };
        const char* const opening = "Opening: Why “offline first” matters";
        row("frab", opening, "sessionID", 501);
        row("frab", opening, "day", "Sunday");
        row("frab", opening, "time", "9:00 AM to 9:45 AM");
        row("frab", opening, "timestamp", "2012-04-15 09:00:00");
        row("frab", opening, "room", "Harbour Hall");
        row("frab", opening, "trackName", "Keynote");
        row("frab", opening, "speakerID", "7,8");
        row("frab", opening, "hasChild", "TRUE");
        row("frab", opening, "endPos", 500);
        // The abstract as plain text, the description's Markdown: emphasis, a line break,
        // paragraphs, a link and a bare address.
        row("frab", opening, "details",
            "<p>The phone is the computer now.</p><p>A look at <i>storage</i>, <b>services</b> &amp; "
            "failure.<br>"
            "Second line of the first paragraph.</p><p>Slides: <a "
            "href=\"https://slides.example.invalid/501\">on "
            "the web</a> and <a href=\"https://example.invalid/more\">https://example.invalid/more</a>.</p>");
        // This is the event's own address. Where there is none, the field holds a dash and not an
        // empty text, as for "Hands and Minds" below.
        row("frab", opening, "externalURL", "https://quillon.example.invalid/501");
        row("frab", opening, "guid", "0b3f6a52-8c1e-4f0a-9d55-3a1f2b7c9e01");
        // HTML that comes in: a handler, a script, an image from outside and a script's address go.
        row("frab", "Hands and Minds", "details",
            "<p>Hands &amp; minds</p><p><a>click</a> <a href=\"https://example.invalid/\">here</a></p>");
        row("frab", "Hands and Minds", "time", "10:00 AM to 11:30 AM");
        // The speakers keep the order in which the event lists them: sorted by number this would
        // be "7,9".
        row("frab", "Hands and Minds", "speakerID", "9,7");
        row("frab", "Hands and Minds", "externalURL", "-");
        // Undefined is what an object gives for a key it does not have, so this row asks that the
        // session has no guid key at all. An empty text or a null would fail.
        row("frab", "Hands and Minds", "guid", QJsonValue::Undefined);
        row("frab", "Soldering for Beginners", "speakerID", "");
        row("frab", "Soldering for Beginners", "details", "");
        // A break: the row that does not open, with the plain look; its guid is the file's.
        row("frab", "Lunch", "sessionID", 0);
        row("frab", "Lunch", "hasChild", "FALSE");
        row("frab", "Lunch", "trackName", "");
        row("frab", "Lunch", "guid", "77777777-1111-4222-8333-444444444444");
        // After midnight, on the evening it belongs to.
        row("frab", "Late-Night Hack", "day", "Sunday");
        // Day and timestamp differ on purpose: the timestamp holds the real date, the 16th, while
        // the day remains Sunday the 15th, the evening on which the night began.
        row("frab", "Late-Night Hack", "timestamp", "2012-04-16 00:30:00");
        row("frab", "Late-Night Hack", "time", "12:30 AM to 1:30 AM");
        row("frab", "Late-Night Hack", "trackName", "Security");
        // The end alone lies past midnight here, and the time text gives it on the 12-hour clock
        // without a date.
        row("frab", "Through Midnight", "time", "11:30 PM to 12:30 AM");
        // An entity, and a description that begins with its abstract.
        row("frab", "Q&A: Ask Us Anything", "day", "Monday");
        row("frab", "Q&A: Ask Us Anything", "details", "<p>Bring your questions.</p><p>We answer them.</p>");
        // pretalx: a time in UTC on the file's zone's clock, codes for persons, Markdown lists,
        // plain-string links, nulls.
        row("pretalx", "Sync Without Tears", "day", "Tuesday");
        row("pretalx", "Sync Without Tears", "time", "9:30 AM to 10:20 AM");
        row("pretalx", "Sync Without Tears", "timestamp", "2012-04-17 09:30:00");
        // The number is written out in full. Without 'f' and 0 the default would be six
        // significant digits, "1.59546e+09", which is no id.
        row("pretalx", "Sync Without Tears", "speakerID", QString::number(kDmitri, 'f', 0));
        row("pretalx", "Sync Without Tears", "details",
            "<p>Conflicts happen.</p><p>We show <b>three</b> ways:</p><ul><li>clocks</li><li>merges</li><li>"
            "<i>patience</i></li></ul>");
        row("pretalx", "Sync Without Tears", "externalURL", "https://example.invalid/sync-notes");
        row("pretalx", "Panel: Where Next?", "trackName", "");
        row("pretalx", "Panel: Where Next?", "details", "<p>HTML from <b>the CMS</b></p>");
        row("pretalx", "Panel: Where Next?", "externalURL", "https://example.invalid/panel");
        // Hana is named first and has the smaller number, so this row checks the list and its
        // comma but would not tell file order from sorted order. The row with "9,7" does that.
        row("pretalx", "Panel: Where Next?", "speakerID",
            QString::number(kHana, 'f', 0) + ',' + QString::number(kDmitri, 'f', 0));
        // Last year's days put onto the conference's, in order; the night after the second stays on it.
        row("last year", "Last Year's Opening", "day", "Sunday");
        row("last year", "Last Year's Opening", "timestamp", "2012-04-15 09:00:00");
        row("last year", "After Midnight", "day", "Monday");
        // Monday is the 16th here, and the session at a quarter past midnight has the date of the
        // 17th. The shift moves day and date together and keeps the rule for the night.
        row("last year", "After Midnight", "timestamp", "2012-04-17 00:15:00");
    }

    void sessions() {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QFETCH(QString, field);
        QFETCH(QJsonValue, value);
        // A file name that is not in the map gives an empty result here and not a crash, and the
        // check below then fails with the title that was looked for.
        const QJsonObject session = recordWith(m_imported.value(file).sessions, "title", title);
        QVERIFY2(!session.isEmpty(), qPrintable(title));
        QCOMPARE(session.value(field), value);
    }

    // The expected object leaves out speaker_id, which is a column of its own, and is compared as
    // a whole, so a key too many fails too.
    void speakers_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("id");
        QTest::addColumn<QJsonObject>("speaker");
        // Company and title are empty and the photo is a dash in every row, since the import fills
        // them with these whatever the file.
        auto speaker = [](const char* first, const char* last, const char* bio) {
            return QJsonObject{{"speaker_firstname", QString::fromUtf8(first)},
                               {"speaker_lastname", QString::fromUtf8(last)},
                               {"speaker_company", ""},
                               {"speaker_title", ""},
                               {"speaker_photo", "-"},
                               {"speaker_bio", QString::fromUtf8(bio)}};
        };
        // The person "Ana María de la Cruz" gets all but the last word as first name. The rule
        // knows nothing of particles in names.
        QTest::newRow("a name split at its last blank")
            << "frab" << 8.0 << speaker("Ana María de la", "Cruz", "");
        QTest::newRow("a name with a hyphen") << "frab" << 7.0 << speaker("Zoë", "Brennan-Okafor", "");
        // With no blank to split at, the whole name becomes the first name and the last name stays
        // empty.
        QTest::newRow("a name without a blank") << "frab" << 9.0 << speaker("Plato", "", "");
        QTest::newRow("a biography in Markdown")
            << "pretalx" << kDmitri
            << speaker("Dmitri", "Sorokin", "<p>Dmitri builds <i>sync</i> engines.<br>He likes trains.</p>");
        QTest::newRow("a null biography") << "pretalx" << kHana << speaker("Hana", "Takeda", "");
    }

    void speakers() {
        QFETCH(QString, file);
        QFETCH(double, id);
        QFETCH(QJsonObject, speaker);
        // The copy is changed below: the id has done its work as key and is removed, so that what
        // is left can be compared with the row.
        QJsonObject found = recordWith(m_imported.value(file).speakers, "speaker_id", id);
        QVERIFY(!found.isEmpty());
        found.remove("speaker_id");
        QCOMPARE(found, speaker);
    }

    // Sessions by time, then by the file's id, numbered so; each person once, speakers by number.
    void order() {
        // The order goes by the real time and not by the day's name: "Late-Night Hack", at 00:30
        // on the 16th, stands after Sunday's sessions and before Monday's "Ask Us Anything".
        QStringList titles;
        QList<int> shown;
        for (const auto& v : m_imported.value("frab").sessions) {
            titles << v.toObject().value("title").toString();
            shown << v.toObject().value("displayOrder").toInt();
        }
        QCOMPARE(titles, QStringList({"Opening: Why “offline first” matters", "Hands and Minds",
                                      "Soldering for Beginners", "Lunch", "Late-Night Hack",
                                      "Q&A: Ask Us Anything", "Through Midnight"}));
        QCOMPARE(shown, QList<int>({1, 2, 3, 4, 5, 6, 7}));
        QList<double> ids;
        for (const auto& v : m_imported.value("pretalx").speakers)
            ids << v.toObject().value("speaker_id").toDouble();
        // The number decides, and 458424551 is less than 1595462439.
        QCOMPARE(ids, QList<double>({kHana, kDmitri}));
        // Speaker 7 is in two sessions, the opening with "7,8" and "Hands and Minds" with "9,7",
        // and still makes one record. The three are 7, 8 and 9.
        QCOMPARE(m_imported.value("frab").speakers.size(), 3);
    }

    // The tracks the guide has no style for are named; nothing else is said.
    void notes() {
        // The whole error output is compared, so one warning has to hold both cases, the unknown
        // track and the sessions without one, and no second line may follow.
        QCOMPARE(QString::fromUtf8(m_imported.value("frab").run.err),
                 QStringLiteral(
                     "quillon-admin import: warning: the guide has no style for the track \"Security\" (1 "
                     "session) nor for sessions without a track (1): they show the plain badge (style 5) "
                     "and no room on the schedule's rows\n"));
        QCOMPARE(QString::fromUtf8(m_imported.value("pretalx").run.err),
                 QStringLiteral(
                     "quillon-admin import: warning: the guide has no style for sessions without a track "
                     "(1): they show the plain badge (style 5) and no room on the schedule's rows\n"));
        // With no track to name, the import must be silent. Putting the days onto the conference's
        // is what the option asked for, so it is not worth a warning either.
        QVERIFY(m_imported.value("last year").run.err.isEmpty());
    }

    // What the import writes, check finds no error in and the builder makes the two databases of.
    void sourceIsTakenByCheckAndBuilder() {
        // The check runs as the program, while reading and building are called directly. The
        // databases are written into the folder of the import itself, beside the two JSON files.
        for (const QString& name : m_imported.keys()) {
            const AdminRun check = runAdmin({"check", m_dir.filePath(name)});
            QVERIFY2(check.exitCode == 0, check.out.constData());
            const auto programme = readProgramme(m_dir.filePath(name));
            // The result holds either a programme or a problem, so this check must come before
            // value() is used below.
            QVERIFY2(programme, qPrintable(programme.problem()));
            QVERIFY(writeProgramme(programme.value(), m_dir.filePath(name)));
            QVERIFY(QFile::exists(m_dir.filePath(name + "/sessions.db")));
        }
    }

    // Each refusal: one line with its place (FILE stands for the file's path), and nothing written,
    // not even over an older source in the folder.
    void refusals_data() {
        // Places take the form that suits the file: a line for XML, with the column where the
        // parser reports one, and a path such as days[0].rooms["Room 204"][0] for JSON. Broken
        // JSON has no such path yet and gets line and column.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("line");
        // The file name serves as the name of the row. A file that is used a second time, with an
        // option, therefore needs a row written out below with a name of its own.
        auto row = [](const char* file, const char* line, const QStringList& options = {}) {
            QTest::newRow(file) << QString::fromLatin1(file) << options << QString::fromUtf8(line);
        };
        row("broken.xml", "FILE line 10 column 0: not well-formed XML: Premature end of document.");
        row("undefined-entity.xml",
            "FILE line 11 column 24: not well-formed XML: Entity 'nbsp' not declared.");
        // The declaration as such is refused, whatever stands in it, so no entity of the file is
        // ever looked up.
        row("external-entity.xml", "FILE line 4: a document type declaration, which a schedule file does not "
                                   "have (its entities are not "
                                   "read)");
        row("not-schedule.xml", "FILE line 2: not a schedule file: its root is <programme>, not <schedule>");
        row("wide-element.xml",
            "FILE line 7: an element with more than 256 attributes, which a schedule file does not have");
        row("no-days.xml", "FILE: not a schedule file: it has no <day>");
        row("not-a-schedule.txt", "FILE: not a schedule file (neither frab's XML nor its JSON twin)");
        row("broken.json", "FILE line 2 column 1: not well-formed JSON: unterminated array");
        row("not-schedule.json", "FILE: not a schedule file: \"schedule\" is missing or not an object");
        // Both places are named, the second as the place of the error and the first in brackets,
        // so that either one can be put right.
        row("id-twice.xml", "FILE line 15 (event 1): the id 1 is given twice (also at FILE line 6)");
        row("guid-twice.xml", "FILE line 15 (event 2): the guid 0b3f6a52-8c1e-4f0a-9d55-3a1f2b7c9e01 is "
                              "given twice (also at FILE line "
                              "6)");
        row("no-room.xml", "FILE line 6 (event 1): the event has no room");
        row("no-title.xml", "FILE line 6 (event 1): the event has no <title>");
        row("bad-date.xml",
            "FILE line 6 (event 1): the date \"15.04.2012 09:00\" does not parse (the form is "
            "\"2012-04-15T09:00:00+02:00\")");
        row("bad-start.xml",
            "FILE line 6 (event 1): the start \"9h\" does not parse (the form is \"09:00\")");
        row("bad-duration.xml",
            "FILE line 6 (event 1): the duration \"ninety\" does not parse (the form is \"1:15\")");
        // Each value parses by itself: the date says 09:00 and the start says 10:00. Neither is
        // preferred, and the file is refused.
        row("start-disagrees.xml",
            "FILE line 6 (event 1): the start 10:00 does not agree with the date 2012-04-15T09:00:00+02:00");
        // The limit is 8 hours, and "9:00" is a duration of nine hours here, not a time of day.
        row("too-long.xml",
            "FILE line 6 (event 1): the duration 9:00 is not one a session can have (a minute to 8 hours)");
        // The event stands under the 15th and begins at nine on the 17th. The early hours of the
        // 16th would still count to that day, as they do for "Late-Night Hack".
        row("outside-its-day.xml", "FILE line 6 (event 1): it begins at 2012-04-17T09:00:00+02:00, which is "
                                   "not on its day 2012-04-15 (nor "
                                   "in the night after it)");
        row("nameless-person.xml", "FILE line 13: a person without a name");
        row("nameless-person.json",
            "FILE days[0].rooms[\"Room 204\"][0].persons[0]: a person without a name");
        row("no-date.json", "FILE days[0].rooms[\"Room 204\"][0] (event 1): it has no \"date\"");
        row("title-not-text.json",
            "FILE days[0].rooms[\"Room 204\"][0] (event 1): its \"title\" is not a text");
        row("id-twice.json",
            "FILE days[0].rooms[\"Room 204\"][1] (event 1): the id 1 is given twice (also at FILE "
            "days[0].rooms[\"Room 204\"][0])");
        // Persons become one record for each id, so one id with two names has no right answer and
        // is refused.
        row("person-renamed.xml",
            "FILE line 22: the person id 3 is \"Ada Uno\" here and \"Ada One\" at FILE line 13");
        row("room-twice.xml", "FILE line 15 (event 2): in Room 204 at the same time as FILE line 6 (event 1) "
                              "(Sunday 9:00 AM to 10:00 "
                              "AM)");
        row("unknown-zone.xml", "FILE: the time zone \"Mars/Olympus\" is not known");
        // The message offers the option because two days can be put onto the conference's four in
        // order.
        row("other-days.xml", "FILE: the days 2011-04-10, 2011-04-11 are not Quillon 2012's (Sunday 15 to "
                              "Wednesday 18 April 2012); "
                              "--onto-conference-days puts the file's days onto them in order");
        const char* const fiveDays = "FILE: it has 5 days, and the guide holds the four of Quillon 2012 "
                                     "(Sunday 15 to Wednesday 18 April 2012)";
        row("five-days.xml", fiveDays);
        // The option cannot help here, since five days do not fit onto four, so the same line is
        // expected with it and without it.
        QTest::newRow("five-days.xml onto the conference days")
            << "five-days.xml" << QStringList{"--onto-conference-days"} << QString::fromUtf8(fiveDays);
    }

    void refusals() {
        QFETCH(QString, file);
        QFETCH(QStringList, options);
        QFETCH(QString, line);
        const QString out = m_dir.filePath("refused");
        const QByteArray older = "[]\n";
        // An older source is put there before each row, because all rows use the same folder. Its
        // content is compared after the run, so an import that empties or replaces the file before
        // it refuses would be caught.
        QVERIFY(QDir().mkpath(out) && writeFile(out + "/sessions.json", older));
        const AdminRun run =
            runAdmin(QStringList{"import", fixture("refused/" + file), "--out", out} + options);
        QCOMPARE(run.exitCode, 1);
        QString expected = line;
        // Every FILE in the line is replaced, as the messages about something given twice name the
        // path in both places.
        expected.replace(QStringLiteral("FILE"), fixture("refused/" + file));
        QCOMPARE(QString::fromUtf8(run.err), "quillon-admin import: " + expected + '\n');
        QVERIFY(run.out.isEmpty());
        QCOMPARE(readFile(out + "/sessions.json"), older);
        // Only sessions.json was put there beforehand, so a speakers.json would come from the
        // refused import.
        QVERIFY(!QFile::exists(out + "/speakers.json"));
    }

    // An element is too wide by its attributes alone: '=' in quotes, comments, character data,
    // instructions and end tags counts for nothing, and a '>' in quotes ends no tag.
    void wideElements_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<qint64>("line"); // 0: not too wide
        // For n = 2 this gives a0="1" a1="1" with a blank before each. The running number makes
        // the names differ, as one element may not have the same attribute twice.
        auto attributes = [](int n, const char* value = "1") {
            QByteArray out;
            for (int i = 0; i < n; ++i)
                out += QByteArray(" a") + QByteArray::number(i) + "=\"" + value + '"';
            return out;
        };
        // The limit itself is still allowed, and the next row, with one more, is refused. The
        // element stands after a line break, so its line is 2 and not 1.
        QTest::newRow("as many as may be") << "<s>\n<e" + attributes(kMostAttributes) + "/></s>" << qint64{0};
        QTest::newRow("one more") << "<s>\n<e" + attributes(kMostAttributes + 1) + "/></s>" << qint64{2};
        // There are 201 attributes but 403 equals signs: two for each of the 200 and three in
        // b='=='. Counting signs instead of attributes, or ending the tag at the first '>', would
        // give another result.
        QTest::newRow("marks in values")
            << "<s>\n<e" + attributes(200, "x=y>z") + " b='=='/></s>" << qint64{0};
        // A thousand signs go into each of five places: an instruction, a comment, character data,
        // plain text and an end tag.
        const QByteArray many = QByteArray("=").repeated(1000);
        QTest::newRow("marks elsewhere") << "<?pi " + many + "?><!-- " + many + " --><s><![CDATA[" + many +
                                                "]]>" + many + "</s " + many + ">"
                                         << qint64{0};
        QTest::newRow("a comment with '>' in it")
            << "<!-- a > b -->\n\n<s" + attributes(kMostAttributes + 1) + "/>" << qint64{3};
    }

    void wideElements() {
        QFETCH(QByteArray, xml);
        QFETCH(qint64, line);
        // The buffer reads from the byte array without owning it, so the array has to live as long
        // as the buffer does.
        QBuffer buffer(&xml);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        // Lines count from 1, which leaves 0 free to stand for no result at all.
        QCOMPARE(lineOfTooWideElement(buffer).value_or(0), line);
    }

    // In refusals the folder is there before the run. Here it is not, and a refused import must
    // not even make it.
    void refusalWritesNoFolder() {
        const QString out = m_dir.filePath("never-made");
        QCOMPARE(runAdmin({"import", fixture("refused/id-twice.xml"), "--out", out}).exitCode, 1);
        QVERIFY(!QFileInfo::exists(out));
    }

    // No row may create the folder "bad", even those whose only mistake lies in the input path. A
    // file that cannot be read is counted with the mistakes of the command line, not with the
    // refusals.
    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("named");
        const QString out = m_dir.filePath("bad");
        const QString file = fixture("frab-basic.xml");
        QTest::newRow("no file") << QStringList{"import", "--out", out}
                                 << QByteArray("needs one schedule file");
        QTest::newRow("two files") << QStringList{"import", file, file, "--out", out}
                                   << QByteArray("needs one schedule file");
        QTest::newRow("no --out") << QStringList{"import", file} << QByteArray("needs --out DIR");
        QTest::newRow("a value for the flag")
            << QStringList{"import", file, "--out", out, "--onto-conference-days=1"}
            << QByteArray("--onto-conference-days takes no value");
        QTest::newRow("the flag twice")
            << QStringList{"import", file, "--out", out, "--onto-conference-days", "--onto-conference-days"}
            << QByteArray("--onto-conference-days is given twice");
        QTest::newRow("an unknown option")
            << QStringList{"import", file, "--out", out, "--merge"} << QByteArray("unknown option '--merge'");
        QTest::newRow("a missing file") << QStringList{"import", fixture("absent.xml"), "--out", out}
                                        << QByteArray("cannot read " + fixture("absent.xml").toUtf8());
        // Only the program's prefix is named here, so the row asks for no more than status 2 and a
        // single line.
        QTest::newRow("a folder for a file") << QStringList{"import", fixture("refused"), "--out", out}
                                             << QByteArray("quillon-admin import: ");
    }

    // Status 2 sets these mistakes apart from a schedule that was read and refused, which gives 1.
    // Counting the line breaks makes sure that no usage text follows the message.
    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, named);
        const AdminRun run = runAdmin(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.startsWith("quillon-admin import: ") && run.err.count('\n') == 1 &&
                     run.err.contains(named),
                 run.err.constData());
        QVERIFY(!QFileInfo::exists(m_dir.filePath("bad")));
    }

    // Asking for help succeeds without a schedule or --out, and the text goes to the standard
    // output, unlike the messages above.
    void help() {
        const AdminRun run = runAdmin({"import", "--help"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(
            run.out.startsWith("Usage: quillon-admin import SCHEDULE --out DIR [--onto-conference-days]"));
    }

private:
    QTemporaryDir m_dir;
    // Filled in initTestCase and only read after that, so the tests that use it do not depend on
    // each other's order.
    QHash<QString, Imported> m_imported;
};

// No window system is needed for these tests. The moc file follows the class, since the class with
// Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestAdminImport)
#include "test_admin_import.moc"
