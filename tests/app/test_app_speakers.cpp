// The speakers list and a speaker's page through the real app, and the photo table.

#include "AppRun.h"
#include "FixturePackage.h"
#include "SpeakerDetailsScreen.h"
#include "SpeakerPhotoTable.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {

// Drives the real app with scripts that open the speakers list from the main menu, then compares
// the printed dumps (elements) and states (the app's variables) with fixed numbers. The packages
// are built on the spot from speaker() and speakers(), and onSpeakers() puts the opening tap
// before a script fragment and the quit after it. The photo table and the rewriting of biographies
// are checked by direct calls, without a run. Rows are 75 px high in a list that rests at y 110,
// so a tap at y 147 hits the first row and one at 222 the second.
QJsonObject speaker(int id, const QString& first, const QString& last, const QString& photo,
                    int bioLength = 40) {
    return {{"speaker_id", id},       {"speaker_firstname", first}, {"speaker_lastname", last},
            {"speaker_photo", photo}, {"speaker_company", "Co"},    {"speaker_bio", QString(bioLength, 'b')}};
}

// Ids count from 1 while names count from First00, so row i belongs to speaker i + 1. The
// two-digit padding keeps name order equal to id order up to 100 speakers; beyond that First100
// would sort between First10 and First11.
QJsonArray speakers(int count) {
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(speaker(i + 1, QString("First%1").arg(i, 2, 10, QChar('0')), "Last", "-"));
    return out;
}

// The script fragment must end with a line feed, since the quit command is appended straight to
// it. The storage folder is new for the run and goes away on return, so nothing carries over from
// one call to the next.
AppResult onSpeakers(const QString& package, const QString& script, const QString& screen = "480x800") {
    QTemporaryDir storage;
    AppOptions options(storage.path(), package);
    options.screen = screen;
    return runApp(options, "settle\ntap 355 225\n" + script + "quit\n");
}

// The list's y is its scroll position. Rows are dumped relative to the list, so row i stands at
// listY + 75 * i on the display.
double listY(const QJsonObject& dump) {
    return element(dump, "speakerList_mc").value("y").toDouble();
}

// Searches the layout tree breadth first and returns the looks of the first node with the given
// name. The layout comes from the source tree, not from a package. An unreadable file parses to an
// empty object and ends in an empty list, which the size check of the caller turns into a failure.
QStringList looksOf(const QString& layout, const QString& element) {
    QFile file(qEnvironmentVariable("QUILLON_SOURCE") + "/assets/layouts/" + layout);
    file.open(QIODevice::ReadOnly);
    QList<QJsonObject> pending{QJsonDocument::fromJson(file.readAll()).object()};
    while (!pending.isEmpty()) {
        const QJsonObject node = pending.takeFirst();
        if (node.value("name").toString() == element) {
            QStringList out;
            for (const auto& v : node.value("looks").toArray())
                out << v.toString();
            return out;
        }
        // Children go to the back of the queue, so a node nearer the root wins over a deeper one
        // of the same name.
        for (const auto& c : node.value("children").toArray())
            pending << c.toObject();
    }
    return {};
}

} // namespace

class SpeakersTest : public QObject {
    Q_OBJECT

private slots:
    // Positions count from 1 and the table has 46 names; 47 is the answer for whatever does not
    // match a name exactly, with its case and its .png.
    void photoPositions_data() {
        QTest::addColumn<QString>("photo");
        QTest::addColumn<int>("position");
        QTest::newRow("first entry") << speakerPhotoName(1) << 1;
        QTest::newRow("last entry") << speakerPhotoName(46) << 46;
        QTest::newRow("other case") << speakerPhotoName(1).toLower() << 47;
        QTest::newRow("without .png") << speakerPhotoName(1).chopped(4) << 47;
        QTest::newRow("no photo") << "-" << 47;
        QTest::newRow("empty") << "" << 47;
        QTest::newRow("not in the table") << "Tove-Halvorsen.png" << 47;
    }
    void photoPositions() {
        QFETCH(QString, photo);
        QFETCH(int, position);
        QCOMPARE(getPhotoIndex(photo), position);
    }

    void bothPictureSetsKeepTheTablesOrder() {
        const QStringList thumbnails = looksOf("symbols/speakerRowItem.json", "speakerThumbnail");
        const QStringList photos = looksOf("speakerBio.json", "speakerPhoto_mc");
        QCOMPARE(thumbnails.size(), 47);
        QCOMPARE(photos, thumbnails);
        // Position p is entry p - 1 of the list: photo 46 is at index 45, and index 46 holds the
        // placeholder for position 47. A picture out of order here would show one speaker's face
        // on another's row.
        for (int p = 1; p <= 46; ++p)
            QCOMPARE(thumbnails.at(p - 1), "photos/" + speakerPhotoName(p).chopped(4) + ".svg");
        QCOMPARE(thumbnails.at(46), QString("photos/placeholder.svg"));
    }

    // Only a closing tag that directly touches the next opening tag becomes two line breaks. The
    // outermost tags keep their place and case, and both the tags and the quote entity are found
    // in either case.
    void biographies_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("right quote") << "She&rsquo;s here"
                                     << "She's here";
        QTest::newRow("right quote in capitals") << "She&RSQUO;s here"
                                                 << "She's here";
        QTest::newRow("paragraphs") << "<p>One</p><p>Two</p>"
                                    << "<p>One<br><br>Two</p>";
        QTest::newRow("paragraphs in capitals") << "<P>One</P><P>Two</P>"
                                                << "<P>One<br><br>Two</P>";
        // The space between the tags stops the joining, so the text comes back unchanged.
        QTest::newRow("paragraphs a space apart") << "<p>One</p> <p>Two</p>"
                                                  << "<p>One</p> <p>Two</p>";
    }
    void biographies() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(SpeakerDetailsScreen::shownBiography(stored), shown);
    }

    // Line feeds in a biography show as line breaks, as on the session details; line feeds
    // between paragraphs add nothing.
    void lineFeedsShowAsLineBreaks_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("sameAs");
        QTest::addColumn<QString>("text");
        QTest::newRow("two line feeds") << "<p>One.\n\nTwo.</p>"
                                        << "<p>One.<br><br>Two.</p>"
                                        << "One.\n\nTwo.";
        QTest::newRow("paragraphs a line apart") << "<p>One.</p>\n<p>Two.</p>"
                                                 << "<p>One.</p> <p>Two.</p>"
                                                 << "One.\nTwo.";
    }
    // Stores the text under test and a hand-written equivalent as two speakers, opens both pages
    // in one run and expects them to look alike. The first names Ada and Bea fix the row order, so
    // the first dump is the stored text and the second its equivalent.
    void lineFeedsShowAsLineBreaks() {
        QFETCH(QString, stored);
        QFETCH(QString, sameAs);
        QFETCH(QString, text);
        QJsonObject first = speaker(1, "Ada", "One", "-");
        // Replaces the filler biography that speaker() put in.
        first.insert("speaker_bio", stored);
        QJsonObject second = speaker(2, "Bea", "Two", "-");
        second.insert("speaker_bio", sameAs);
        FixturePackage package({first, second}, {});
        const AppResult r = onSpeakers(package.path(), "tap 240 147\ndump\nkey back\ntap 240 222\ndump\n");
        QCOMPARE(r.dumps().size(), 2);
        const QJsonObject shown = element(r.dumps().at(0), "speakerBio_txt");
        const QJsonObject oracle = element(r.dumps().at(1), "speakerBio_txt");
        QCOMPARE(shown.value("text").toString(), text);
        QCOMPARE(oracle.value("text").toString(), text);
        // The same plain text can still be laid out with different gaps, so the heights must agree
        // as well.
        QCOMPARE(shown.value("height").toDouble(), oracle.value("height").toDouble());
    }

    // The speakers are stored out of name order, so row 0 is id 2 and row 1 is id 1. The second
    // dump is therefore the page of Ines, who has no photo, and the third that of Aditi, who has
    // one.
    void rowsAndPages() {
        FixturePackage package({speaker(1, "Ines", "Mora", "-"),
                                speaker(2, "Aditi", "Kulkarni", speakerPhotoName(1)),
                                speaker(3, "Zed", "", "Nobody-Here.png")},
                               {});
        const AppResult r =
            onSpeakers(package.path(), "dump\ntap 240 222\ndump\nstate\nkey back\ntap 240 147\ndump\n");
        const QJsonObject list = r.dumps().at(0);
        QCOMPARE(listY(list), 110.0);
        // First name, then last name: Aditi, Ines, Zed.
        QCOMPARE(element(list, "speakerList_mc/speaker_0/speakerName_txt").value("text").toString(),
                 QString("Aditi Kulkarni"));
        QCOMPARE(element(list, "speakerList_mc/speaker_0/speakerThumbnail").value("look").toInt(), 1);
        // A dash for the photo falls back to look 47, the placeholder. On the speaker's own page
        // the picture is hidden instead.
        QCOMPARE(element(list, "speakerList_mc/speaker_1/speakerThumbnail").value("look").toInt(), 47);
        // The space between the names stays even when the last name is empty.
        QCOMPARE(element(list, "speakerList_mc/speaker_2/speakerName_txt").value("text").toString(),
                 QString("Zed "));
        QCOMPARE(element(list, "speakerList_mc/speaker_2").value("y").toDouble(), 150.0);
        QCOMPARE(element(list, "speakerList_mc/speaker_2/speakerBGElement").value("x").toDouble(), -320.0);
        // The speaker without a photo: names at 5, rule at 130, biography at 135.
        const QJsonObject page = r.dumps().at(1);
        QCOMPARE(r.states().first().value("currentSpeaker").toObject().value("speaker_id").toInt(), 1);
        QVERIFY(!element(page, "speakerPhoto_mc").value("visible").toBool());
        QCOMPARE(element(page, "speakerFirstName_txt").value("x").toDouble(), 5.0);
        QCOMPARE(element(page, "speakerLastName_txt").value("text").toString(), QString("Mora"));
        QCOMPARE(element(page, "bioRule").value("y").toDouble(), 130.0);
        QCOMPARE(element(page, "speakerBio_txt").value("y").toDouble(), 135.0);
        const QJsonObject withPhoto = r.dumps().at(2);
        QVERIFY(element(withPhoto, "speakerPhoto_mc").value("visible").toBool());
        QCOMPARE(element(withPhoto, "speakerPhoto_mc").value("look").toInt(), 1);
        // With a photo shown the names start at 150 rather than 5, which leaves the picture its
        // room.
        QCOMPARE(element(withPhoto, "speakerFirstName_txt").value("x").toDouble(), 150.0);
    }

    void theListKeepsItsPlaceAcrossAPage() {
        FixturePackage package(speakers(30), {});
        // Scrolls slowly, then drags again with the finger ending on a row, asking for the state
        // before the glide is over. Next it taps a row, goes back to the list, back to the menu
        // and into the list once more.
        const AppResult r =
            onSpeakers(package.path(), "drag 240 700 240 400 3000\nadvance 2000\ndump\n"
                                       "drag 240 600 240 500 300\nstate\nadvance 2000\ndump\n"
                                       "tap 240 500\nstate\nkey back\ndump\nkey back\ntap 355 225\ndump\n");
        const double scrolled = listY(r.dumps().at(0));
        QVERIFY(scrolled < 0);
        // A drag ending on a row opens nothing; a tap afterwards does, and Back returns to it.
        QCOMPARE(r.states().at(0).value("screenID").toString(), QString("speakers"));
        const double stopped = listY(r.dumps().at(1));
        QCOMPARE(r.states().at(1).value("screenID").toString(), QString("speakerDetails"));
        // Opening a page stores the scroll position, and Back restores the list from it.
        QCOMPARE(r.states().at(1).value("savedScrollY").toDouble(), stopped);
        QCOMPARE(listY(r.dumps().at(2)), stopped);
        // Coming in again from the main menu starts at the top; the stored place serves only the
        // way back from a page.
        QCOMPARE(listY(r.dumps().at(3)), 110.0);
    }

    // A long list keeps only the rows near the screen, yet lists every row in order, and the
    // row under the finger far down the list opens its own speaker.
    void aLongListListsEveryRowAndOpensTheOneTapped() {
        // Built here rather than with speakers(), because 400 names need four digits to sort in id
        // order.
        QJsonArray many;
        for (int i = 0; i < 400; ++i)
            many.append(speaker(i + 1, QString("First%1").arg(i, 4, 10, QChar('0')), "Last", "-"));
        FixturePackage package(many, {});
        // Four flicks of 600 px in a tenth of a second carry the list far down, and the advance
        // after each lets its glide end before the next touch.
        QString flicks;
        for (int i = 0; i < 4; ++i)
            flicks += "drag 240 700 240 100 100\nadvance 1100\n";
        const AppResult r = onSpeakers(package.path(), "dump\n" + flicks + "dump\ntap 240 450\nstate\n");
        int rows = 0;
        // A row's path has exactly one slash. Deeper paths such as
        // speakerList_mc/speaker_0/speakerName_txt belong to a row's contents and must not be
        // counted.
        for (const auto& v : r.dumps().at(1).value("elements").toArray())
            rows += v.toObject().value("path").toString().count('/') == 1 &&
                    v.toObject().value("path").toString().startsWith("speakerList_mc/speaker_");
        QCOMPARE(rows, 400);
        QCOMPARE(element(r.dumps().at(0), "speakerList_mc/speaker_399").value("y").toDouble(), 75.0 * 399);
        QCOMPARE(
            element(r.dumps().at(0), "speakerList_mc/speaker_399/speakerName_txt").value("text").toString(),
            QString("First0399 Last"));
        const double y = listY(r.dumps().at(1));
        QVERIFY2(y < -5000, qPrintable(QString::number(y)));
        // Worked example: with the list at -5025 the tap at 450 is 5475 px down the list, and 5475
        // / 75 = 73, so row 73 opens, which is id 74. The position comes from the dump just before
        // the tap, so the list must be at rest by then.
        const int under = static_cast<int>(std::floor((450 - y) / 75));
        QCOMPARE(r.states().first().value("currentSpeaker").toObject().value("speaker_id").toInt(),
                 under + 1);
    }

    void everyReleaseRunsItsTouchEnd() {
        FixturePackage package(speakers(30), {});
        // Up 50 slowly, then down 65 slowly: the release target 125.9 lies between the resting
        // value 110 and the test value 130 and stays; a pull at the end snaps back.
        const AppResult r = onSpeakers(package.path(), "drag 240 500 240 450 10000\nadvance 1000\ndump\n"
                                                       "drag 240 400 240 465 10000\nadvance 1000\ndump\n");
        // The release adds a glide of 0.6 s at the drag's speed: 110 - 50 = 60, and 50 px in 10 s
        // adds -3, giving 57. The second drag goes to 57 + 65 = 122 and glides 3.9 further, to
        // 125.9.
        QCOMPARE(listY(r.dumps().at(0)), 57.0);
        QCOMPARE(listY(r.dumps().at(1)), 125.9);
        const AppResult bottom =
            onSpeakers(package.path(), "drag 240 700 240 100 100\nadvance 1000\ndump\n"
                                       "touch begin 240 500\ntouch move 240 400\n"
                                       "touch end 240 400\ndump\nadvance 1000\ndump\nstate\n");
        // Thirty rows put the bottom at 800 - 2250 = -1450. The pull of 100 px is held 20 px past
        // it, at -1470, and after the release the list returns to -1450.
        QCOMPARE(listY(bottom.dumps().at(0)), 800.0 - 75 * 30);
        QCOMPARE(listY(bottom.dumps().at(1)), 800.0 - 75 * 30 - 20);
        QCOMPARE(listY(bottom.dumps().at(2)), 800.0 - 75 * 30);
        QVERIFY(!bottom.states().first().value("listMoved").toBool());
    }

    // As on the schedule: the background moves left by 800 - W up to 800, and covers every
    // wider row.
    void rowBackgroundsCoverTheRow_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("x");
        QTest::newRow("480") << 480 << -320.0;
        QTest::newRow("600") << 600 << -200.0;
        QTest::newRow("1000") << 1000 << 0.0;
    }
    void rowBackgroundsCoverTheRow() {
        QFETCH(int, width);
        QFETCH(double, x);
        FixturePackage package(speakers(3), {});
        QTemporaryDir storage;
        const QString shot = storage.filePath("speakers.png");
        AppOptions options(storage.path(), package.path());
        // The height follows the width at 8 to 5, for example 1000x1600. The tap moves by half the
        // extra width, so at 1000 it lands at x 355 + 260 = 615.
        options.screen = QString("%1x%2").arg(width).arg(width * 8 / 5);
        // The menu is centred on the wider display.
        const AppResult r = runApp(options, QString("settle\ntap %1 225\ndump\nscreenshot %2\nquit\n")
                                                .arg(355 + (width - 480) / 2)
                                                .arg(shot));
        const QJsonObject background =
            element(r.dumps().first(), "speakerList_mc/speaker_0/speakerBGElement");
        QCOMPARE(background.value("x").toDouble(), x);
        // Starting at or left of 0 is not enough: the right edge must reach the display's edge
        // too. At width 480 with x -320 that takes a background of at least 800 px.
        QVERIFY(background.value("x").toDouble() + background.value("width").toDouble() >= width);
        // Above the thumbnail and the name, the first row is white from edge to edge.
        const QImage screen(shot);
        // An image that failed to load has width 0 and stops the test here, before pixels are read
        // from it.
        QCOMPARE(screen.width(), width);
        for (int px = 0; px < width; ++px) {
            for (const int y : {111, 112}) {
                QVERIFY2(
                    screen.pixelColor(px, y) == QColor(Qt::white),
                    qPrintable(QString("%1,%2 is %3").arg(px).arg(y).arg(screen.pixelColor(px, y).name())));
            }
        }
    }

    // With no rows the bottom bound is the full display height, 800 - 75 * 0, and the empty list
    // still opens and still answers Back.
    void noSpeakers() {
        FixturePackage package({}, {});
        const AppResult r = onSpeakers(package.path(), "state\nkey back\nstate\n");
        QCOMPARE(r.states().at(0).value("screenID").toString(), QString("speakers"));
        QCOMPARE(r.states().at(0).value("bottomY").toDouble(), 800.0);
        QCOMPARE(r.states().at(1).value("screenID").toString(), QString("main"));
    }

    // The second display is 160 px taller, yet the bound rises by 330, from -275 to 55, so the
    // width of the display counts as well as its height.
    void longBiographyBounds_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<double>("bottomY");
        QTest::newRow("480 x 800") << "480x800" << -275.0;
        QTest::newRow("600 x 960") << "600x960" << 55.0;
    }
    void longBiographyBounds() {
        QFETCH(QString, screen);
        QFETCH(double, bottomY);
        FixturePackage package({speaker(1, "Ines", "Mora", "-", 1000)}, {});
        const AppResult r = onSpeakers(package.path(), "tap 240 147\nstate\n", screen);
        QCOMPARE(r.states().first().value("screenID").toString(), QString("speakerDetails"));
        QCOMPARE(r.states().first().value("bottomY").toDouble(), bottomY);
    }
};

// A core application is enough for this test: QImage and QColor work without a window system.
QTEST_GUILESS_MAIN(SpeakersTest)
#include "test_app_speakers.moc"
