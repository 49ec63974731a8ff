// The end of a script ends the app cleanly whatever is under way: no crash on the way out and
// nothing on standard error, under the sanitizers too.

#include "AppRun.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

class ExitTest : public QObject {
    Q_OBJECT

private slots:
    void endsCleanly_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("silentTiles");
        QTest::addColumn<QString>("script");
        // The keyboard first appears after the driver's touch screen.
        QTest::newRow("a tap and a key during start-up") << "800x1280" << false << "tap 411 423\nkey 7\n";
        // The map's requests are still on their way when the stage goes.
        QTest::newRow("the live map waiting for its tiles")
            << "480x800" << true << "settle\ntap 125 445\nadvance 2000\nstate\n";
        // A tap on the venue's marker glides the map to it on the clock, which outlives the stage.
        QTest::newRow("the live map gliding to a marker")
            << "480x800" << true << "settle\ntap 125 445\nadvance 2000\ntap 240 451\nstate\n";
    }
    void endsCleanly() {
        QFETCH(QString, screen);
        QFETCH(bool, silentTiles);
        QFETCH(QString, script);
        QTemporaryDir storage;
        // Takes connections (the system does, for a server that never looks at them) and
        // answers none.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        AppOptions options(storage.path());
        options.screen = screen;
        if (silentTiles) {
            QFile settings(storage.filePath("settings.ini"));
            QVERIFY(settings.open(QIODevice::WriteOnly));
            settings.write(
                QString("[update]\nbaseUrl=http://127.0.0.1:%1/\n[map]\ntileUrl=http://127.0.0.1:%1/"
                        "{z}/{x}/{y}.png?key={key}\n[network]\ntimeoutMs=1000\n")
                    .arg(silent.serverPort())
                    .toUtf8());
            settings.close();
            options.network = "WIFI:up";
            options.extra = {"--settings", settings.fileName()};
        }
        const AppResult r = runApp(options, script);
        QCOMPARE(r.exitCode, 0);
        for (const QString& line : r.errors.split('\n', Qt::SkipEmptyParts))
            QVERIFY2(line.startsWith("quillon-guide: "), qPrintable(r.errors));
        if (silentTiles)
            QCOMPARE(r.states().last().value("screenID").toString(), QString("map"));
    }
};

QTEST_GUILESS_MAIN(ExitTest)
#include "test_app_exit.moc"
