// quillon-admin check, run as the real program on small sources that break one rule each: the
// line it writes for each problem, with its place, and its exit status.
#include "AdminRun.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A session that passes every check when its arguments agree. It names speakers 1 and 2, so both
// must be in the speaker list. The bare "a < b" in the details must not be taken for a tag. There
// is no `speakerCount` or `speaker` field; the rows that test those add them.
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

// The biography holds markup that must pass: an image with a relative path and an HTML comment.
// The photo is either a name from the photo table or "-" for none.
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

// A source without problems: two rooms, back-to-back sessions in one of them, a break.
QJsonArray goodSessions() {
    // The break has the number 0 and an empty speaker list, which is allowed, unlike a list that
    // is missing.
    QJsonObject lunch = session(0, "Foyer", "12:30 PM to 1:30 PM", "2012-04-15 12:30:00");
    lunch.insert("speakerID", "");
    // Session 1001 ends at 10:00 just as 1002 starts in the same room, which is no clash. Session
    // 1003 overlaps both in time, but in another room.
    return {session(1001, "Room 204", "9:00 AM to 10:00 AM", "2012-04-15 09:00:00"),
            session(1002, "Room 204", "10:00 AM to 11:15 AM", "2012-04-15 10:00:00"),
            session(1003, "Room 206", "9:30 AM to 10:30 AM", "2012-04-15 09:30:00"), lunch};
}

QJsonArray goodSpeakers() {
    return {speaker(1, "Aditi-Kulkarni.png"), speaker(2, "-")};
}

// The good sessions with one field of one session changed, so that a row breaks a single rule. An
// undefined value removes the field, any other replaces or adds it. `index` counts from 0, while
// the program's lines count from 1.
QJsonArray withSession(int index, const QString& key, const QJsonValue& value) {
    QJsonArray sessions = goodSessions();
    QJsonObject s = sessions.at(index).toObject();
    if (value.isUndefined())
        s.remove(key);
    else
        s.insert(key, value);
    // `at` gave a copy, so the changed object has to be put back into the array.
    sessions.replace(index, s);
    return sessions;
}

// The same for one speaker; the sessions passed alongside must still name speakers that the list
// holds.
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

// The start of a problem line: the file, the place counted from 1 and the session's own number.
// They belong to the indexes 0 and 1 of `goodSessions`, so reordering that list would break the
// expected lines.
const QString kFirst = QStringLiteral("sessions.json #1 (session 1001): ");
const QString kSecond = QStringLiteral("sessions.json #2 (session 1002): ");

} // namespace

// Each `_data` function fills the table for the test of the same name, which then runs once per
// row. All tests share one temporary folder, in which each source gets a folder of its own.
class TestAdminCheck : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Each row gives the two source files and the full list of lines expected for them. A row
    // fails on an extra line too, so it also shows that one mistake does not set off a second
    // report.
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
        // A missing field is reported, whereas the empty list of the lunch break is not.
        QTest::newRow("no speaker list")
            << speakers << withSession(0, "speakerID", QJsonValue::Undefined)
            << QStringList{kFirst + "has no speakerID list (\"\" for a session without speakers)"};
        QTest::newRow("a speaker count that does not match")
            << speakers << withSession(0, "speakerCount", 3)
            << QStringList{kFirst + "its speakerCount 3 does not match its 2 speakers"};
        QTest::newRow("speaker names that do not match")
            << speakers << withSession(0, "speaker", "Ada One")
            << QStringList{kFirst + "its speaker names \"Ada One\" do not match its 2 speakers"};
        // Moved to Room 206, session 1002 runs from 10:00 to 11:15 and meets session 1003, which
        // lasts until 10:30. The line is placed at the later of the two in the file and names the
        // earlier one; `chopped(2)` takes the colon and blank off its prefix.
        QTest::newRow("two sessions in one room at once")
            << speakers << withSession(1, "room", "Room 206")
            << QStringList{"sessions.json #3 (session 1003): in Room 206 at the same time as " +
                           kSecond.chopped(2) + " (Sunday 10:00 AM to 11:15 AM)"};
        QTest::newRow("a day outside the four")
            << speakers << withSession(0, "day", "Thursday")
            << QStringList{kFirst +
                           "the day \"Thursday\" is not one of Sunday, Monday, Tuesday and Wednesday"};
        // Day names are compared with their case.
        QTest::newRow("a day in lower case")
            << speakers << withSession(0, "day", "sunday")
            << QStringList{kFirst + "the day \"sunday\" is not one of Sunday, Monday, Tuesday and Wednesday"};
        // Sunday is 15 April here, so the four days end on the 18th and the 19th is the first day
        // outside. It is not a Sunday either, but only the first of these two problems is
        // reported.
        QTest::newRow("a time stamp after the conference")
            << speakers << withSession(0, "timestamp", "2012-04-19 09:00:00")
            << QStringList{kFirst +
                           "the timestamp 2012-04-19 09:00:00 lies outside the four days of the conference"};
        // The 16th lies within the conference but is its Monday, so here the day itself is what
        // disagrees.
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
        // In turn: hours without minutes, an end before the start, an hour beyond the 12-hour
        // clock, and a start without an end. The time stamp is not compared with a time that does
        // not parse, so one line is expected for each.
        for (const char* time : {"9 AM to 10 AM", "10:00 AM to 9:00 AM", "13:00 PM to 2:00 PM", "9:00 AM"})
            QTest::addRow("the time \"%s\"", time)
                << speakers << withSession(0, "time", QString::fromLatin1(time))
                << QStringList{
                       kFirst +
                       QStringLiteral("the time \"%1\" does not parse (the form is \"9:00 AM to 10:15 AM\")")
                           .arg(QLatin1String(time))};
        QTest::newRow("a photo the table cannot find")
            << withSpeaker(0, "speaker_photo", "Nobody-Here.png") << goodSessions()
            << QStringList{"speakers.json #1 (speaker 1): the photo \"Nobody-Here.png\" is not in the photo "
                           "table (\"-\" for none)"};
        // The good source has this same name with capitals and passes, so the photo lookup depends
        // on case.
        QTest::newRow("a photo in another case")
            << withSpeaker(0, "speaker_photo", "aditi-kulkarni.png") << goodSessions()
            << QStringList{"speakers.json #1 (speaker 1): the photo \"aditi-kulkarni.png\" is not in the "
                           "photo table (\"-\" for none)"};
        // Without its number the second speaker cannot be found, and sessions that name speaker 2
        // would add lines of their own. Here they name speaker 1 alone, and the break, number 0,
        // still names nobody.
        QJsonArray onlyTheFirst;
        for (const auto& v : goodSessions()) {
            QJsonObject s = v.toObject();
            s.insert("speakerID", s.value("sessionID").toInt() == 0 ? "" : "1");
            onlyTheFirst.append(s);
        }
        // The place shows the text "two" as it was written, since there is no number to show.
        QTest::newRow("a speaker without a number")
            << withSpeaker(1, "speaker_id", "two") << onlyTheFirst
            << QStringList{"speakers.json #2 (speaker two): has no speaker_id number"};
        // Each pair holds the text of the details and the end of the line expected for it. An
        // element is reported once, at its opening tag, and an absolute file path counts as
        // outside the package just as a web address does.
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
                << QStringList{kFirst + "details: " + QString::fromUtf8(problem)};
        // Two forbidden elements in one text give two lines, in the order they appear.
        QTest::newRow("a biography with a form")
            << withSpeaker(1, "speaker_bio", "<form><input></form>") << goodSessions()
            << QStringList{
                   "speakers.json #2 (speaker 2): speaker_bio: <form>, which the screens cannot show",
                   "speakers.json #2 (speaker 2): speaker_bio: <input>, which the screens cannot show"};
    }

    void rules() {
        QFETCH(QJsonArray, speakers);
        QFETCH(QJsonArray, sessions);
        QFETCH(QStringList, lines);
        // A new number for each row keeps the files of an earlier row out of this source.
        const QString source = m_dir.filePath(QString::number(++m_case));
        QVERIFY(writeSource(source, speakers, sessions));
        const AdminRun run = runAdmin({"check", source});
        // The exit status is 0 for a source without problems and 1 once a problem is reported; 2
        // is kept for runs that could not check at all.
        QCOMPARE(run.exitCode, lines.isEmpty() ? 0 : 1);
        // The output ends in a line break, which would leave an empty last piece, so empty parts
        // are skipped.
        QCOMPARE(QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts), lines);
        QVERIFY2(run.err.isEmpty(), run.err.constData());
    }

    // Sources that cannot be read as far as the checks. `named` is a part of the error message
    // that tells which file was at fault.
    void unreadable_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QByteArray>("sessions"); // written as sessions.json when not null
        QTest::addColumn<QByteArray>("named");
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
        // Null, not merely empty, means that nothing is written, so the folder "absent" really
        // does not exist.
        if (!sessions.isNull()) {
            // A complete source is written first and its sessions.json then replaced, so the bad
            // sessions are the only thing wrong with it.
            QVERIFY(writeSource(source, goodSpeakers(), {}));
            QFile file(source + "/sessions.json");
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(sessions) == sessions.size());
        }
        const AdminRun run = runAdmin({"check", source});
        QCOMPARE(run.exitCode, 2);
        // The error is exactly one line on the error output, with the command's name in front; the
        // standard output, where problems of a source would go, stays empty.
        QVERIFY2(run.err.startsWith("quillon-admin check: ") && run.err.count('\n') == 1 &&
                     run.err.contains(named),
                 run.err.constData());
        QVERIFY(run.out.isEmpty());
    }

    // No source, two sources and an unknown option each end with status 2. Asking for help is no
    // error: it ends with 0 and writes the usage to the standard output.
    void commandLine() {
        QCOMPARE(runAdmin({"check"}).exitCode, 2);
        QCOMPARE(runAdmin({"check", "a", "b"}).exitCode, 2);
        QCOMPARE(runAdmin({"check", "a", "--strict"}).exitCode, 2);
        const AdminRun help = runAdmin({"check", "--help"});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.startsWith("Usage: quillon-admin check SOURCE"));
    }

private:
    // Removed with everything in it when the test object goes; `initTestCase` stops the run early
    // if it could not be created.
    QTemporaryDir m_dir;
    // Raised before use, so the folders are "1", "2" and so on, which cannot meet the named
    // folders of `unreadable`.
    int m_case = 0;
};

// Runs without a GUI application, so the tests need no display.
QTEST_GUILESS_MAIN(TestAdminCheck)
#include "test_admin_check.moc"
