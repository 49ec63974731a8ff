// Start-up against a conference data server that works against the app: whatever it sends,
// or however slowly, the app reaches its main menu in time with the bundled programme, and the
// databases are as they were.

#include "AppRun.h"
#include "FixturePackage.h"
#include "ScriptedHttpServer.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Behaviour = ScriptedHttpServer::Behaviour;
using Reply = ScriptedHttpServer::Reply;

const QString kBase = QStringLiteral("/clients/mobile/quillon/2012/");
const QByteArray kTimeCheck = "<timecheck><timestamp>2012-04-14 18:00:00</timestamp></timecheck>";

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
        QCOMPARE(state.value("counts").toObject(), installed.states().first().value("counts").toObject());
        QCOMPARE(contents(storage.path()), before);
    }
};

QTEST_GUILESS_MAIN(HostileServerTest)
#include "test_app_hostile_server.moc"
