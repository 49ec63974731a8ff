// The change records as the app reads them: a row of the records' table as a record (and which
// rows are damaged), what a run of records tells the attendee, and the words of each change, as
// tables.

#include "ChangeSummary.h"
#include "ChangeWords.h"
#include "ProgrammeChange.h"

#include <QTest>

using platform::SqlRow;
using platform::SqlValue;

// Test data columns travel through QVariant, so each type used in addColumn and QFETCH is declared
// as a metatype. The macro has to stand at global scope, before the test class uses the types.
Q_DECLARE_METATYPE(SqlRow)
Q_DECLARE_METATYPE(QList<ProgrammeChange>)
Q_DECLARE_METATYPE(ChangeEntry)

namespace {

SqlValue text(const char* t) {
    return SqlValue::fromText(QString::fromUtf8(t));
}

SqlValue integer(std::int64_t v) {
    return SqlValue::fromInteger(v);
}

// A whole row of a room change of session 1054 in update 3, with one column replaced.
SqlRow roomRow(const QString& column = {}, const SqlValue& value = {}) {
    SqlRow row{{"changeID", integer(7)},          {"updateNumber", integer(3)},
               {"sessionID", integer(1054)},      {"kind", text("room")},
               {"oldDay", text("Wednesday")},     {"oldTime", text("10:15 AM to 11:15 AM")},
               {"oldRoom", text("112")},          {"oldTitle", text("Information Architecture")},
               {"newDay", text("Wednesday")},     {"newTime", text("10:15 AM to 11:15 AM")},
               {"newRoom", text("Harbour Hall")}, {"newTitle", text("Information Architecture")},
               {"lastKnown", SqlValue::null()},   {"seen", integer(0)}};
    // Called without arguments, the helper gives the plain row: an empty column name means nothing
    // is replaced.
    if (!column.isEmpty())
        row.insert(column, value);
    return row;
}

// Puts a record into one line so that a single string comparison covers its key, update, kind,
// rooms and state. The plain row reads "1054 u3 #7 room 112>Harbour Hall unseen". Listed is asked
// before seen, so a record with both set reads "listed".
QString describe(const ProgrammeChange& c) {
    QString out = QStringLiteral("%1 u%2 #%3 %4 %5>%6 %7")
                      .arg(c.sessionID)
                      .arg(c.updateNumber)
                      .arg(c.changeID)
                      .arg(changeKindName(c.kind), c.before.room, c.after.room,
                           c.listed ? "listed" : (c.seen ? "opened" : "unseen"));
    // The suffix appears when a last record is there at all, so the expected texts without it also
    // check that none was read.
    if (c.lastKnown)
        out += QStringLiteral(" last \"%1\" %2")
                   .arg(c.lastKnown->title, c.lastKnown->favorite ? "starred" : "unstarred");
    return out;
}

// One record: its session, kind, update, the place before and after (a day, time, room and
// title in one text "Monday|2:15 PM to 3:15 PM|Room 204|Title"), and whether it is seen.
ProgrammeChange record(std::uint32_t session, ChangeKind kind, qint64 update, const char* before,
                       const char* after, bool seen = false) {
    // value() gives an empty text for a part that is not there, so a short text leaves the rest of
    // the place empty, and "|||" is a place with nothing in it.
    const auto place = [](const char* t) {
        const QStringList parts = QString::fromUtf8(t).split('|');
        return SessionPlace{parts.value(0), parts.value(1), parts.value(2), parts.value(3)};
    };
    // The counter runs on through the whole program, so a record's changeID depends on how many
    // were made before it. The expected texts of the summary leave the ID out, and rows can be
    // added or moved freely. Within a braced list the records are made from left to right, so
    // their IDs rise in that order.
    static qint64 next = 0;
    // The values go by position and must follow the order of the struct's fields.
    ProgrammeChange c{++next, update, session, kind, place(before), place(after), std::nullopt, seen};
    // A cancelled record carries a last record, as one read from the table must: changeFromRow
    // refuses a cancelled row without it.
    if (kind == ChangeKind::Cancelled) {
        SessionVO last;
        last.sessionID = session;
        last.favorite = true;
        c.lastKnown = last;
    }
    return c;
}

// Gives an entry as "1 room Monday|...|Room 204|Sync > Monday|...|Harbour Hall|Sync u1", with "
// seen" after it if it is. The places are joined with the same bar that record() splits on, so the
// summary's expected texts can be built from the very strings that made the records.
QString describe(const ChangeEntry& e) {
    const auto place = [](const SessionPlace& p) {
        return QStringList{p.day, p.time, p.room, p.title}.join('|');
    };
    return QStringLiteral("%1 %2 %3 > %4 u%5%6")
        .arg(e.sessionID)
        .arg(changeKindName(e.kind), place(e.before), place(e.after))
        .arg(e.updateNumber)
        .arg(e.seen ? " seen" : "");
}

} // namespace

// Qt Test runs each test once for every row of the function with the same name and _data after it.
// The tests follow a record's way: a table row is read, a run of records is summed up, and an
// entry is put into words. Each stage starts from values built here, so none depends on another's
// result.
class ChangesTest : public QObject {
    Q_OBJECT

private slots:
    void kindNames() {
        // Each kind must survive the way to its name and back; a new kind has to be added to this
        // list by hand to be covered.
        for (const ChangeKind kind : {ChangeKind::New, ChangeKind::Time, ChangeKind::Room, ChangeKind::Title,
                                      ChangeKind::Details, ChangeKind::Cancelled})
            QCOMPARE(changeKindNamed(changeKindName(kind)), std::optional(kind));
        // Names match by exact case, and a name that is not known gives no kind instead of a
        // default one.
        QCOMPARE(changeKindNamed("Room"), std::nullopt);
        QCOMPARE(changeKindNamed(""), std::nullopt);
    }

    // Two sorts of bad column are told apart. A wrong session key or room leaves a readable record
    // with 0 or an empty text in its place, while a wrong kind, update number or seen value makes
    // the whole row damaged.
    void rows_data() {
        QTest::addColumn<SqlRow>("row");
        QTest::addColumn<QString>("read"); // the record, or "damaged"
        const QString room = "1054 u3 #7 room 112>Harbour Hall unseen";
        QTest::newRow("a room change") << roomRow() << room;
        QTest::newRow("seen on the changes screen")
            << roomRow("seen", integer(1)) << "1054 u3 #7 room 112>Harbour Hall listed";
        QTest::newRow("its session opened")
            << roomRow("seen", integer(2)) << "1054 u3 #7 room 112>Harbour Hall opened";
        // Digits stored as text still count as a key, unlike the update number below, where the
        // text "3" is refused.
        QTest::newRow("a key stored as text") << roomRow("sessionID", text("1054")) << room;
        // The key becomes 0 and the row is still a record; the summary later drops records of
        // session 0.
        QTest::newRow("a key that is no number")
            << roomRow("sessionID", text("x")) << "0 u3 #7 room 112>Harbour Hall unseen";
        // The number is not turned into the text "204": the new room reads as empty.
        QTest::newRow("a room stored as a number")
            << roomRow("newRoom", integer(204)) << "1054 u3 #7 room 112> unseen";
        QTest::newRow("a room that is NULL")
            << roomRow("oldRoom", SqlValue::null()) << "1054 u3 #7 room >Harbour Hall unseen";
        QTest::newRow("an unknown kind") << roomRow("kind", text("moved")) << "damaged";
        QTest::newRow("a kind in capitals") << roomRow("kind", text("ROOM")) << "damaged";
        QTest::newRow("a kind that is a number") << roomRow("kind", integer(3)) << "damaged";
        // The update number has to be a stored integer of at least 1; NULL, text and 0 are each
        // refused.
        QTest::newRow("no update number") << roomRow("updateNumber", SqlValue::null()) << "damaged";
        QTest::newRow("an update number of text") << roomRow("updateNumber", text("3")) << "damaged";
        QTest::newRow("update number 0") << roomRow("updateNumber", integer(0)) << "damaged";
        // The seen column holds 0 for unseen, 1 for listed or 2 for opened. The rows from here try
        // the values on either side of that range, then the wrong storage types.
        QTest::newRow("seen 3") << roomRow("seen", integer(3)) << "damaged";
        QTest::newRow("seen -1") << roomRow("seen", integer(-1)) << "damaged";
        QTest::newRow("seen as text") << roomRow("seen", text("1")) << "damaged";
        QTest::newRow("seen a real") << roomRow("seen", SqlValue::fromReal(0.5)) << "damaged";
    }
    void rows() {
        QFETCH(SqlRow, row);
        QFETCH(QString, read);
        // An outcome without a value becomes the word "damaged", so good and bad rows share one
        // comparison.
        const platform::Outcome<ProgrammeChange> change = changeFromRow(row);
        QCOMPARE(change ? describe(change.value()) : QString("damaged"), read);
    }

    // A cancelled row depends on its lastKnown column, a JSON object in text. Odd fields inside
    // the object are put up with, but a column that holds no such object damages the row.
    void cancelledRows_data() {
        QTest::addColumn<SqlValue>("lastKnown");
        QTest::addColumn<QString>("read");
        QTest::newRow("the last record, starred")
            << text(
                   R"({"sessionID":1024,"title":"Sync Done Right","favorite":1,"room":"112","details":"a\\rb"})")
            << "1024 u3 #7 cancelled 112>Harbour Hall unseen last \"Sync Done Right\" starred";
        QTest::newRow("the last record, unstarred")
            << text(R"({"sessionID":1024,"title":"Sync Done Right","favorite":0})")
            << "1024 u3 #7 cancelled 112>Harbour Hall unseen last \"Sync Done Right\" unstarred";
        // The star is accepted as the text TRUE as well as the number 1.
        QTest::newRow("a star as the text TRUE")
            << text(R"({"title":"T","favorite":"TRUE"})")
            << "1024 u3 #7 cancelled 112>Harbour Hall unseen last \"T\" starred";
        // As with a room stored as a number, a title of the wrong type reads as empty and the rest
        // of the record is kept.
        QTest::newRow("a title that is a number")
            << text(R"({"title":12,"favorite":1})")
            << "1024 u3 #7 cancelled 112>Harbour Hall unseen last \"\" starred";
        // NULL is right for the room change of roomRow() but not here, where the kind is
        // cancelled.
        QTest::newRow("no last record") << SqlValue::null() << "damaged";
        QTest::newRow("not JSON") << text("{\"title\":") << "damaged";
        // This parses as JSON, yet a list is no record.
        QTest::newRow("a JSON list") << text("[1,2]") << "damaged";
        QTest::newRow("a number") << integer(5) << "damaged";
    }
    void cancelledRows() {
        QFETCH(SqlValue, lastKnown);
        QFETCH(QString, read);
        // Kind, session and last record are replaced; the rooms stay those of the room change,
        // which is why the expected texts still say "112>Harbour Hall".
        SqlRow row = roomRow("kind", text("cancelled"));
        row.insert("sessionID", integer(1024));
        row.insert("lastKnown", lastKnown);
        const platform::Outcome<ProgrammeChange> change = changeFromRow(row);
        QCOMPARE(change ? describe(change.value()) : QString("damaged"), read);
    }

    // Reads the JSON directly, without a row around it, to check more fields than describe()
    // shows.
    void lastRecordKeepsWhatTheLoadReads() {
        const auto last = lastKnownRecord(text(
            R"({"sessionID":1024,"time":"11:30 AM to 12:30 PM","day":"Monday","title":"Sync","speaker":"Ines Mora",)"
            R"("speakerID":"1","speakerCount":1,"details":"<p>One\\rTwo</p>","room":"112","trackName":"Mobile",)"
            R"("hasChild":"TRUE","favorite":1})"));
        // QVERIFY leaves the test when there is no record, so the empty SessionVO in the next line
        // never reaches the comparisons.
        QVERIFY(last);
        const SessionVO record = last.value_or(SessionVO());
        QCOMPARE(record.sessionID, 1024u);
        QCOMPARE(record.day, QString("Monday"));
        QCOMPARE(record.time, QString("11:30 AM to 12:30 PM"));
        QCOMPARE(record.speaker, QString("Ines Mora"));
        QCOMPARE(record.speakerCount, 1u);
        // The JSON's trackName ends up in sessionType.
        QCOMPARE(record.sessionType, QString("Mobile"));
        // In the raw string \\r is JSON for a backslash and the letter r, not a carriage return.
        // Those two characters come out as two line feeds.
        QCOMPARE(record.details, QByteArray("<p>One\n\nTwo</p>"));
        QVERIFY(record.hasChild);
        QVERIFY(record.favorite);
    }

    // Each row gives a run of records, oldest first, and the entries expected from it. Records of
    // one session and kind fold into one entry, from the first place to the last, with the latest
    // update number; a new or cancelled session has one entry in place of its separate moves.
    void summary_data() {
        QTest::addColumn<QList<ProgrammeChange>>("records");
        QTest::addColumn<QStringList>("told");
        using K = ChangeKind;
        // Each place below differs from this one in the part its test is about, so an entry that
        // took a place from the wrong record shows in the text.
        const char* a = "Monday|2:15 PM to 3:15 PM|Room 204|Sync";
        const char* moved = "Monday|2:15 PM to 3:15 PM|Harbour Hall|Sync";
        const char* movedAgain = "Monday|2:15 PM to 3:15 PM|Room 305|Sync";
        const char* later = "Tuesday|10:15 AM to 11:15 AM|Room 204|Sync";
        const char* renamed = "Monday|2:15 PM to 3:15 PM|Room 204|Sync Again";
        const char* none = "|||";
        QTest::newRow("nothing") << QList<ProgrammeChange>{} << QStringList{};
        QTest::newRow("one move") << QList{record(1, K::Room, 1, a, moved)}
                                  << QStringList{QString("1 room %1 > %2 u1").arg(a, moved)};
        // Room 204 to Harbour Hall in update 1 and on to Room 305 in update 2 tell one move, Room
        // 204 to Room 305, in update 2.
        QTest::newRow("moved twice: from the first place to the last")
            << QList{record(1, K::Room, 1, a, moved), record(1, K::Room, 2, moved, movedAgain)}
            << QStringList{QString("1 room %1 > %2 u2").arg(a, movedAgain)};
        // The first and last rooms are both Room 204, so the two records cancel out.
        QTest::newRow("moved and back is no move")
            << QList{record(1, K::Room, 1, a, moved), record(1, K::Room, 2, moved, a)} << QStringList{};
        // The room record comes first here, but the time is told first: entries of one session go
        // by kind, not by the order of the records.
        QTest::newRow("a time and a room, in that order")
            << QList{record(1, K::Room, 1, a, moved), record(1, K::Time, 1, a, later)}
            << QStringList{QString("1 time %1 > %2 u1").arg(a, later),
                           QString("1 room %1 > %2 u1").arg(a, moved)};
        // Session 2 leads because its title record is the first of all, even though that record
        // tells nothing, its title being the same before and after. Its details entry, from update
        // 2, therefore stands ahead of session 1's move.
        QTest::newRow("sessions in the order of their first records")
            << QList{record(2, K::Title, 1, a, a), record(1, K::Room, 1, a, moved),
                     record(2, K::Details, 2, a, a)}
            << QStringList{QString("2 details %1 > %1 u2").arg(a),
                           QString("1 room %1 > %2 u1").arg(a, moved)};
        QTest::newRow("a title changed to the same text is none")
            << QList{record(1, K::Title, 1, a, a)} << QStringList{};
        // A details record has no difference in its places to show, so equal places do not drop it
        // as they do a title; two of them still make one entry.
        QTest::newRow("details always tell")
            << QList{record(1, K::Details, 1, a, a), record(1, K::Details, 2, a, a)}
            << QStringList{QString("1 details %1 > %1 u2").arg(a)};
        // The later move gives no entry of its own; it shifts the new session's place to Harbour
        // Hall and its update to 2.
        QTest::newRow("a new session moved since: new, where it is now")
            << QList{record(1, K::New, 1, none, a), record(1, K::Room, 2, a, moved)}
            << QStringList{QString("1 new %1 > %2 u2").arg(none, moved)};
        // The entry starts from Harbour Hall, where the session was when it was cancelled, not
        // from the Room 204 of its first record.
        QTest::newRow("a moved session cancelled: only cancelled")
            << QList{record(1, K::Room, 1, a, moved), record(1, K::Cancelled, 2, moved, none)}
            << QStringList{QString("1 cancelled %1 > %2 u2").arg(moved, none)};
        // A session that came and went within the run was neither there before nor is there after,
        // so there is nothing to tell.
        QTest::newRow("added and cancelled among them: nothing")
            << QList{record(1, K::New, 1, none, a), record(1, K::Cancelled, 2, a, none)} << QStringList{};
        QTest::newRow("cancelled and back: new")
            << QList{record(1, K::Cancelled, 1, a, none), record(1, K::New, 2, none, moved)}
            << QStringList{QString("1 new %1 > %2 u2").arg(none, moved)};
        // Session 1 has one seen and one unseen record, so its entry counts as unseen; session 2's
        // single record is seen, and so is its entry.
        QTest::newRow("seen only when every record is")
            << QList{record(1, K::Room, 1, a, moved, true), record(1, K::Room, 2, moved, movedAgain, false),
                     record(2, K::Title, 1, a, renamed, true)}
            << QStringList{QString("1 room %1 > %2 u2").arg(a, movedAgain),
                           QString("2 title %1 > %2 u1 seen").arg(a, renamed)};
        // Key 0 is what a row with an unreadable session key gets.
        QTest::newRow("a session that never opens tells nothing")
            << QList{record(0, K::Room, 1, a, moved)} << QStringList{};
    }
    void summary() {
        QFETCH(QList<ProgrammeChange>, records);
        QFETCH(QStringList, told);
        QStringList got;
        // The texts are compared as a list, so the order of the entries is checked along with
        // their content.
        for (const ChangeEntry& e : summariseChanges(records))
            got << describe(e);
        QCOMPARE(got, told);
    }

    void words_data() {
        QTest::addColumn<ChangeEntry>("entry");
        QTest::addColumn<QString>("words");
        const SessionPlace monday{"Monday", "2:15 PM to 3:15 PM", "Room 204", "Sync Done Right"};
        // The words rest on the kind and the two places, so session, update and seen are fixed
        // here, and no last record is given even for a cancelled entry.
        const auto entry = [](ChangeKind kind, SessionPlace before, SessionPlace after) {
            return ChangeEntry{1054, kind, std::move(before), std::move(after), std::nullopt, 1, false};
        };
        SessionPlace hall = monday;
        hall.room = "Harbour Hall";
        SessionPlace tuesday = monday;
        tuesday.day = "Tuesday";
        tuesday.time = "10:15 AM to 11:15 AM";
        SessionPlace later = monday;
        later.time = "4:00 PM to 5:00 PM";
        SessionPlace startOnly = monday;
        startOnly.time = "2:15 PM";
        SessionPlace odd = monday;
        odd.time = "after lunch";
        SessionPlace noRoom = monday;
        noRoom.room.clear();
        SessionPlace renamed = monday;
        renamed.title = "Sync, Done Right (Again)";
        SessionPlace untitled = monday;
        untitled.title.clear();
        QTest::newRow("moved") << entry(ChangeKind::Room, monday, hall)
                               << "Moved to Harbour Hall, was Room 204";
        // An empty room drops its half of the sentence; with no new room, the next row turns to
        // "Moved from".
        QTest::newRow("moved from no room")
            << entry(ChangeKind::Room, noRoom, hall) << "Moved to Harbour Hall";
        QTest::newRow("moved to no room") << entry(ChangeKind::Room, monday, noRoom) << "Moved from Room 204";
        // A time is cut to its start: "10:15 AM to 11:15 AM" is told as "10:15 AM".
        QTest::newRow("another day") << entry(ChangeKind::Time, monday, tuesday)
                                     << "Now Tuesday 10:15 AM, was Monday 2:15 PM";
        // The day is named on both sides even when it has not changed.
        QTest::newRow("later the same day")
            << entry(ChangeKind::Time, monday, later) << "Now Monday 4:00 PM, was Monday 2:15 PM";
        QTest::newRow("a time of its start alone")
            << entry(ChangeKind::Time, later, startOnly) << "Now Monday 2:15 PM, was Monday 4:00 PM";
        // A time that cannot be read as a range or a start is shown whole, as it was written, with
        // its day.
        QTest::newRow("a time that does not parse")
            << entry(ChangeKind::Time, monday, odd) << "Now Monday after lunch, was Monday 2:15 PM";
        // The old title is quoted and the new one left out; without an old title the quotation
        // goes too.
        QTest::newRow("renamed") << entry(ChangeKind::Title, monday, renamed)
                                 << "Renamed, was “Sync Done Right”";
        QTest::newRow("named at last") << entry(ChangeKind::Title, untitled, monday) << "Renamed";
        QTest::newRow("details") << entry(ChangeKind::Details, monday, monday) << "Details changed";
        QTest::newRow("new") << entry(ChangeKind::New, {}, monday) << "New in the programme";
        QTest::newRow("cancelled") << entry(ChangeKind::Cancelled, monday, {}) << "Cancelled";
    }
    void words() {
        QFETCH(ChangeEntry, entry);
        QFETCH(QString, words);
        QCOMPARE(changeWords(entry), words);
    }
};

// These tests need no event loop and no application object, so the main function made here creates
// none.
QTEST_APPLESS_MAIN(ChangesTest)
#include "test_data_changes.moc"
