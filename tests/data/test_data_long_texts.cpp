// The long texts read when a screen shows them: converted as the load converts them, read once,
// and a text that cannot be read left empty with one line.

#include "LongTexts.h"
#include "sql/SqlWorker.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// QVERIFY leaves the function it stands in, so a failed statement ends build with the failure
// recorded while the calling test goes on. The worker is local: it is gone by the time build
// returns, before LongTexts is given the file.
void build(const QString& file, const QStringList& statements) {
    platform::SqlWorker db;
    QVERIFY(db.open(file));
    for (const QString& sql : statements)
        QVERIFY2(db.run(sql, {}, {}), qPrintable(sql));
}

} // namespace

class LongTextsTest : public QObject {
    Q_OBJECT

private slots:
    void readsTheRowsTextOnce() {
        QTemporaryDir dir;
        const QString sessions = dir.filePath("sessions.db");
        const QString speakers = dir.filePath("speakers.db");
        // Both rows share sessionID 1 and differ by their SQLite row number, 1 and 2, which is
        // what storedRow names. In SQL the text holds a backslash and an r, two characters; the
        // conversion turns them into the blank line expected below.
        build(sessions, {"CREATE TABLE sessions (sessionID INTEGER, details TEXT)",
                         "INSERT INTO sessions VALUES (1, '<p>One.\\rTwo.</p>'), (1, NULL)"});
        // The column has no declared type, so SQLite keeps 42 as an integer, and the fill has to
        // give it back as text.
        build(speakers, {"CREATE TABLE speakers (speaker_id INTEGER, speaker_bio)",
                         "INSERT INTO speakers VALUES (4, 42)"});
        QStringList lines;
        LongTexts texts(sessions, speakers, [&](const QString& line) { lines << line; });
        SessionVO first;
        first.storedRow = 1;
        SessionVO second;
        second.storedRow = 2;
        SpeakerVO speaker;
        speaker.storedRow = 1;
        texts.fill(first);
        texts.fill(second);
        texts.fill(speaker);
        QCOMPARE(first.details, QByteArray("<p>One.\n\nTwo.</p>"));
        QCOMPARE(second.details, QByteArray());
        QCOMPARE(speaker.speaker_bio, QByteArray("42"));
        // Cleared for the NULL row too: an empty storedRow is the mark that nothing is left to
        // read, and the second fill of first depends on it.
        QVERIFY(!first.storedRow && !second.storedRow && !speaker.storedRow);
        // Read: a record changed since keeps what it holds.
        first.details = "kept";
        texts.fill(first);
        QCOMPARE(first.details, QByteArray("kept"));
        // A record not read from the database has nothing to read.
        SessionVO made;
        made.details = "made";
        texts.fill(made);
        QCOMPARE(made.details, QByteArray("made"));
        QCOMPARE(lines, QStringList());
    }

    void aTextThatCannotBeReadStaysEmptyWithOneLine() {
        QTemporaryDir dir;
        const QString sessions = dir.filePath("sessions.db");
        // The file opens but has no sessions table, so here the query is what fails.
        build(sessions, {"CREATE TABLE other (x)"});
        QStringList lines;
        // The folder "none" is not made, so this database cannot even be opened: a second way to
        // fail, with the same outcome.
        LongTexts texts(sessions, dir.filePath("none/speakers.db"),
                        [&](const QString& line) { lines << line; });
        SessionVO session;
        session.sessionID = 9;
        session.storedRow = 1;
        texts.fill(session);
        // The second fill adds no line. A failed read counts as done, so a screen shown again does
        // not repeat the message.
        texts.fill(session);
        QCOMPARE(session.details, QByteArray());
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith("the description of session 9 not read"),
                 qPrintable(lines.first()));
        SpeakerVO speaker;
        speaker.storedRow = 3;
        texts.fill(speaker);
        QCOMPARE(speaker.speaker_bio, QByteArray());
        // One line from the session and one from the speaker.
        QCOMPARE(lines.size(), 2);
    }
};

QTEST_GUILESS_MAIN(LongTextsTest)
#include "test_data_long_texts.moc"
