// Start-up against a conference data server that works against the app: whatever it sends,
// or however slowly, the app reaches its main menu in time with the bundled programme, asks for
// nothing but the two files, the databases are as they were, and its memory stays bounded. A
// survey service that drops the connection of a form gets it once, and the attendee sees the
// failure; a device without a network asks nothing of anyone.

#include "AppRun.h"
#include "FeedbackFixture.h"
#include "FixturePackage.h"
#include "ScriptedHttpServer.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>

namespace {

using Behaviour = ScriptedHttpServer::Behaviour;
using Reply = ScriptedHttpServer::Reply;

const QString kBase = QStringLiteral("/clients/mobile/quillon/2012/");
const QByteArray kTimeCheck = "<timecheck><timestamp>2012-04-14 18:00:00</timestamp></timecheck>";
// The app's memory stays near what a start takes (a few tens of MiB, some hundreds under the
// address sanitizer), far below what reading a hostile answer whole would take.
constexpr long kMostKiB = 1024L * 1024;

const QString kBadgeNotSaved =
    "There was a problem saving your attendee ID.\n Please verify the number on your badge.";
const QString kSurveyNotSaved = "There was a problem saving your feedback.";

// Every row of both databases, in order.
QString contents(const QString& storage) {
    return querySql(
               storage + "/sessions.db",
               "SELECT group_concat(quote(sessionID) || quote(title) || quote(details) || quote(favorite), "
               "',') FROM (SELECT * FROM sessions ORDER BY sessionID, title)") +
           querySql(storage + "/speakers.db", "SELECT group_concat(quote(speaker_id) || "
                                              "quote(speaker_firstname) || quote(speaker_bio), ',') "
                                              "FROM (SELECT * FROM speakers ORDER BY speaker_id)");
}

} // namespace

class HostileServerTest : public QObject {
    Q_OBJECT

private slots:
    void startUpReachesTheMenuWithTheProgrammeAsItWas_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<int>("timeoutMs");
        const QByteArray deletion =
            "<updates><session><action>delete</action><sessionID>1017</sessionID></session></updates>";
        // One byte every 200 ms: the time check would take 13 s, the update file longer.
        QTest::newRow("trickling time check")
            << "timecheck.xml" << Reply{200, kTimeCheck, Behaviour::Trickle} << 1500;
        QTest::newRow("trickling update file")
            << "updates.xml" << Reply{200, deletion, Behaviour::Trickle} << 1500;
        // Time limits long enough that only the size of the answer can end these requests in time.
        QTest::newRow("update file of 160 MiB")
            << "updates.xml" << Reply{200, deletion, Behaviour::Flood, 0, qint64{160} * 1024 * 1024} << 60000;
        QTest::newRow("time check declaring a terabyte")
            << "timecheck.xml" << Reply{200, kTimeCheck, Behaviour::Overstate, 0, qint64(1) << 40} << 60000;
        QTest::newRow("update file declaring a terabyte")
            << "updates.xml" << Reply{200, deletion, Behaviour::Overstate, 0, qint64(1) << 40} << 60000;
        QTest::newRow("time check never answering")
            << "timecheck.xml" << Reply{200, {}, Behaviour::NeverAnswer} << 1500;
        QTest::newRow("update file never answering")
            << "updates.xml" << Reply{200, {}, Behaviour::NeverAnswer} << 1500;
        QTest::newRow("time check reset") << "timecheck.xml" << Reply{200, {}, Behaviour::Reset} << 10000;
        QTest::newRow("update file reset") << "updates.xml" << Reply{200, {}, Behaviour::Reset} << 10000;
        QTest::newRow("update file cut off") << "updates.xml" << Reply{200, {}, Behaviour::Drop} << 10000;
        QTest::newRow("time check redirected to itself")
            << "timecheck.xml" << Reply{302, {}, Behaviour::Redirect} << 10000;
        QTest::newRow("update file redirected to itself")
            << "updates.xml" << Reply{302, {}, Behaviour::Redirect} << 10000;
        for (const int status : {301, 400, 404, 500, 503}) {
            const QByteArray page = "<html><body>Error " + QByteArray::number(status) + "</body></html>";
            QTest::addRow("time check answering %d", status)
                << "timecheck.xml" << Reply{status, page} << 10000;
            QTest::addRow("update file answering %d", status)
                << "updates.xml" << Reply{status, deletion} << 10000;
        }
        // A billion laughs: ten levels of ten, a gigabyte once expanded.
        QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE updates [<!ENTITY l0 \"1017\">";
        for (int level = 1; level <= 9; ++level)
            bomb += "<!ENTITY l" + QByteArray::number(level) + " \"" +
                    QByteArray("&l" + QByteArray::number(level - 1) + ";").repeated(10) + "\">";
        bomb += "]><updates><session><action>delete</action><sessionID>&l9;</sessionID></session></updates>";
        QTest::newRow("update file with an entity bomb") << "updates.xml" << Reply{200, bomb} << 10000;
        QTest::newRow("time check with an entity bomb")
            << "timecheck.xml" << Reply{200, QByteArray(bomb).replace("<updates>", "<timecheck>")} << 10000;
        QTest::newRow("update file nested a million deep")
            << "updates.xml" << Reply{200, "<updates>" + QByteArray("<session>").repeated(1000000)} << 10000;
        QTest::newRow("update file closed a million deep")
            << "updates.xml"
            << Reply{200,
                     "<updates>" + QByteArray("<a>").repeated(200000) + QByteArray("</a>").repeated(200000) +
                         "<session><action>delete</action><sessionID>1017</sessionID></session></updates>"}
            << 10000;
        // Shapes that readers take quadratic time over, a few MB each: far beyond the limits of
        // what is read, so no update; before, the file was read and applied a minute later.
        QByteArray wide = "<session";
        for (int i = 0; i < 300000; ++i)
            wide += " a" + QByteArray::number(i) + "=\"\"";
        wide += "><action>delete</action><sessionID>1017</sessionID></session>";
        QTest::newRow("update file with an element of 300,000 attributes")
            << "updates.xml" << Reply{200, "<updates>" + wide + "</updates>"} << 10000;
        QTest::newRow("update file with an element of 300,000 attributes and a document type")
            << "updates.xml" << Reply{200, "<!DOCTYPE updates><updates>" + wide + "</updates>"} << 10000;
        QTest::newRow("update file with an entity referred to a million times")
            << "updates.xml"
            << Reply{200, "<!DOCTYPE updates [<!ENTITY e \"" + QByteArray(4000, 'e') +
                              "\">]><updates><session><action>delete</action><sessionID>1017</sessionID>"
                              "<details>" +
                              QByteArray("&e;").repeated(1000000) + "</details></session></updates>"}
            << 10000;
        QTest::newRow("update file with a thousand attribute defaults")
            << "updates.xml"
            << Reply{200,
                     "<!DOCTYPE updates [<!ATTLIST session" + QByteArray(" d CDATA 'x'").repeated(1000) +
                         ">]><updates>" +
                         QByteArray("<session><action>delete</action><sessionID>1017</sessionID></session>")
                             .repeated(10000) +
                         "</updates>"}
            << 10000;
        // Entities that name files and addresses outside: none is read, nothing is fetched.
        QTest::newRow("update file with external entities")
            << "updates.xml"
            << Reply{200,
                     "<?xml version=\"1.0\"?><!DOCTYPE updates [<!ENTITY id SYSTEM \"file:///etc/hostname\">"
                     "<!ENTITY far SYSTEM \"" +
                         kBase.toUtf8() +
                         "outside.xml\">]><updates><session><action>delete</action>"
                         "<sessionID>&id;&far;</sessionID></session></updates>"}
            << 10000;
        QTest::newRow("update file with an external document type")
            << "updates.xml"
            << Reply{200, "<?xml version=\"1.0\"?><!DOCTYPE updates SYSTEM \"" + kBase.toUtf8() +
                              "outside.dtd\"><updates/>"}
            << 10000;
    }
    void startUpReachesTheMenuWithTheProgrammeAsItWas() {
        QFETCH(QString, file);
        QFETCH(Reply, reply);
        QFETCH(int, timeoutMs);
        FixturePackage package;
        QTemporaryDir storage;
        const AppResult installed =
            runApp(AppOptions(storage.path(), package.path()), "settle\nstate\nquit\n");
        QVERIFY2(!installed.states().isEmpty(), qPrintable(installed.errors));
        const QString before = contents(storage.path());
        QVERIFY(!before.isEmpty());

        ScriptedHttpServer server;
        server.on(kBase + "timecheck.xml", {200, kTimeCheck, Behaviour::Answer});
        server.on(kBase + file, reply);
        QFile settings(storage.filePath("settings.ini"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(QString("[update]\nbaseUrl=http://127.0.0.1:%1%2\n[network]\ntimeoutMs=%3\n")
                           .arg(server.port())
                           .arg(kBase)
                           .arg(timeoutMs)
                           .toUtf8());
        settings.close();
        AppOptions options(storage.path(), package.path());
        options.network = "WIFI:up";
        options.extra = {"--settings", settings.fileName()};
        const AppResult run = runApp(options, "settle\nstate\nquit\n");

        QVERIFY2(!run.states().isEmpty(), qPrintable(run.errors));
        const QJsonObject state = run.states().first();
        QVERIFY2(state.value("screenID").toString() == "main", qPrintable(run.errors));
        QVERIFY(server.requests().contains(kBase + file));
        for (const QString& request : server.requests())
            QVERIFY2(request == kBase + "timecheck.xml" || request == kBase + "updates.xml",
                     qPrintable(request));
        QCOMPARE(state.value("counts").toObject(), installed.states().first().value("counts").toObject());
        QCOMPARE(contents(storage.path()), before);
        // The largest the app grew in any run of this test so far.
        rusage children{};
        QVERIFY(getrusage(RUSAGE_CHILDREN, &children) == 0);
        QVERIFY2(children.ru_maxrss < kMostKiB, qPrintable(QString::number(children.ru_maxrss)));
    }

    // The service reads the form and closes or resets the connection without a byte of answer:
    // the form is not sent again on a new connection, which could store it twice; the attendee
    // sees the failure and decides.
    void aFormWhoseConnectionIsDroppedIsSentOnce_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("behaviour");
        for (const auto& [name, behaviour] :
             {std::pair{"closed", Behaviour::CloseFirst}, std::pair{"reset", Behaviour::ResetFirst}}) {
            QTest::addRow("the validation, its connection %s", name)
                << FeedbackFixture::kValidatePath << int(behaviour);
            QTest::addRow("the survey, its connection %s", name)
                << FeedbackFixture::kSubmitPath << int(behaviour);
        }
    }
    void aFormWhoseConnectionIsDroppedIsSentOnce() {
        QFETCH(QString, path);
        QFETCH(int, behaviour);
        const bool survey = path == FeedbackFixture::kSubmitPath;
        FeedbackFixture f;
        f.server().on(FeedbackFixture::kValidatePath, {200, FeedbackFixture::rowCountAnswer("1")});
        f.server().on(FeedbackFixture::kSubmitPath, {200, "<ok/>"});
        f.server().on(path, {200, survey ? QByteArray("<ok/>") : FeedbackFixture::rowCountAnswer("1"),
                             Behaviour(behaviour)});
        const AppResult r =
            f.run(FeedbackFixture::openDetails() + FeedbackFixture::tapSurveyButton() +
                  FeedbackFixture::typeAndSave("57") + "settle\n" +
                  (survey ? FeedbackFixture::submitSurvey() + "advance 250\nsettle\n" : QString()) +
                  "dump\nstate\n");
        QCOMPARE(f.server().requests().count(path), 1);
        QCOMPARE(r.states().first().value("screenID").toString(), survey ? "survey" : "sessionDetails");
        const QString status = survey ? "surveyStatusDialog_mc/statusMsg_txt" : "statusMsg_txt";
        QCOMPARE(element(r.dumps().first(), status).value("text").toString(),
                 survey ? kSurveyNotSaved : kBadgeNotSaved);
    }

    // Without a network the validation fails at once, as on a phone with none, and no request
    // reaches even the service on this machine.
    void withoutANetworkNothingIsAsked() {
        FeedbackFixture f(600000);
        f.server().on(FeedbackFixture::kValidatePath, {200, {}, Behaviour::NeverAnswer});
        AppOptions options = f.options();
        options.network = "none";
        const AppResult r =
            runApp(options, FeedbackFixture::openDetails() + FeedbackFixture::tapSurveyButton() +
                                FeedbackFixture::typeAndSave("57") + "settle\ndump\nstate\nquit\n");
        QCOMPARE(element(r.dumps().first(), "statusMsg_txt").value("text").toString(), kBadgeNotSaved);
        QVERIFY(!element(r.dumps().first(), "spinner_mc").value("visible").toBool());
        QCOMPARE(r.states().first().value("attendeeID").toDouble(), 0.0);
        QCOMPARE(f.server().requests(), QStringList());
    }
};

QTEST_GUILESS_MAIN(HostileServerTest)
#include "test_app_hostile_server.moc"
