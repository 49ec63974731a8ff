// What a description or a biography may make its text field load, through the real app: a
// picture of the package by its name, and nothing else. A text stored by an update that names a
// device, a file of the system, a web address or a path out of the package opens its screen as
// if the picture were not there, reads nothing and leaves the app answering.

#include "AppRun.h"
#include "FixturePackage.h"
#include "ScriptedHttpServer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A picture far taller than a line of text: a field that showed it would grow by 400 pixels.
constexpr int kTallPicture = 400;
// One line of text with the paragraph's margin; well below the tall picture or a photo.
constexpr double kTextOnly = 60;

QJsonObject session(const QString& details) {
    return {{"sessionID", 1},        {"day", "Monday"},
            {"time", "10:00 AM"},    {"timestamp", "2012-04-16 10:00:00"},
            {"title", "Session 1"},  {"speakerID", "7"},
            {"speakerCount", 1},     {"speaker", "Ines Mora"},
            {"trackName", "Mobile"}, {"room", "Lab B"},
            {"hasChild", "TRUE"},    {"details", details}};
}

QJsonObject speaker(const QString& bio) {
    return {{"speaker_id", 7},
            {"speaker_firstname", "Ines"},
            {"speaker_lastname", "Mora"},
            {"speaker_photo", "-"},
            {"speaker_bio", bio}};
}

} // namespace

class TextResourcesTest : public QObject {
    Q_OBJECT

private slots:
    void textsLoadOnlyThePackagesPictures_data() {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<bool>("shown");
        // OUTSIDE is a folder outside the package holding tall.png, WEB the address of a web server.
        QTest::newRow("a device that never ends") << "<img src=\"file:///dev/zero\">" << false;
        QTest::newRow("a device by its path") << "<img src=\"/dev/zero\">" << false;
        QTest::newRow("an absolute path") << "<img src=\"OUTSIDE/tall.png\">" << false;
        QTest::newRow("a file address") << "<img src=\"file://OUTSIDE/tall.png\">" << false;
        QTest::newRow("a web address") << "<img src=\"WEB/tall.png\">" << false;
        QTest::newRow("a path up out of the package") << "<img src=\"../tall.png\">" << false;
        QTest::newRow("a picture name that climbs out") << "<img src=\"photos/../../tall.png\">" << false;
        QTest::newRow("a background")
            << "<table background=\"file:///dev/zero\"><tr><td>x</td></tr></table>" << false;
        QTest::newRow("a style sheet") << "<style>@import url(file:///dev/zero);</style>" << false;
        QTest::newRow("a picture of the package") << "<img src=\"photos/Kwame-Asante.svg\">" << true;
    }
    void textsLoadOnlyThePackagesPictures() {
        QFETCH(QString, markup);
        QFETCH(bool, shown);
        QTemporaryDir outside;
        QImage tall(40, kTallPicture, QImage::Format_RGB32);
        tall.fill(Qt::red);
        QVERIFY(tall.save(outside.filePath("tall.png")));
        QFile picture(outside.filePath("tall.png"));
        QVERIFY(picture.open(QIODevice::ReadOnly));
        ScriptedHttpServer web;
        web.on("/tall.png", {200, picture.readAll()});
        const QString html = "<p>About." +
                             QString(markup)
                                 .replace("OUTSIDE", outside.path())
                                 .replace("WEB", QStringLiteral("http://127.0.0.1:%1").arg(web.port())) +
                             "</p>";

        FixturePackage package({speaker(html)}, {session(html)});
        // A path up from the package, or from the app's working folder, finds the tall picture.
        QVERIFY(tall.save(package.path() + "/tall.png"));
        QDir(outside.path()).mkdir("work");
        const QString testFolder = QDir::currentPath();
        QDir::setCurrent(outside.filePath("work"));
        QTemporaryDir storage;
        const AppResult r = runApp(AppOptions(storage.path(), package.path()),
                                   "settle\ntap 125 225\ntap 240 230\ndump\nkey back\nkey back\n"
                                   "tap 355 225\ntap 240 147\ndump\nkey back\nstate\nquit\n");
        QDir::setCurrent(testFolder);

        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.dumps().size(), 2);
        const double description = element(r.dumps().at(0), "sessionDetails_txt").value("height").toDouble();
        const double biography = element(r.dumps().at(1), "speakerBio_txt").value("height").toDouble();
        QCOMPARE(r.dumps().at(0).value("screenID").toString(), QString("sessionDetails"));
        QCOMPARE(r.dumps().at(1).value("screenID").toString(), QString("speakerDetails"));
        if (shown) {
            QVERIFY2(description >= 120 && biography >= 120, qPrintable(QString::number(description)));
        } else {
            QVERIFY2(description < kTextOnly, qPrintable(QString::number(description)));
            QVERIFY2(biography < kTextOnly, qPrintable(QString::number(biography)));
        }
        QCOMPARE(r.states().size(), 1);
        QCOMPARE(r.states().first().value("screenID").toString(), QString("speakers"));
        QVERIFY(web.requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TextResourcesTest)
#include "test_app_text_resources.moc"
