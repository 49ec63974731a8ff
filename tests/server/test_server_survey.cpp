// The survey role of quillon-server, run as the real program and spoken to over real HTTP: the
// validation answer, the checks of a submission, what is stored and exported, and the log.
#include "Files.h"
#include "ServerProcess.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <csignal>
#include <memory>

namespace {

const QByteArray kService = "/schedule/SurveyService.cfc";
// Both targets already carry a query, so a test that adds to it continues with an ampersand. The
// capital M of Method counts: notFound_data expects 404 for method.
const QByteArray kValidate = kService + "?Method=validateAttendee";
const QByteArray kSave = kService + "?Method=saveSurveyForm";
const QByteArray kForm = "application/x-www-form-urlencoded";
// The form the app sends, for registered badge 57.
const QByteArray kGoodSurvey =
    "userID=57&sessionID=1001&whatExpected=1&authoritative=0&authoritativeExplain=None"
    "&informative=-1&informativeExplain=None&slidesUseful=-1&slidesUsefulExplain=None"
    "&openQuestionText=None&sessionRating=2&eventID=15&userClient=Android";
// receivedAt is not part of the form; the other 13 columns are the form's fields in the order
// kGoodSurvey sends them.
const QByteArray kExportHeader =
    "receivedAt,userID,sessionID,whatExpected,authoritative,authoritativeExplain,"
    "informative,informativeExplain,slidesUseful,slidesUsefulExplain,"
    "openQuestionText,sessionRating,eventID,userClient";

HttpReply post(quint16 port, const QByteArray& target, const QByteArray& body,
               const QByteArray& type = kForm) {
    return exchange(port, "POST " + target +
                              " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: " + type +
                              "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
}

// The survey with one field replaced, or left out when the value is null.
QByteArray surveyWith(const QByteArray& name, const QByteArray& value) {
    // The fields keep their order. value goes in as it is, so it must already be percent-encoded,
    // and a name the form lacks changes nothing. An empty value, unlike a null one, keeps the
    // field with nothing after its equals sign.
    QList<QByteArray> fields;
    for (const QByteArray& field : kGoodSurvey.split('&')) {
        // The equals sign is part of the match: without it authoritative would also hit
        // authoritativeExplain.
        if (!field.startsWith(name + '='))
            fields << field;
        else if (!value.isNull())
            fields << name + '=' + value;
    }
    return fields.join('&');
}

// The rowCount of the answer, read as the app reads it: the root's `data`, its `recordset`.
QString rowCount(const QByteArray& answer) {
    // Each call steps one level down to the first child, so recordset has to be the first element
    // in data and data the first in the root. Any other shape gives a text that equals neither 0
    // nor 1, so the caller's comparison fails.
    QXmlStreamReader xml(answer);
    if (!xml.readNextStartElement() || !xml.readNextStartElement() || xml.name() != QLatin1String("data") ||
        !xml.readNextStartElement() || xml.name() != QLatin1String("recordset"))
        return "(no recordset)";
    return xml.attributes().value("rowCount").toString();
}

} // namespace

// One server with one database and badge list, set up in initTestCase, is shared by the tests of
// answers and refusals. They count exported lines before and after a request rather than expecting
// a fixed total, because earlier tests have already stored surveys in it. Each request's log line
// is taken with nextLogLine to keep the log in step. Tests that kill or stop a server, or read its
// whole log, start another one on a database file of its own.
class TestServerSurvey : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // Three badges are registered: 57, 1001 and 9007199254740991, which is 2^53 - 1. The
        // comment, the empty line and the CRLF after 57 have to be tolerated.
        QVERIFY(writeFile(badges(), "# registered for the demonstration\n57\r\n1001\n\n9007199254740991\n"));
        // Makes sure that the file databaseIsCreatedInWalMode reads was made by the server.
        QVERIFY(!QFile::exists(database()));
        m_server =
            std::make_unique<ServerProcess>(QStringList{"--survey-db", database(), "--badges", badges()});
        QVERIFY2(m_server->port() != 0, m_server->process().readAllStandardError().constData());
    }

    // Created when missing, in write-ahead-log mode (the header's format bytes are 2).
    void databaseIsCreatedInWalMode() {
        QFile file(database());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray header = file.read(20);
        QVERIFY(header.startsWith("SQLite format 3"));
        // Offsets 18 and 19 hold the write and read versions of the SQLite file format; 2 in both
        // stands for write-ahead logging.
        QCOMPARE(int(header.at(18)), 2);
        QCOMPARE(int(header.at(19)), 2);
    }

    void validation_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("rowCount");
        QTest::newRow("registered") << QByteArray("attendeeNumber=57&eventID=15") << kForm << "1";
        QTest::newRow("fields in another order")
            << QByteArray("eventID=15&attendeeNumber=1001") << kForm << "1";
        QTest::newRow("largest number")
            << QByteArray("attendeeNumber=9007199254740991&eventID=15") << kForm << "1";
        QTest::newRow("form type with a charset")
            << QByteArray("attendeeNumber=57&eventID=15") << kForm + "; charset=UTF-8"
            << "1";
        QTest::newRow("not registered") << QByteArray("attendeeNumber=58&eventID=15") << kForm << "0";
        QTest::newRow("another event") << QByteArray("attendeeNumber=57&eventID=16") << kForm << "0";
        QTest::newRow("no event") << QByteArray("attendeeNumber=57") << kForm << "0";
        QTest::newRow("no number") << QByteArray("eventID=15") << kForm << "0";
        QTest::newRow("the placeholder's NaN") << QByteArray("attendeeNumber=NaN&eventID=15") << kForm << "0";
        QTest::newRow("an empty field's 0") << QByteArray("attendeeNumber=0&eventID=15") << kForm << "0";
        QTest::newRow("a fraction") << QByteArray("attendeeNumber=57.5&eventID=15") << kForm << "0";
        // %2B decodes to a plus sign and, in the next row, a bare plus to a blank, so the values
        // are 57 with a plus or a blank in front. Many number parsers accept both; the server must
        // not.
        QTest::newRow("a plus sign") << QByteArray("attendeeNumber=%2B57&eventID=15") << kForm << "0";
        QTest::newRow("a blank") << QByteArray("attendeeNumber=+57&eventID=15") << kForm << "0";
        QTest::newRow("not a form") << QByteArray("attendeeNumber=57&eventID=15") << QByteArray("text/plain")
                                    << "0";
        // The escape breaks off after one digit. That is answered like an unregistered badge, with
        // status 200 and rowCount 0, not as a bad request.
        QTest::newRow("a broken escape") << QByteArray("attendeeNumber=57%2&eventID=15") << kForm << "0";
        QTest::newRow("an empty body") << QByteArray() << kForm << "0";
    }

    void validation() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, type);
        QFETCH(QString, rowCount);
        const HttpReply reply = post(m_server->port(), kValidate, body, type);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.contentType, QByteArray("text/xml; charset=UTF-8"));
        // The fetched column is a local variable that hides the function of the same name, hence
        // the leading colons.
        QCOMPARE(::rowCount(reply.body), rowCount);
        QCOMPARE(m_server->nextLogLine(),
                 "POST " + kValidate + " 200 " + QByteArray::number(reply.body.size()));
    }

    void submission_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("as the app sends it") << kGoodSurvey << 200;
        // surveyWith changes one field, so the others are replaced in its result. The search text
        // authoritative=0 cannot match authoritativeExplain, since the equals sign follows the
        // name directly.
        QTest::newRow("nothing answered") << surveyWith("whatExpected", "-1")
                                                 .replace("authoritative=0", "authoritative=-1")
                                                 .replace("sessionRating=2", "sessionRating=-1")
                                          << 200;
        QTest::newRow("highest rating") << surveyWith("sessionRating", "4") << 200;
        // Free texts and userClient may be missing, whereas the rows below refuse a form that
        // lacks its user, session, rating, event or a yes-or-no answer.
        QTest::newRow("the texts left out") << surveyWith("authoritativeExplain", {})
                                                   .replace("&userClient=Android", "")
                                                   .replace("&openQuestionText=None", "")
                                            << 200;
        QTest::newRow("an empty text") << surveyWith("openQuestionText", "") << 200;
        QTest::newRow("user not registered") << surveyWith("userID", "58") << 400;
        QTest::newRow("user not a number") << surveyWith("userID", "NaN") << 400;
        QTest::newRow("user left out") << surveyWith("userID", {}) << 400;
        QTest::newRow("session zero") << surveyWith("sessionID", "0") << 400;
        QTest::newRow("session negative") << surveyWith("sessionID", "-1001") << 400;
        QTest::newRow("session a fraction") << surveyWith("sessionID", "1001.5") << 400;
        QTest::newRow("session with letters") << surveyWith("sessionID", "1001a") << 400;
        QTest::newRow("session left out") << surveyWith("sessionID", {}) << 400;
        // An answer is -1, 0 or 1, so 2 and -2 are the first values outside on either side. For
        // the rating the range is -1 to 4, tried below with 5 and -2.
        QTest::newRow("answer 2") << surveyWith("whatExpected", "2") << 400;
        QTest::newRow("answer -2") << surveyWith("authoritative", "-2") << 400;
        QTest::newRow("answer yes") << surveyWith("informative", "yes") << 400;
        QTest::newRow("answer empty") << surveyWith("slidesUseful", "") << 400;
        QTest::newRow("answer left out") << surveyWith("slidesUseful", {}) << 400;
        QTest::newRow("rating 5") << surveyWith("sessionRating", "5") << 400;
        QTest::newRow("rating -2") << surveyWith("sessionRating", "-2") << 400;
        QTest::newRow("rating left out") << surveyWith("sessionRating", {}) << 400;
        QTest::newRow("another event") << surveyWith("eventID", "14") << 400;
        QTest::newRow("event left out") << surveyWith("eventID", {}) << 400;
        QTest::newRow("a field no survey has") << kGoodSurvey + "&colour=blue" << 400;
        QTest::newRow("a field twice") << kGoodSurvey + "&sessionID=1002" << 400;
        QTest::newRow("a broken escape") << surveyWith("openQuestionText", "100%") << 400;
        // The byte FF occurs nowhere in UTF-8, so the escape is well formed but its result is not
        // text.
        QTest::newRow("a text that is no UTF-8") << surveyWith("openQuestionText", "%FF") << 400;
        QTest::newRow("a text holding NUL") << surveyWith("openQuestionText", "a%00b") << 400;
        QTest::newRow("not a form at all") << QByteArray("<survey/>") << 400;
    }

    void submission() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        // The header line is in both counts and cancels out. No row that expects 200 holds a line
        // break, so one stored survey adds exactly one line.
        const qsizetype before = exportSurveys(database()).lines.size();
        const HttpReply reply = post(m_server->port(), kSave, body);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.body.count('\n'), 1); // one line, a reason when refused
        QCOMPARE(m_server->nextLogLine(), "POST " + kSave + ' ' + QByteArray::number(status) + ' ' +
                                              QByteArray::number(reply.body.size()));
        const Exported after = exportSurveys(database());
        QCOMPARE(after.exitCode, 0);
        QCOMPARE(after.lines.size(), before + (status == 200 ? 1 : 0));
    }

    // The body is the one that submission accepts, so the type alone can cause the refusal.
    void wrongContentTypeIsRefused() {
        const qsizetype before = exportSurveys(database()).lines.size();
        QCOMPARE(post(m_server->port(), kSave, kGoodSurvey, "text/plain").status, 400);
        m_server->nextLogLine();
        QCOMPARE(exportSurveys(database()).lines.size(), before);
    }

    void unreadableBodies_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("head"); // the header lines that tell of the body
        QTest::addColumn<QByteArray>("body");
        const QByteArray multipart = "Content-Type: multipart/form-data; boundary=b\r\n";
        // Turns a=1&b=2 into a multipart body: each field becomes a part opened by --b, with the
        // name in its header and the value after a blank line, and --b-- closes the last. The b
        // must match the boundary named in multipart. Values are not percent-decoded, which is
        // enough for the plain ones used here.
        const auto parts = [](const QByteArray& form) {
            QByteArray body;
            for (const QByteArray& field : form.split('&')) {
                const QList<QByteArray> pair = field.split('=');
                body += "--b\r\nContent-Disposition: form-data; name=\"" + pair.value(0) + "\"\r\n\r\n" +
                        pair.value(1) + "\r\n";
            }
            return body + "--b--\r\n";
        };
        QTest::newRow("a survey as a multipart form") << kSave << multipart << parts(kGoodSurvey);
        QTest::newRow("a validation as a multipart form")
            << kValidate << multipart << parts("attendeeNumber=57&eventID=15");
        QTest::newRow("a multipart form without its boundary")
            << kSave << QByteArray("Content-Type: multipart/form-data\r\n") << parts(kGoodSurvey);
        QTest::newRow("a form said to be gzip that is not")
            << kSave << "Content-Type: " + kForm + "\r\nContent-Encoding: gzip\r\n"
            << kGoodSurvey;
    }

    // A bad request with a one-line reason, nothing stored, and what was left of the body never
    // taken for a request of its own: the request after it is answered, or the connection closed.
    void unreadableBodies() {
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, body);
        const qsizetype before = exportSurveys(database()).lines.size();
        // Two requests go out together: the first without Connection: close, so that the server
        // may go on to the GET behind its body.
        const HttpReply reply =
            exchange(m_server->port(), "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + head +
                                           "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
                                           body + "GET " + kValidate +
                                           " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        QCOMPARE(reply.status, 400);
        // reply.body runs on past the first reply, so its content-length marks the cut: what comes
        // before is the reason, what comes after is the second reply, if there is one.
        const qsizetype length = reply.headers.value("content-length").toLongLong();
        QCOMPARE(reply.body.left(length).count('\n'), 1);
        const QByteArray after = reply.body.mid(length);
        // The GET gets 404 because the service answers to POST alone. Exactly one more status line
        // is allowed: a rest of the form read as a request would bring another reply.
        QVERIFY2(after.isEmpty() || (after.startsWith("HTTP/1.1 404 ") && after.count("HTTP/1.1 ") == 1),
                 after.constData());
        QVERIFY(m_server->nextLogLine().startsWith("POST " + target + " 400 "));
        // There is a second log line only when the GET was answered.
        if (!after.isEmpty())
            m_server->nextLogLine();
        QCOMPARE(exportSurveys(database()).lines.size(), before);
    }

    // Stored as sent, with the time it arrived; exported as CSV that quotes what needs it.
    void storedAndExported() {
        const QDateTime sent = QDateTime::currentDateTimeUtc();
        // Decoded, this reads a+b c, "quoted", then a line break and next line Zoë. The comma,
        // quotes and line break force CSV quoting, with each quote doubled.
        const QByteArray text = "a%2Bb+c%2C+%22quoted%22%0Anext+line+Zo%C3%AB";
        QCOMPARE(post(m_server->port(), kSave,
                      surveyWith("openQuestionText", text).replace("sessionID=1001", "sessionID=4242"))
                     .status,
                 200);
        m_server->nextLogLine();
        const QDateTime answered = QDateTime::currentDateTimeUtc();
        const Exported exported = exportSurveys(database());
        QCOMPARE(exported.exitCode, 0);
        QCOMPARE(exported.lines.first(), kExportHeader);
        const QByteArray all = exported.lines.join('\n');
        // The record spans two lines, so it is searched in the joined text. 4242 appears in no
        // other survey. A time such as 2012-04-14T18:00:00.000Z takes 24 characters and ,57 three
        // more, so going back 40 lands before the record's own line break, and the search for a
        // line starting with 20 finds it. row then runs to the end of the export, so endsWith also
        // demands that this record is the last.
        const QByteArray row = all.mid(all.indexOf("\n20", all.indexOf(",4242,") - 40) + 1);
        const QByteArray expectedRest =
            ",57,4242,1,0,None,-1,None,-1,None,\"a+b c, \"\"quoted\"\"\nnext line Zo\xc3\xab\",2,15,Android";
        QVERIFY2(row.endsWith(expectedRest), row.constData());
        const QDateTime arrived =
            QDateTime::fromString(QString::fromUtf8(row.left(row.indexOf(','))), Qt::ISODateWithMs);
        QVERIFY2(arrived.isValid(), row.constData());
        QVERIFY(arrived >= sent.addMSecs(-1) && arrived <= answered.addMSecs(1));
    }

    void bodySizes_data() {
        QTest::addColumn<int>("bodySize");
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<int>("status");
        QTest::newRow("64 KiB") << 64 * 1024 << false << 200;
        QTest::newRow("one byte more") << 64 * 1024 + 1 << false << 413;
        QTest::newRow("a megabyte") << 1024 * 1024 << false << 413;
        QTest::newRow("64 KiB in chunks") << 64 * 1024 << true << 200;
        QTest::newRow("one byte more in chunks") << 64 * 1024 + 1 << true << 413;
    }

    void bodySizes() {
        QFETCH(int, bodySize);
        QFETCH(bool, chunked);
        QFETCH(int, status);
        // openQuestionText moves to the end so that the x's that follow extend its value and bring
        // the body to exactly bodySize bytes.
        const QByteArray start = surveyWith("openQuestionText", {}) + "&openQuestionText=";
        const QByteArray body = start + QByteArray(bodySize - start.size(), 'x');
        const qsizetype before = exportSurveys(database()).lines.size();
        QByteArray request =
            "POST " + kSave + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: " + kForm;
        if (chunked) {
            request += "\r\nTransfer-Encoding: chunked\r\n\r\n";
            for (qsizetype at = 0; at < body.size(); at += 10000) {
                const QByteArray chunk = body.mid(at, 10000);
                // Sizes are in hexadecimal: 65536 bytes go as six chunks of 2710 (10000) and one
                // of 15a0 (5536). These lines add to what is sent but not to the body that is
                // measured against the limit.
                request += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
            }
            request += "0\r\n\r\n";
        } else {
            request += "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        }
        QCOMPARE(exchange(m_server->port(), request).status, status);
        m_server->nextLogLine();
        QCOMPARE(exportSurveys(database()).lines.size(), before + (status == 200 ? 1 : 0));
    }

    void notFound_data() {
        QTest::addColumn<QByteArray>("request");
        // A valid form of 28 bytes, so that method or path alone causes the 404. The number is
        // written by hand and has to change with the text.
        const QByteArray tail =
            " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: " + kForm +
            "\r\nContent-Length: 28\r\n\r\nattendeeNumber=57&eventID=15";
        QTest::newRow("unknown method") << "POST " + kService + "?Method=deleteAttendee" + tail;
        QTest::newRow("no method") << "POST " + kService + tail;
        QTest::newRow("method in another case") << "POST " + kService + "?method=validateAttendee" + tail;
        QTest::newRow("another path") << "POST /schedule/Other.cfc?Method=validateAttendee" + tail;
        QTest::newRow("a GET") << "GET " + kValidate + tail;
        QTest::newRow("a PUT") << "PUT " + kValidate + tail;
        QTest::newRow("a DELETE") << "DELETE " + kSave + tail;
    }

    void notFound() {
        QFETCH(QByteArray, request);
        QCOMPARE(exchange(m_server->port(), request).status, 404);
        // The 404 body is 10 bytes long whatever was wrong, so its size does not tell a wrong
        // method from a wrong path.
        QVERIFY(m_server->nextLogLine().endsWith(" 404 10"));
    }

    // One line per request, naming the operation but never a value of a form, not even one sent
    // in the query.
    void logHoldsNoFormValue() {
        // A server of its own with nothing taken by nextLogLine, so its error output at the end is
        // the complete log and can be compared as one text.
        ServerProcess server({"--survey-db", m_dir.filePath("log.db"), "--badges", badges()});
        QVERIFY(server.port() != 0);
        post(server.port(), kValidate + "&attendeeNumber=91357", "attendeeNumber=57&eventID=15");
        // %0A is a line break, which would split the log line in two if the decoded text reached
        // the log.
        post(server.port(), kSave, surveyWith("openQuestionText", "secret%0Aword"));
        post(server.port(), kSave + "&openQuestionText=hidden", surveyWith("userID", "91357"));
        // A bare word in the query could be a value as well as a name, so it is expected in the
        // log as a star alone.
        post(server.port(), kValidate + "&91357", "eventID=15");
        server.process().terminate();
        QVERIFY(server.process().waitForFinished(5000));
        const QByteArray log = server.process().readAllStandardError();
        // The last numbers are body sizes: 103 for both validation answers, 7 for the accepted
        // survey, 41 for the refusal. Rewording any of these answers means changing them here.
        QCOMPARE(log, "POST " + kValidate + "&attendeeNumber=* 200 103\nPOST " + kSave + " 200 7\nPOST " +
                          kSave + "&openQuestionText=* 400 41\nPOST " + kValidate + "&* 200 103\n");
    }

    // Several roles in one process.
    void dataAndSurveyTogether() {
        QVERIFY(writeFile(m_dir.filePath("timecheck.xml"), "<timecheck/>\n"));
        ServerProcess server(
            {"--data-dir", m_dir.path(), "--survey-db", m_dir.filePath("both.db"), "--badges", badges()});
        QVERIFY(server.port() != 0);
        QCOMPARE(fetch(server.port(), "/clients/mobile/quillon/2012/timecheck.xml").body,
                 QByteArray("<timecheck/>\n"));
        QCOMPARE(::rowCount(post(server.port(), kValidate, "attendeeNumber=1001&eventID=15").body),
                 QString("1"));
    }

    // A survey answered 200 is in the file, even when the server is killed right after.
    void storedSurveyOutlivesAKill() {
        const QString file = m_dir.filePath("killed.db");
        {
            // The braces around this end the first ServerProcess object before another server
            // opens the same file.
            ServerProcess server({"--survey-db", file, "--badges", badges()});
            QVERIFY(server.port() != 0);
            QCOMPARE(post(server.port(), kSave, kGoodSurvey).status, 200);
            // SIGKILL cannot be caught, so no closing code runs: what the export finds must have
            // been written before the kill.
            QCOMPARE(::kill(static_cast<pid_t>(server.process().processId()), SIGKILL), 0);
            QVERIFY(server.process().waitForFinished(5000));
        }
        // The header and one survey, read before a new server starts; after the second survey it
        // is three lines.
        QCOMPARE(exportSurveys(file).lines.size(), 2);
        ServerProcess again({"--survey-db", file, "--badges", badges()});
        QVERIFY(again.port() != 0);
        QCOMPARE(post(again.port(), kSave, kGoodSurvey).status, 200);
        QCOMPARE(exportSurveys(file).lines.size(), 3);
    }

    // A stop signal ends the server at once and closes the database, whose log is folded in.
    void stopSignals_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }

    void stopSignals() {
        QFETCH(int, signal);
        // The signal number in the name gives each row a new file, so the count of two lines at
        // the end holds for both.
        const QString file = m_dir.filePath(QStringLiteral("stopped-%1.db").arg(signal));
        ServerProcess server({"--survey-db", file, "--badges", badges()});
        QVERIFY(server.port() != 0);
        QCOMPARE(post(server.port(), kSave, kGoodSurvey).status, 200);
        QCOMPARE(::kill(static_cast<pid_t>(server.process().processId()), signal), 0);
        QVERIFY(server.process().waitForFinished(3000));
        QCOMPARE(server.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(server.process().exitCode(), 0);
        // SQLite deletes the -wal file when the last connection closes properly. This has to come
        // before exportSurveys, which opens the database itself.
        QVERIFY(!QFile::exists(file + "-wal"));
        QCOMPARE(exportSurveys(file).lines.size(), 2);
    }

    void badStart_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("badgeList"); // written to the badge file first, when not null
        QTest::addColumn<QByteArray>("named");     // what the message must name
        const QString db = m_dir.filePath("start.db");
        const QString list = m_dir.filePath("start-badges.txt");
        const QStringList survey{"--survey-db", db, "--badges", list};
        // Lines are counted from 1, and the message names the line that fails.
        QTest::newRow("a word in the badge list")
            << survey << QByteArray("57\nfifty\n") << QByteArray("line 2");
        QTest::newRow("badge zero") << survey << QByteArray("0\n") << QByteArray("line 1");
        QTest::newRow("negative badge") << survey << QByteArray("57\n58\n-3\n") << QByteArray("line 3");
        QTest::newRow("badge a fraction") << survey << QByteArray("57.0\n") << QByteArray("line 1");
        QTest::newRow("badge beyond 2^53")
            << survey << QByteArray("9007199254740992\n") << QByteArray("line 1");
        QTest::newRow("two badges on a line") << survey << QByteArray("57 58\n") << QByteArray("line 1");
        QTest::newRow("a blank before a badge") << survey << QByteArray(" 57\n") << QByteArray("line 1");
        QTest::newRow("missing badge list")
            << QStringList{"--survey-db", db, "--badges", m_dir.filePath("absent.txt")} << QByteArray()
            << QByteArray("absent.txt");
        QTest::newRow("survey database without badges")
            << QStringList{"--survey-db", db} << QByteArray() << QByteArray("--badges");
        QTest::newRow("badges without a survey database")
            << QStringList{"--badges", list} << QByteArray("57\n") << QByteArray("--survey-db");
        QTest::newRow("survey database in a missing folder")
            << QStringList{"--survey-db", m_dir.filePath("absent/s.db"), "--badges", list}
            << QByteArray("57\n") << QByteArray("absent/s.db");
        // The same text file serves as database and as badge list, so it exists and can be read
        // but has no SQLite header.
        QTest::newRow("survey database that is no database")
            << QStringList{"--survey-db", list, "--badges", list} << QByteArray("57\n")
            << QByteArray("start-badges.txt");
        // --badges stands where the value should be and must not be taken for a file name.
        QTest::newRow("a role option missing its value") << QStringList{"--survey-db", "--badges", list}
                                                         << QByteArray("57\n") << QByteArray("--survey-db");
        QTest::newRow("export without a database")
            << QStringList{"--export-surveys"} << QByteArray() << QByteArray("--survey-db");
        // A survey server creates a missing database; an export has to refuse one instead.
        QTest::newRow("export of a missing database")
            << QStringList{"--survey-db", m_dir.filePath("absent.db"), "--export-surveys"} << QByteArray()
            << QByteArray("absent.db");
        QTest::newRow("export with a badge list")
            << QStringList{"--survey-db", database(), "--badges", list, "--export-surveys"} << QByteArray()
            << QByteArray("--export-surveys");
        QTest::newRow("no role") << QStringList{} << QByteArray() << QByteArray("role");
        QTest::newRow("no survey connections")
            << survey + QStringList{"--survey-connections", "0"} << QByteArray("57\n")
            << QByteArray("--survey-connections needs a number from 1 to 1000");
        QTest::newRow("survey connections not a number")
            << survey + QStringList{"--survey-connections", "two"} << QByteArray("57\n")
            << QByteArray("'two'");
        QTest::newRow("survey connections beyond 1000") << survey + QStringList{"--survey-connections=1001"}
                                                        << QByteArray("57\n") << QByteArray("'1001'");
        // The number is within range, so the refusal rests on --survey-db being a file path.
        QTest::newRow("survey connections to an SQLite file")
            << survey + QStringList{"--survey-connections", "4"} << QByteArray("57\n")
            << QByteArray("--survey-connections needs a PostgreSQL --survey-db");
        QTest::newRow("survey connections without a survey database")
            << QStringList{"--data-dir", m_dir.path(), "--survey-connections", "4"} << QByteArray()
            << QByteArray("--survey-connections needs a PostgreSQL --survey-db");
        QTest::newRow("survey connections to an export")
            << QStringList{"--survey-db", database(), "--survey-connections", "4", "--export-surveys"}
            << QByteArray() << QByteArray("--export-surveys takes --survey-db only");
    }

    void badStart() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, badgeList);
        QFETCH(QByteArray, named);
        // Rows that need no list pass null and leave the file alone, which may then still hold an
        // earlier row's text.
        if (!badgeList.isNull())
            QVERIFY(writeFile(m_dir.filePath("start-badges.txt"), badgeList));
        QProcess process;
        // --port 0 keeps a wrongly accepted command line away from a fixed port; no row here names
        // a port itself.
        process.start(QStringLiteral(QUILLON_SERVER), QStringList{"--port", "0"} + arguments);
        QVERIFY(process.waitForFinished(10000));
        const QByteArray message = process.readAllStandardError();
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 2);
        QVERIFY2(message.startsWith("quillon-server: ") && message.count('\n') == 1 &&
                     message.contains(named),
                 message.constData());
        QVERIFY(process.readAllStandardOutput().isEmpty());
    }

    // The list the demonstration starts with holds the numbers the README names.
    void demoBadgeList() {
        QFile list(qEnvironmentVariable("QUILLON_SOURCE") + "/assets/server-demo/badges.txt");
        QVERIFY(list.open(QIODevice::ReadOnly));
        const QByteArray numbers = list.readAll();
        QFile readme(qEnvironmentVariable("QUILLON_SOURCE") + "/README.md");
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QByteArray text = readme.readAll();
        int registered = 0;
        for (const QByteArray& line : numbers.split('\n')) {
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            ++registered;
            QVERIFY2(text.contains(line), line.constData());
        }
        // Without this, an empty list would pass, as the loop would have nothing to compare.
        QVERIFY(registered > 0);
    }

private:
    QString database() const { return m_dir.filePath("surveys.db"); }
    QString badges() const { return m_dir.filePath("badges.txt"); }

    // Declared before m_server, so the folder is removed only after the server object is gone.
    QTemporaryDir m_dir;
    std::unique_ptr<ServerProcess> m_server;
};

QTEST_GUILESS_MAIN(TestServerSurvey)
#include "test_server_survey.moc"
