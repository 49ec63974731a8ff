// A programme of 10,000 sessions as one update from the stand-in data server: made by the
// organisers' tool from the bundled programme, as the conference team would make it, then
// fetched and applied by the real app with its default time limit on every request.
#include "AdminRun.h"
#include "AppRun.h"
#include "DataServer.h"
#include "Files.h"
#include "ProgrammeGenerator.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kSessions = 10000;

} // namespace

class TestAppLargeUpdate : public QObject {
    Q_OBJECT

private slots:
    void tenThousandSessions() {
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const Programme programme = generateProgramme(kSessions, 23);
        QVERIFY(writeSource(work.filePath("new"), programme.speakers, programme.sessions));
        const AdminRun diff = runAdmin({"diff", qEnvironmentVariable("QUILLON_SOURCE") + "/assets/data",
                                        work.filePath("new"), "--out", work.filePath("served")});
        QCOMPARE(diff.exitCode, 0);
        DataServer data;
        QVERIFY(data.port() != 0);
        for (const QString file : {"timecheck.xml", "updates.xml"})
            data.serve(file, readFile(work.filePath("served/" + file)));

        QVERIFY(
            writeFile(work.filePath("settings.ini"),
                      QStringLiteral("[update]\nbaseUrl=http://127.0.0.1:%1/clients/mobile/quillon/2012/\n")
                          .arg(data.port())
                          .toUtf8()));
        AppOptions options(work.filePath("storage"));
        options.network = "WIFI:up";
        options.extra = {"--settings", work.filePath("settings.ini")};
        const AppResult run = runApp(options, "settle\nstate\nquit\n");
        QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors));

        QMap<QString, int> perDay;
        for (const auto& session : programme.sessions)
            ++perDay[session.toObject().value("day").toString().toLower() + "Data"];
        const QJsonObject counts = run.states().first().value("counts").toObject();
        for (const QString day : {"sundayData", "mondayData", "tuesdayData", "wednesdayData"})
            QCOMPARE(counts.value(day).toInt(), perDay.value(day));
        QCOMPARE(counts.value("speakers").toInt(), programme.speakers.size());
    }
};

QTEST_GUILESS_MAIN(TestAppLargeUpdate)
#include "test_app_large_update.moc"
