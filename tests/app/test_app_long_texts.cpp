// Descriptions and biographies stay in the database until a screen shows one: what the details
// and the speaker's page show is read from the row the record came from, after the start-up's
// update, through the real app.

#include "AppRun.h"
#include "DataServer.h"
#include "FixturePackage.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kBase = QStringLiteral("/clients/mobile/quillon/2012/");

QJsonObject session(int id, int minute, const QString& details) {
    return {{"sessionID", id},
            {"day", "Monday"},
            {"time", QString("10:%1 AM to 11:00 AM").arg(minute, 2, 10, QChar('0'))},
            {"timestamp", QString("2012-04-16 10:%1:00").arg(minute, 2, 10, QChar('0'))},
            {"title", QString("Session %1 at %2").arg(id).arg(minute)},
            {"speakerID", "7"},
            {"trackName", "Mobile"},
            {"room", "Lab B"},
            {"hasChild", "TRUE"},
            {"details", details}};
}

QJsonArray speakers() {
    return {QJsonObject{{"speaker_id", 7},
                        {"speaker_firstname", "Ines"},
                        {"speaker_lastname", "Mora"},
                        {"speaker_photo", "-"},
                        {"speaker_bio", "<p>Old bio.</p>"}}};
}

// The schedule on Monday, then the row at the position; the details' text is dumped and the
// details left again.
QString detailsOfRow(int position) {
    return QStringLiteral("tap 240 %1\ndump\nkey back\n").arg(180 + 100 * position + 50);
}

QString detailsText(const QJsonObject& dump) {
    return element(dump, "sessionDetails_txt").value("text").toString();
}

QByteArray updatedSession(const QString& action, int id, int minute, const QString& details) {
    return QStringLiteral(
               "<session><action>%1</action><sessionID>%2</sessionID><day>Monday</day>"
               "<time>10:%3 AM to 11:00 AM</time><timestamp>2012-04-16 10:%3:00</timestamp>"
               "<title>Session %2 at %3</title><speakerID>7</speakerID><trackName>Mobile</trackName>"
               "<room>Lab B</room><hasChild>TRUE</hasChild><details>%4</details></session>")
        .arg(action)
        .arg(id)
        .arg(minute, 2, 10, QChar('0'))
        .arg(details.toHtmlEscaped())
        .toUtf8();
}

} // namespace

class LongTextsTest : public QObject {
    Q_OBJECT

private slots:
    // The key of a session is no key of its row: two sessions of one id show their own texts.
    void sessionsSharingAnIdShowTheirOwnDescription() {
        FixturePackage package(speakers(), {session(5, 0, "<p>First of five.</p>"),
                                            session(5, 10, "<p>Second of five.\\rAgain.</p>")});
        QTemporaryDir storage;
        const AppResult r =
            runApp(AppOptions(storage.path(), package.path()),
                   "settle\ntap 125 225\n" + detailsOfRow(0) + detailsOfRow(1) + detailsOfRow(0) + "quit\n");
        QCOMPARE(r.dumps().size(), 3);
        QCOMPARE(detailsText(r.dumps().at(0)), QString("First of five."));
        QCOMPARE(detailsText(r.dumps().at(1)), QString("Second of five.\n\nAgain."));
        QCOMPARE(detailsText(r.dumps().at(2)), QString("First of five."));
        QVERIFY2(r.errors.isEmpty(), qPrintable(r.errors));
    }

    // The update runs before the load: a session updated in place, one deleted and added again
    // (a new row), a session added and a speaker updated show the texts of the update, and the
    // counts are those of the lists.
    void textsShownAfterAnUpdateAreTheUpdatedOnes() {
        FixturePackage package(speakers(),
                               {session(1, 0, "<p>Old one.</p>"), session(2, 10, "<p>Old two.</p>")});
        QTemporaryDir storage;
        runApp(AppOptions(storage.path(), package.path()), "settle\nquit\n");
        DataServer data;
        data.serve("timecheck.xml", "<timecheck><timestamp>2012-04-14 18:00:00</timestamp></timecheck>");
        data.serve("updates.xml",
                   "<updates>" + updatedSession("update", 1, 0, "<p>New one.</p>") +
                       updatedSession("delete", 2, 10, {}) + updatedSession("add", 2, 10, "<p>New two.</p>") +
                       updatedSession("add", 3, 20, "<p>Three.</p>") +
                       "<speakerData><action>update</action><speaker_id>7</speaker_id><speaker_firstname>Ines"
                       "</speaker_firstname><speaker_lastname>Mora</speaker_lastname><speaker_photo>-"
                       "</speaker_photo><speaker_bio>&lt;p&gt;New bio.&lt;/p&gt;</speaker_bio></speakerData>"
                       "</updates>");
        QFile settings(storage.filePath("settings.ini"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(
            QString("[update]\nbaseUrl=http://127.0.0.1:%1%2\n").arg(data.port()).arg(kBase).toUtf8());
        settings.close();
        AppOptions options(storage.path(), package.path());
        options.network = "WIFI:up";
        options.extra = {"--settings", settings.fileName()};
        const AppResult r =
            runApp(options, "settle\nstate\ntap 125 225\n" + detailsOfRow(0) + detailsOfRow(1) +
                                detailsOfRow(2) + "key back\ntap 355 225\ntap 240 147\ndump\nquit\n");
        const QJsonObject counts = r.states().first().value("counts").toObject();
        QCOMPARE(counts.value("mondayData").toInt(), 3);
        QCOMPARE(counts.value("speakers").toInt(), 1);
        QCOMPARE(r.dumps().size(), 4);
        QCOMPARE(detailsText(r.dumps().at(0)), QString("New one."));
        QCOMPARE(detailsText(r.dumps().at(1)), QString("New two."));
        QCOMPARE(detailsText(r.dumps().at(2)), QString("Three."));
        QCOMPARE(element(r.dumps().at(3), "speakerBio_txt").value("text").toString(), QString("New bio."));
    }
};

QTEST_GUILESS_MAIN(LongTextsTest)
#include "test_app_long_texts.moc"
