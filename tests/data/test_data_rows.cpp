// Conversion of database rows into records: every column against the value kinds SQLite can
// hand back, as one table per record kind.

#include "RowConversion.h"

#include <QTest>

using platform::SqlRow;
using platform::SqlValue;

namespace {

// The bytes are digits on purpose: an id of 0 from this value shows that a blob is not read as
// text, where the text "1042" would be.
SqlValue blob() {
    SqlValue v;
    v.type = SqlValue::Type::Blob;
    v.blob = "42";
    return v;
}

// Reads one member by name and returns it as text, so that a single table with string expectations
// can cover numbers, flags, bytes and strings.
QString sessionField(const SessionVO& s, const QString& field) {
    if (field == "sessionID")
        return QString::number(s.sessionID);
    if (field == "title")
        return s.title;
    if (field == "day")
        return s.day;
    if (field == "room")
        return s.room;
    if (field == "sessionType")
        return s.sessionType;
    if (field == "speaker")
        return s.speaker;
    if (field == "speakerCount")
        return QString::number(s.speakerCount);
    if (field == "details")
        return QString::fromUtf8(s.details);
    if (field == "hasChild")
        return s.hasChild ? "true" : "false";
    if (field == "favorite")
        return s.favorite ? "true" : "false";
    if (field == "timeStamp")
        return s.timeStamp;
    // No row expects this, so a misspelt field name fails its row instead of passing as an empty
    // string.
    return "?";
}

} // namespace

// Lets QTest carry the value in a table column. It has to stand at global scope, outside the
// unnamed namespace above.
Q_DECLARE_METATYPE(SqlValue)

class RowConversionTest : public QObject {
    Q_OBJECT

private slots:
    void session_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<SqlValue>("value");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        // Column and field are given separately because they can differ: trackName in the database
        // becomes sessionType in the record.
        auto row = [](const char* name, const char* column, const SqlValue& v, const char* field,
                      const QString& expected) { QTest::newRow(name) << column << v << field << expected; };
        row("id integer", "sessionID", SqlValue::fromInteger(1042), "sessionID", "1042");
        row("id text of digits", "sessionID", SqlValue::fromText("1042"), "sessionID", "1042");
        row("id text with blanks", "sessionID", SqlValue::fromText(" 1042 "), "sessionID", "1042");
        row("id non-numeric text", "sessionID", SqlValue::fromText("abc"), "sessionID", "0");
        row("id NULL", "sessionID", SqlValue::null(), "sessionID", "0");
        // The fraction is cut off, not rounded: 7.9 gives 7, and further down a speaker count of
        // 2.7 gives 2.
        row("id real truncated", "sessionID", SqlValue::fromReal(7.9), "sessionID", "7");
        row("id blob", "sessionID", blob(), "sessionID", "0");
        row("title text", "title", SqlValue::fromText("Offline First"), "title", "Offline First");
        // A session's text columns accept text only, and a number gives an empty string. Speaker
        // names behave differently: there the integer 12 becomes "12".
        row("title number", "title", SqlValue::fromInteger(5), "title", "");
        row("room number stored as text", "room", SqlValue::fromText("112"), "room", "112");
        row("room number stored as number", "room", SqlValue::fromInteger(112), "room", "");
        row("track becomes the type", "trackName", SqlValue::fromText("Hands-On"), "sessionType", "Hands-On");
        row("speaker NULL", "speaker", SqlValue::null(), "speaker", "");
        row("count integer", "speakerCount", SqlValue::fromInteger(2), "speakerCount", "2");
        row("count real", "speakerCount", SqlValue::fromReal(2.7), "speakerCount", "2");
        // Stricter than the id: digits stored as text are read for sessionID but count as 0 here.
        row("count text of digits", "speakerCount", SqlValue::fromText("2"), "speakerCount", "0");
        row("count NULL", "speakerCount", SqlValue::null(), "speakerCount", "0");
        // The C++ literal holds a backslash followed by the letter r, two characters, which the
        // conversion turns into two line feeds. A real carriage return, two rows down, stays as it
        // is.
        row("details escaped r", "details", SqlValue::fromText("<p>One</p>\\r<p>Two</p>"), "details",
            "<p>One</p>\n\n<p>Two</p>");
        row("details escaped R", "details", SqlValue::fromText("One\\RTwo"), "details", "One\n\nTwo");
        row("details real carriage return", "details", SqlValue::fromText("One\rTwo"), "details", "One\rTwo");
        row("details other escapes kept", "details", SqlValue::fromText("a\\nb\\\\"), "details", "a\\nb\\\\");
        row("details NULL", "details", SqlValue::null(), "details", "");
        // The column is left out of the record on purpose of this rule: a valid timestamp goes in
        // and timeStamp stays empty.
        row("timestamp not copied", "timestamp", SqlValue::fromText("2012-04-15 09:00:00"), "timeStamp", "");
        // Both flags follow one rule: the exact text "TRUE" or a value equal to 1 is true and the
        // rest of these rows are false, including "true", a leading blank and the integer 2.
        for (const char* column : {"hasChild", "favorite"}) {
            const QString c = column;
            auto flag = [&](const char* label, const SqlValue& v, bool expected) {
                // Here column and field share one name, so c serves for both; it also starts the
                // row's label, which keeps the labels of the two flags apart.
                QTest::newRow(qPrintable(c + ' ' + label)) << c << v << c << (expected ? "true" : "false");
            };
            flag("TRUE", SqlValue::fromText("TRUE"), true);
            flag("text 1", SqlValue::fromText("1"), true);
            flag("integer 1", SqlValue::fromInteger(1), true);
            flag("real 1", SqlValue::fromReal(1.0), true);
            flag("lower-case true", SqlValue::fromText("true"), false);
            flag("True", SqlValue::fromText("True"), false);
            flag("TRUE with a blank", SqlValue::fromText(" TRUE"), false);
            flag("integer 2", SqlValue::fromInteger(2), false);
            flag("integer 0", SqlValue::fromInteger(0), false);
            flag("NULL", SqlValue::null(), false);
        }
    }

    void session() {
        QFETCH(QString, column);
        QFETCH(SqlValue, value);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        // The row holds just the one column, so each case also shows that the conversion copes
        // with the others being absent.
        SqlRow row;
        row.insert(column, value);
        QCOMPARE(sessionField(sessionFromRow(row), field), expected);
    }

    // None of the three values given reaches the record: the address stays "-", endPos stays 500
    // and status stays empty. The duration is absent from the row and comes out as 60.
    void sessionDefaults() {
        const SessionVO s = sessionFromRow(SqlRow{{"externalURL", SqlValue::fromText("http://x")},
                                                  {"endPos", SqlValue::fromInteger(7)},
                                                  {"status", SqlValue::fromText("new")}});
        QCOMPARE(s.duration, 60.0);
        QCOMPARE(s.externalURL, QString("-"));
        QCOMPARE(s.endPos, 500u);
        QVERIFY(s.status.isEmpty());
    }

    void speaker_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<SqlValue>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("id text") << "speaker_id" << SqlValue::fromText("12") << "12";
        QTest::newRow("id garbage") << "speaker_id" << SqlValue::fromText("twelve") << "0";
        QTest::newRow("name text") << "speaker_firstname" << SqlValue::fromText("Ines") << "Ines";
        QTest::newRow("name integer") << "speaker_firstname" << SqlValue::fromInteger(12) << "12";
        QTest::newRow("name real") << "speaker_firstname" << SqlValue::fromReal(1.5) << "1.5";
        // A real without a fraction loses its decimal point, so 2.0 reads "2" while 1.5 keeps its
        // digits.
        QTest::newRow("name integral real") << "speaker_firstname" << SqlValue::fromReal(2.0) << "2";
        QTest::newRow("name NULL") << "speaker_firstname" << SqlValue::null() << "";
    }

    void speaker() {
        QFETCH(QString, column);
        QFETCH(SqlValue, value);
        QFETCH(QString, expected);
        const SpeakerVO s = speakerFromRow(SqlRow{{column, value}});
        // The column picks the member to compare; a row for any other column than the id is
        // checked against the first name.
        QCOMPARE(column == "speaker_id" ? QString::number(s.speaker_id) : s.speaker_firstname, expected);
    }

    // One blank is put between the names even when one is empty, and nothing is trimmed: "" and
    // "Castillo" give " Castillo".
    void fullName_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both") << "Ines"
                              << "Castillo-Mora"
                              << "Ines Castillo-Mora";
        QTest::newRow("no last name") << "Ines"
                                      << ""
                                      << "Ines ";
        QTest::newRow("no first name") << ""
                                       << "Castillo"
                                       << " Castillo";
        QTest::newRow("blanks kept") << " Ines"
                                     << "Mora "
                                     << " Ines Mora ";
    }

    void fullName() {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, expected);
        SpeakerVO s;
        s.speaker_firstname = first;
        s.speaker_lastname = last;
        QCOMPARE(s.fullName(), expected);
    }
};

// No application object is created, as the conversions need neither an event loop nor files.
QTEST_APPLESS_MAIN(RowConversionTest)
#include "test_data_rows.moc"
