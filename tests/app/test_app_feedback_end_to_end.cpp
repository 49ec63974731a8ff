// Session feedback from end to end: the real app validates a registered badge number with the
// real survey role of quillon-server, sends a survey, and the server's export holds it.

#include "FeedbackFixture.h"
#include "ServerProcess.h"

#include <QFile>
#include <QProcess>
#include <QTest>

class FeedbackEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void aRegisteredBadgeValidatesAndItsSurveyIsStored() {
        QTemporaryDir dir;
        QFile badges(dir.filePath("badges.txt"));
        QVERIFY(badges.open(QIODevice::WriteOnly));
        badges.write("57\n58\n");
        // Closing writes the numbers out before the server is started with the file.
        badges.close();
        const QString database = dir.filePath("surveys.db");
        QByteArray exported;
        {
            // The inner block ends the fixture and then the server, so both are gone before the
            // export opens the database.
            ServerProcess server({"--survey-db", database, "--badges", badges.fileName()});
            QVERIFY(server.port() != 0);
            // The script saves 99 first and takes a state, then removes its two digits with two
            // backspaces, types 57 and goes on to the survey.
            FeedbackFixture f(3000, server.port());
            // A number that is not registered first, then the attendee's own.
            const AppResult r =
                f.run(FeedbackFixture::openDetails() + FeedbackFixture::tapSurveyButton() +
                      FeedbackFixture::typeAndSave("99") + "settle\nstate\n" +
                      "tap 240 200\nkey backspace\nkey backspace\ntype 57\ntap 120 760\nsettle\n" +
                      "drag 240 700 240 400 500\nadvance 1000\ntap 85 247\ntap 240 347\n" +
                      "tap 120 760\nsettle\nstate\n");
            // An attendeeID of 0 means that no badge has been accepted, so 99 was refused.
            QCOMPARE(r.states().at(0).value("attendeeID").toDouble(), 0.0);
            QCOMPARE(r.states().at(1).value("screenID").toString(), QString("sessionDetails"));
            QCOMPARE(r.states().at(1).value("attendeeID").toDouble(), 57.0);
        }
        QProcess exporter;
        // The export is a separate run of the server program on the same database file, so it can
        // only show what was really stored.
        exporter.start(QStringLiteral(QUILLON_SERVER), {"--survey-db", database, "--export-surveys"});
        QVERIFY(exporter.waitForFinished(10000));
        const QList<QByteArray> lines = exporter.readAllStandardOutput().trimmed().split('\n');
        // The header and a single row: one survey was stored, once.
        QCOMPARE(lines.size(), 2);
        const QList<QByteArray> header = lines.at(0).split(',');
        const QList<QByteArray> row = lines.at(1).split(',');
        // Looks a value up by its column's name, so the order of the columns does not matter. An
        // unknown name gives index -1 and an empty value, which fails the comparison.
        auto field = [&](const char* name) { return row.value(header.indexOf(name)); };
        QCOMPARE(field("userID"), QByteArray("57"));
        QCOMPARE(field("sessionID"), QByteArray("41"));
        QCOMPARE(field("whatExpected"), QByteArray("1"));
        QCOMPARE(field("authoritative"), QByteArray("0"));
        QCOMPARE(field("sessionRating"), QByteArray("-1"));
        QCOMPARE(field("userClient"), QByteArray("Android"));
    }
};

QTEST_GUILESS_MAIN(FeedbackEndToEndTest)
#include "test_app_feedback_end_to_end.moc"
