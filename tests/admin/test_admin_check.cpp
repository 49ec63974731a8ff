// quillon-admin check, run as the real program on small sources that break one rule each: the
// line it writes for each problem, with its place, errors apart from warnings, and its exit
// status; the bundled programme checks clean of errors.
#include "AdminRun.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

// Builds one session entry that should pass the check by itself. The day is fixed to Sunday, so
// `timestamp` has to fall on 2012-04-15 and agree with the start of `time`. The details hold a
// lone "<" in "a < b" on purpose: the row without problems thereby also shows that such text
// raises no warning.
QJsonObject session(int id, const QString& room, const QString& time, const QString& timestamp) {
    return QJsonObject{{"sessionID", id},
                       {"day", "Sunday"},
                       {"time", time},
                       {"timestamp", timestamp},
                       {"title", "A talk"},
                       {"speakerID", "1,2"},
                       {"trackName", "Mobile"},
                       {"room", room},
                       {"displayOrder", id},
                       {"hasChild", "TRUE"},
                       {"details", "<p>About <b>it</b>: a < b.</p>"},
                       {"externalURL", "-"},
                       {"endPos", 500}};
}

// Each speaker gets the same name, so the tests tell speakers apart by number. The biography
// carries inline markup, a picture from the package and an HTML comment, none of which may raise a
// warning. The photo is a parameter because it is looked up in a table, with "-" standing for
// none.
QJsonObject speaker(int id, const QString& photo) {
    return QJsonObject{
        {"speaker_id", id},
        {"speaker_firstname", "Ada"},
        {"speaker_lastname", "One"},
        {"speaker_company", "Tidewater Labs"},
        {"speaker_title", "Engineer"},
        {"speaker_photo", photo},
        {"speaker_bio",
         "<p>Bio with <i>style</i> and a picture <img src=\"badges/star.svg\"/>.</p><!-- note -->"}};
}

// A source without problems: two rooms, back-to-back sessions in one of them, a session beside
// them without speakers, a break.
QJsonArray goodSessions() {
    // The break has sessionID 0, the lowest number allowed, so the good source also covers that
    // end of the range.
    QJsonObject lunch = session(0, "Foyer", "12:30 PM to 1:30 PM", "2012-04-15 12:30:00");
    lunch.insert("speakerID", "");
    QJsonObject beside = session(1003, "Room 206", "9:30 AM to 10:30 AM", "2012-04-15 09:30:00");
    // This session runs from 9:30 to 10:30 and so overlaps both sessions in Room 204. It must name
    // no speakers, or the good source would draw warnings about a speaker in two places.
    beside.insert("speakerID", "");
    // The order is part of the contract: index 0 here is "#1" in the expected lines, and the
    // helpers below pick sessions by index. Sessions 1001 and 1002 share a room and both speakers,
    // and meet at exactly 10:00, which must not count as an overlap.
    return {session(1001, "Room 204", "9:00 AM to 10:00 AM", "2012-04-15 09:00:00"),
            session(1002, "Room 204", "10:00 AM to 11:15 AM", "2012-04-15 10:00:00"), beside, lunch};
}

// Speaker 1 names a photo the table holds and speaker 2 has none, so neither draws a photo
// warning. Sessions name these two by the numbers 1 and 2.
QJsonArray goodSpeakers() {
    return {speaker(1, "Aditi-Kulkarni.png"), speaker(2, "-")};
}

// Gives the good sessions with one key of one session changed, so that a row breaks a single rule.
// An undefined value removes the key instead, which differs from setting it to an empty text.
QJsonArray withSession(int index, const QString& key, const QJsonValue& value) {
    QJsonArray sessions = goodSessions();
    QJsonObject s = sessions.at(index).toObject();
    if (value.isUndefined())
        s.remove(key);
    else
        s.insert(key, value);
    // The object taken from the array is a copy, so the change has to be put back to take effect.
    sessions.replace(index, s);
    return sessions;
}

// The counterpart of withSession() for speakers: index 0 is speaker 1, index 1 is speaker 2, and
// an undefined value removes the key.
QJsonArray withSpeaker(int index, const QString& key, const QJsonValue& value) {
    QJsonArray speakers = goodSpeakers();
    QJsonObject s = speakers.at(index).toObject();
    if (value.isUndefined())
        s.remove(key);
    else
        s.insert(key, value);
    speakers.replace(index, s);
    return speakers;
}

// Changes time, timestamp and day together. They are checked against each other, so moving a
// session with only one of them would raise a mismatch besides the rule under test.
QJsonArray withTimes(int index, const QString& time, const QString& timestamp,
                     const QString& day = "Sunday") {
    QJsonArray sessions = withSession(index, "time", time);
    QJsonObject s = sessions.at(index).toObject();
    s.insert("timestamp", timestamp);
    s.insert("day", day);
    sessions.replace(index, s);
    return sessions;
}

// The place that begins a problem line: file, position counted from 1, and the number the entry
// itself gives. Rows that name this session inside another message use chopped(2) to drop the
// closing ": ".
const QString kFirst = QStringLiteral("sessions.json #1 (session 1001): ");
const QString kSecond = QStringLiteral("sessions.json #2 (session 1002): ");
// Stands between the place and the message. rules() searches for it to tell warnings from errors,
// so an expected warning has to be built with this exact text.
const QString kWarning = QStringLiteral("warning: ");

} // namespace

// Works from tables: a data slot lists sources with the output expected, and the slot of the same
// name writes each source into the shared temporary folder, runs the program on it and compares
// exit status and both output streams. Status 0 means no errors, 1 means errors found, 2 means the
// check could not be made.
class TestAdminCheck : public QObject {
    Q_OBJECT

private slots:
    // A failure here keeps the other tests from running without a folder to write their sources
    // to.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // `lines` is the whole expected output in order, not a sample. A row therefore also proves
    // that its one fault sets off no second message from a related rule.
    void rules_data() {
        QTest::addColumn<QJsonArray>("speakers");
        QTest::addColumn<QJsonArray>("sessions");
        QTest::addColumn<QStringList>("lines");
        const QJsonArray speakers = goodSpeakers();
        QTest::newRow("nothing wrong") << speakers << goodSessions() << QStringList();
        QTest::newRow("an unknown speaker") << speakers << withSession(0, "speakerID", "1,99")
                                            << QStringList{kFirst + "names the unknown speaker 99"};
        QTest::newRow("a missing speaker")
            << speakers << withSession(0, "speakerID", "1,,2")
            << QStringList{kFirst + "the speakerID list \"1,,2\" has a place without a speaker number"};
        QTest::newRow("no speaker list")
            << speakers << withSession(0, "speakerID", QJsonValue::Undefined)
            << QStringList{kFirst + "has no speakerID list (\"\" for a session without speakers)"};
        // The good sessions carry no speakerCount, so the count is compared only where it is
        // given. Here "1,2" makes 2 speakers against a stated 3.
        QTest::newRow("a speaker count that does not match")
            << speakers << withSession(0, "speakerCount", 3)
            << QStringList{kFirst + "its speakerCount 3 does not match its 2 speakers"};
        QTest::newRow("speaker names that do not match")
            << speakers << withSession(0, "speaker", "Ada One")
            << QStringList{kFirst + "its speaker names \"Ada One\" do not match its 2 speakers"};
        // Session 1002 moves in beside 1003, and the two share 10:00 to 10:30. The clash is
        // reported once, at the entry that comes later in the file, although 1003 starts earlier.
        // Session 1003 has no speakers, so no speaker warning joins it.
        QTest::newRow("two sessions in one room at once")
            << speakers << withSession(1, "room", "Room 206")
            << QStringList{"sessions.json #3 (session 1003): in Room 206 at the same time as " +
                           kSecond.chopped(2) + " (Sunday 10:00 AM to 11:15 AM)"};
        // With the day unknown there is nothing to hold the timestamp against, so no second line
        // about the date follows.
        QTest::newRow("a day outside the four")
            << speakers << withSession(0, "day", "Thursday")
            << QStringList{kFirst +
                           "the day \"Thursday\" is not one of Sunday, Monday, Tuesday and Wednesday"};
        QTest::newRow("a day in lower case")
            << speakers << withSession(0, "day", "sunday")
            << QStringList{kFirst + "the day \"sunday\" is not one of Sunday, Monday, Tuesday and Wednesday"};
        // The four days are 15 to 18 April. A date beyond them gets this message alone, not also
        // the one that it is not on Sunday.
        QTest::newRow("a time stamp after the conference")
            << speakers << withSession(0, "timestamp", "2012-04-19 09:00:00")
            << QStringList{kFirst +
                           "the timestamp 2012-04-19 09:00:00 lies outside the four days of the conference"};
        QTest::newRow("a time stamp on another day")
            << speakers << withSession(0, "timestamp", "2012-04-16 09:00:00")
            << QStringList{kFirst + "the timestamp 2012-04-16 09:00:00 is not on Sunday"};
        QTest::newRow("a time stamp that does not match the time")
            << speakers << withSession(0, "timestamp", "2012-04-15 09:15:00")
            << QStringList{
                   kFirst +
                   "the timestamp 2012-04-15 09:15:00 does not match the start of \"9:00 AM to 10:00 AM\""};
        QTest::newRow("a time stamp that does not parse")
            << speakers << withSession(0, "timestamp", "2012-04-15T09:00")
            << QStringList{
                   kFirst +
                   "the timestamp \"2012-04-15T09:00\" does not parse (the form is \"2012-04-15 09:00:00\")"};
        // Three ways to miss the form: no minutes, an hour above 12, and no end time. The valid
        // timestamp is not reported as well, since there is no start to compare it with.
        for (const char* time : {"9 AM to 10 AM", "13:00 PM to 2:00 PM", "9:00 AM"})
            QTest::addRow("the time \"%s\"", time)
                << speakers << withSession(0, "time", QString::fromLatin1(time))
                << QStringList{
                       kFirst +
                       QStringLiteral("the time \"%1\" does not parse (the form is \"9:00 AM to 10:15 AM\")")
                           .arg(QLatin1String(time))};
        // Read as running past midnight, this would last 23 hours. That is beyond the 8 allowed,
        // so it is taken for an end before the start.
        QTest::newRow("a session that ends before it starts")
            << speakers << withSession(0, "time", "9:00 AM to 8:00 AM")
            << QStringList{kFirst +
                           "the time \"9:00 AM to 8:00 AM\" ends before it starts (a session may run "
                           "past midnight, for at most 8 hours)"};
        QTest::newRow("a session that ends as it starts")
            << speakers << withSession(0, "time", "9:00 AM to 9:00 AM")
            << QStringList{kFirst +
                           "the time \"9:00 AM to 9:00 AM\" ends before it starts (a session may run "
                           "past midnight, for at most 8 hours)"};
        // From 9:00 to 17:30 is 8 hours 30 minutes. The span would also cover session 1002 in the
        // same room, yet one line is expected: a session refused for its length raises no room
        // clash.
        QTest::newRow("a session longer than 8 hours")
            << speakers << withSession(0, "time", "9:00 AM to 5:30 PM")
            << QStringList{kFirst +
                           "the time \"9:00 AM to 5:30 PM\" lasts 8 hours 30 minutes, longer than the 8 "
                           "hours a session may last"};
        // Exactly 8 hours is still allowed. It uses the session in Room 206, which has that room
        // to itself and no speakers, so that the long span meets no other rule.
        QTest::newRow("a session of 8 hours")
            << speakers << withTimes(2, "9:00 AM to 5:00 PM", "2012-04-15 09:00:00") << QStringList();
        // The end, 1:00 AM, is earlier on the clock than the start, but counted into the next day
        // the session lasts 1 hour 30 minutes and is accepted.
        QTest::newRow("a session through midnight")
            << speakers << withTimes(0, "11:30 PM to 1:00 AM", "2012-04-15 23:30:00") << QStringList();
        // A session just after midnight may keep the day whose evening it belongs to: the day says
        // Sunday while the timestamp is already on the 16th.
        QTest::newRow("a session in the night after its day")
            << speakers << withTimes(0, "12:30 AM to 1:30 AM", "2012-04-16 00:30:00") << QStringList();
        // The same allowance reaches past the conference: 00:30 on the 19th still belongs to
        // Wednesday the 18th, though that date is otherwise out of range.
        QTest::newRow("a session in the night after the last day")
            << speakers << withTimes(0, "12:30 AM to 1:30 AM", "2012-04-19 00:30:00", "Wednesday")
            << QStringList();
        // The allowance ends before morning. At 6:00 AM a session belongs to its own date, so this
        // one is reported as not on Sunday.
        QTest::newRow("a session the morning after its day")
            << speakers << withTimes(0, "6:00 AM to 7:00 AM", "2012-04-16 06:00:00")
            << QStringList{kFirst + "the timestamp 2012-04-16 06:00:00 is not on Sunday"};
        QTest::newRow("a session the morning after the last day")
            << speakers << withTimes(0, "9:00 AM to 10:00 AM", "2012-04-19 09:00:00", "Wednesday")
            << QStringList{kFirst +
                           "the timestamp 2012-04-19 09:00:00 lies outside the four days of the conference"};
        // Shows that overlaps are found on a time line that runs on through midnight. The first
        // session ends at 1:00 AM and the second starts at 12:30 AM, so they share half an hour,
        // while the bare clock times would seem far apart.
        QTest::newRow("a room booked across midnight")
            << speakers <<
            [] {
                QJsonArray sessions = withTimes(0, "11:30 PM to 1:00 AM", "2012-04-15 23:30:00");
                QJsonObject late = sessions.at(1).toObject();
                late.insert("time", "12:30 AM to 1:30 AM");
                late.insert("timestamp", "2012-04-16 00:30:00");
                // Without this, speakers 1 and 2 would be in both sessions and the output would
                // gain speaker warnings.
                late.insert("speakerID", "");
                sessions.replace(1, late);
                return sessions;
            }()
            << QStringList{
                   kSecond.chopped(2) +
                   ": in Room 204 at the same time as sessions.json #1 (session 1001) (Sunday 11:30 PM to "
                   "1:00 AM)"};
        // The later entry is the one reported. Its place already shows the repeated number, so the
        // position "#2" is what tells the two entries apart.
        QTest::newRow("a sessionID given twice")
            << speakers << withSession(1, "sessionID", 1001)
            << QStringList{"sessions.json #2 (session 1001): its sessionID 1001 is also that of " +
                           kFirst.chopped(2)};
        QTest::newRow("a sessionID with a fraction")
            << speakers << withSession(1, "sessionID", 1002.5)
            << QStringList{
                   "sessions.json #2 (session 1002.5): its sessionID 1002.5 is not a whole number from 0 to "
                   "4294967295"};
        // A text of digits counts as a number. Repeating 1001 proves it: the clash can only be
        // found if the text was read as the same value.
        QTest::newRow("a sessionID as a text of digits")
            << speakers << withSession(1, "sessionID", "1001")
            << QStringList{"sessions.json #2 (session 1001): its sessionID 1001 is also that of " +
                           kFirst.chopped(2)};
        QTest::newRow("a control character")
            << speakers << withSession(0, "title", QStringLiteral("bell \a"))
            << QStringList{kFirst + "its title holds a control character, which an update file cannot carry"};
        const QString third = QStringLiteral("sessions.json #3 (session 1003): ") + kWarning;
        // Session 1003 overlaps 1001 from 9:30 to 10:00 and 1002 from 10:00 to 10:30, so speaker 1
        // gets one line for each clash. Unlike a shared room this is a warning, and the exit
        // status stays 0.
        QTest::newRow("a speaker in two sessions at once")
            << speakers << withSession(2, "speakerID", "1")
            << QStringList{
                   third +
                       "speaker 1 (Ada One) is in two sessions at once: also in sessions.json #1 (session "
                       "1001) (Sunday 9:00 AM to 10:00 AM)",
                   third +
                       "speaker 1 (Ada One) is in two sessions at once: also in sessions.json #2 (session "
                       "1002) (Sunday 10:00 AM to 11:15 AM)"};
        QTest::newRow("a photo the table cannot find")
            << withSpeaker(0, "speaker_photo", "Nobody-Here.png") << goodSessions()
            << QStringList{"speakers.json #1 (speaker 1): " + kWarning +
                           "the photo \"Nobody-Here.png\" is not in the photo table, so the app shows the "
                           "placeholder (\"-\" for none)"};
        // The file exists in the table under other capitals, but names are matched by case, so
        // this is reported like an unknown photo.
        QTest::newRow("a photo in another case")
            << withSpeaker(0, "speaker_photo", "aditi-kulkarni.png") << goodSessions()
            << QStringList{"speakers.json #1 (speaker 1): " + kWarning +
                           "the photo \"aditi-kulkarni.png\" is not in the photo table, so the app shows the "
                           "placeholder (\"-\" for none)"};
        // Sessions that name speaker 1 at most. The next two rows take away speaker 2's number,
        // and with the usual "1,2" each would also report an unknown speaker 2.
        QJsonArray onlyTheFirst;
        for (const auto& v : goodSessions()) {
            QJsonObject s = v.toObject();
            // Sessions without speakers must stay so. Giving 1003 a speaker would place speaker 1
            // in overlapping sessions.
            s.insert("speakerID", s.value("speakerID").toString().isEmpty() ? "" : "1");
            onlyTheFirst.append(s);
        }
        QTest::newRow("a speaker without a number")
            << withSpeaker(1, "speaker_id", "two") << onlyTheFirst
            << QStringList{"speakers.json #2 (speaker two): has no speaker_id number"};
        QTest::newRow("a speaker_id given twice")
            << withSpeaker(1, "speaker_id", 1) << onlyTheFirst
            << QStringList{"speakers.json #2 (speaker 1): its speaker_id 1 is also that of speakers.json #1 "
                           "(speaker 1)"};
        // Pairs of details and the problem expected after the place, the warning mark and the
        // field name. An image is judged by its address: a web address and an absolute path both
        // count as outside the package.
        const QList<std::pair<const char*, const char*>> html = {
            {"<p>Hi</p><script>alert(1)</script>", "<script>, which the screens cannot show"},
            {"<iframe src=\"http://x.invalid/\"></iframe>", "<iframe>, which the screens cannot show"},
            {"<style>p { color: red }</style><p>Hi</p>", "<style>, which the screens cannot show"},
            {"<p>See <img src=\"http://x.invalid/a.png\"></p>",
             "an image from outside the package (\"http://x.invalid/a.png\"), which the screens never load"},
            {"<img src='/etc/hostname'>",
             "an image from outside the package (\"/etc/hostname\"), which the screens never load"},
            {"<p>Cut off <b", "a tag that does not close at \"<b\""},
        };
        for (const auto& [text, problem] : html)
            QTest::addRow("details %s", text)
                << speakers << withSession(0, "details", QString::fromUtf8(text))
                << QStringList{kFirst + kWarning + "details: " + QString::fromUtf8(problem)};
        // Each tag that cannot be shown gets its own line, in the order of the text, and the field
        // is named so that a biography is told from details.
        QTest::newRow("a biography with a form")
            << withSpeaker(1, "speaker_bio", "<form><input></form>") << goodSessions()
            << QStringList{"speakers.json #2 (speaker 2): warning: speaker_bio: <form>, which the screens "
                           "cannot show",
                           "speakers.json #2 (speaker 2): warning: speaker_bio: <input>, which the screens "
                           "cannot show"};
    }

    void rules() {
        QFETCH(QJsonArray, speakers);
        QFETCH(QJsonArray, sessions);
        QFETCH(QStringList, lines);
        // A new number for each row gives it an empty folder, so no file of an earlier row can
        // take part.
        const QString source = m_dir.filePath(QString::number(++m_case));
        QVERIFY(writeSource(source, speakers, sessions));
        const AdminRun run = runAdmin({"check", source});
        // Warnings alone leave the exit status 0.
        const bool errors = std::any_of(lines.begin(), lines.end(),
                                        [](const QString& l) { return !l.contains(": " + kWarning); });
        // With no expected lines `errors` is false, so the row without problems also asks for
        // status 0.
        QCOMPARE(run.exitCode, errors ? 1 : 0);
        // Skipping empty parts drops the piece after the last line feed and turns empty output
        // into an empty list. The order of lines counts.
        QCOMPARE(QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts), lines);
        // Problems found in a source are results and belong on standard output; standard error has
        // to stay empty even when the status is 1.
        QVERIFY2(run.err.isEmpty(), run.err.constData());
    }

    // The bundled programme has no error; two of its speakers name photos the photo table does not
    // hold, which the app shows as the placeholder.
    void bundledProgrammeChecksClean() {
        // Needs QUILLON_SOURCE in the environment, set to the folder that holds assets/data.
        const AdminRun run = runAdmin({"check", qEnvironmentVariable("QUILLON_SOURCE") + "/assets/data"});
        QCOMPARE(run.exitCode, 0);
        // Position and number differ here: the eleventh entry is speaker 13. Adding, moving or
        // removing speakers in the bundled data can change these lines.
        QCOMPARE(QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts),
                 QStringList(
                     {"speakers.json #11 (speaker 13): warning: the photo \"Rafael-Quintero.png\" is not in "
                      "the photo table, so the app shows the placeholder (\"-\" for none)",
                      "speakers.json #33 (speaker 22): warning: the photo \"Tove-Halvorsen.png\" is not in "
                      "the photo table, so the app shows the placeholder (\"-\" for none)"}));
        QVERIFY(run.err.isEmpty());
    }

    // Sources that cannot be read at all, as opposed to those with faults in them. `named` is the
    // part of the message that must point to the file at fault.
    void unreadable_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QByteArray>("sessions"); // written as sessions.json when not null
        QTest::addColumn<QByteArray>("named");
        // The null text leaves the folder unmade, so the message has to name the first file missed
        // in it.
        QTest::newRow("a missing folder") << "absent" << QByteArray() << QByteArray("absent/speakers.json");
        QTest::newRow("sessions that are no array")
            << "object" << QByteArray("{\"sessionID\": 1}") << QByteArray("sessions.json: not a JSON array");
        QTest::newRow("broken JSON") << "broken" << QByteArray("[{")
                                     << QByteArray("sessions.json: not a JSON array");
    }

    void unreadable() {
        QFETCH(QString, folder);
        QFETCH(QByteArray, sessions);
        QFETCH(QByteArray, named);
        const QString source = m_dir.filePath(folder);
        if (!sessions.isNull()) {
            // Writes a valid source first, which makes the folder and leaves sessions.json as the
            // only file that can be at fault.
            QVERIFY(writeSource(source, goodSpeakers(), {}));
            // Opening for writing only empties the file first. It is closed at the end of this
            // block, before the program runs, so that the program sees the whole text.
            QFile file(source + "/sessions.json");
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(sessions) == sessions.size());
        }
        const AdminRun run = runAdmin({"check", source});
        QCOMPARE(run.exitCode, 2);
        // Exactly one line on standard error, with the name of the command in front and the file
        // at fault in it.
        QVERIFY2(run.err.startsWith("quillon-admin check: ") && run.err.count('\n') == 1 &&
                     run.err.contains(named),
                 run.err.constData());
        QVERIFY(run.out.isEmpty());
    }

    // The command takes exactly one source and refuses an unknown option, with the same status 2
    // as an unreadable source. Asking for help is no error: status 0, with the usage on standard
    // output.
    void commandLine() {
        QCOMPARE(runAdmin({"check"}).exitCode, 2);
        QCOMPARE(runAdmin({"check", "a", "b"}).exitCode, 2);
        QCOMPARE(runAdmin({"check", "a", "--strict"}).exitCode, 2);
        const AdminRun help = runAdmin({"check", "--help"});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.startsWith("Usage: quillon-admin check SOURCE"));
    }

private:
    // Shared by all tests and removed with its contents when the object goes. rules() uses numbers
    // as folder names and unreadable() uses words, so they do not meet.
    QTemporaryDir m_dir;
    int m_case = 0;
};

// The tests start another program and show no window, so they run without a display.
QTEST_GUILESS_MAIN(TestAdminCheck)
#include "test_admin_check.moc"
