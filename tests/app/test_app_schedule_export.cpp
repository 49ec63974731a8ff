// "Export my schedule" from the extras sheet, through the real app: the calendar file of the
// starred sessions written into the documents folder (the storage folder under the driver) and
// handed to the desktop as the driver's openURI event; a file that cannot be written, told in the
// bar for a while, with nothing handed over.

#include "ChangesRun.h"
#include "Files.h"

#include <QDir>
#include <QUrl>

namespace {

const QString kSheet = QStringLiteral("key menu\nadvance 400\n");
const QString kFile = QStringLiteral("quillon-2012-my-schedule.ics");

QList<QJsonObject> opened(const AppResult& r) {
    QList<QJsonObject> out;
    for (const QJsonObject& line : r.lines) {
        if (line.value("event").toString() == "openURI")
            out << line;
    }
    return out;
}

} // namespace

class ScheduleExportTest : public QObject {
    Q_OBJECT

private slots:
    void theEntryWritesTheFileAndHandsItOver_data() {
        QTest::addColumn<QString>("choose");
        QTest::newRow("a tap") << "tap 240 748\n";
        QTest::newRow("a screen reader") << "act Export my schedule Press\n";
    }
    void theEntryWritesTheFileAndHandsItOver() {
        QFETCH(QString, choose);
        ChangesRun run;
        run.install();
        const AppResult r = run.start({}, "settle\n" + kSheet + choose + "dump\nstate\nquit\n", "none");
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        const QString path = QDir(run.storage.path()).filePath(kFile);
        const QList<QJsonObject> uris = opened(r);
        QCOMPARE(uris.size(), 1);
        QCOMPARE(uris.first().value("uri").toString(), QUrl::fromLocalFile(path).toString());
        QVERIFY(uris.first().value("uri").toString().startsWith("file:///"));
        // The starred sessions, each by its stable identifier.
        const QString calendar = QString::fromUtf8(readFile(path));
        QCOMPARE(calendar.count("BEGIN:VEVENT"), 3);
        for (const char* id : {"2001", "2003", "2005"})
            QVERIFY2(calendar.contains(QStringLiteral("UID:session-%1@quillon2012.invalid").arg(id)),
                     qPrintable(calendar));
        // With their descriptions, which the load leaves in the database until they are asked for.
        QCOMPARE(calendar.count("About it."), 3);
        // The sheet closed over the screen it was opened on, and nothing else came up.
        QCOMPARE(r.states().first().value("screenID").toString(), QString("main"));
        QVERIFY(element(r.dumps().first(), "noticeBar").isEmpty());
        QVERIFY2(errorLines(r).isEmpty(), qPrintable(r.errors));
    }

    void aFileThatCannotBeWrittenIsToldInTheBar() {
        ChangesRun run;
        run.install();
        QVERIFY(QDir(run.storage.path()).mkpath(kFile + "/in-the-way"));
        const AppResult r =
            run.start({},
                      "settle\n" + kSheet + "tap 240 748\ndump\naccessible\nadvance 9000\ndump\n" +
                          "advance 1000\ndump\nquit\n",
                      "none");
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QVERIFY(opened(r).isEmpty());
        const QJsonObject bar = element(r.dumps().at(0), "noticeBar");
        QVERIFY(bar.value("visible").toBool());
        QCOMPARE(element(r.dumps().at(0), "noticeBarSummary_txt").value("text").toString(),
                 QString("My schedule could not be exported"));
        // At the foot of the display, over the screen.
        QCOMPARE(bar.value("sceneY").toDouble() + bar.value("height").toDouble(), 790.0);
        const QJsonObject button = accessibleObject(
            r.linesWith("accessible").first().value("accessible").toArray(),
            element(r.dumps().at(0), "noticeBarSummary_txt").value("text").toString() + ", " +
                element(r.dumps().at(0), "noticeBarBody_txt").value("text").toString());
        QCOMPARE(button.value("role").toString(), QString("Button"));
        // For 10 s on the clock.
        QVERIFY(element(r.dumps().at(1), "noticeBar").value("visible").toBool());
        QVERIFY(element(r.dumps().at(2), "noticeBar").isEmpty());
        const QStringList lines = errorLines(r);
        QVERIFY2(lines.size() == 1 && lines.first().contains("my schedule is not exported"),
                 qPrintable(r.errors));
    }
};

QTEST_APPLESS_MAIN(ScheduleExportTest)
#include "test_app_schedule_export.moc"
