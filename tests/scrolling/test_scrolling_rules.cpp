// The scroller's arithmetic and the bottom rules of the seven scrolling contents, as tables.

#include "ScrollPhysics.h"
#include "ScrollTable.h"

#include <QTest>

// Checks the arithmetic of a scrolling list with fixed numbers, without building elements or a
// screen. The cases run in the order of a gesture: the content follows the finger, a glide is
// worked out from the drag, and the release picks a resting place. The later tables check the
// limits that such a movement is given, a bottom position and a buffer derived from it. Qt Test
// runs a test once for each row of the function with the same name plus _data. The metatype
// declaration lets ScrollRow values travel through those tables as a column type.
Q_DECLARE_METATYPE(ScrollRow)

class ScrollingRulesTest : public QObject {
    Q_OBJECT

private slots:
    void follow_data() {
        QTest::addColumn<double>("origin");
        QTest::addColumn<double>("startY");
        QTest::addColumn<double>("touchY");
        QTest::addColumn<double>("topClamp");
        QTest::addColumn<double>("bufferY");
        QTest::addColumn<double>("expected");
        // The content moves by the finger's travel from where it stood: -100 + (350 - 500) = -250,
        // inside both limits.
        QTest::newRow("one to one") << -100.0 << 500.0 << 350.0 << 210.0 << -1420.0 << -250.0;
        QTest::newRow("held at the top clamp") << 180.0 << 300.0 << 400.0 << 210.0 << -1420.0 << 210.0;
        // The unclamped place would be -1400 + (400 - 500) = -1500, so the buffer stops it at
        // -1420.
        QTest::newRow("held at the buffer") << -1400.0 << 500.0 << 400.0 << 210.0 << -1420.0 << -1420.0;
        // A short list whose buffer lies below the top clamp: the buffer is tested last and wins.
        QTest::newRow("buffer wins over the clamp") << 210.0 << 300.0 << 400.0 << 135.0 << 190.0 << 190.0;
    }
    void follow() {
        QFETCH(double, origin);
        QFETCH(double, startY);
        QFETCH(double, touchY);
        QFETCH(double, topClamp);
        QFETCH(double, bufferY);
        QFETCH(double, expected);
        QCOMPARE(followFinger(origin, startY, touchY, topClamp, bufferY), expected);
    }

    void glide() {
        // 150 pixels upward in 250 ms is -0.6 pixels per ms, and 0.6 seconds at that speed gives
        // -360. The sign carries the direction.
        QCOMPARE(glideDistance(350, 500, 250, 0.6), -360.0);
        QCOMPARE(glideDistance(410, 400, 2000, 0.6), 3.0);
        // With no elapsed time there is no speed to divide out, so the glide has to be zero even
        // though the finger moved 150 pixels.
        QCOMPARE(glideDistance(350, 500, 0, 0.6), 0.0);
    }

    void release_data() {
        QTest::addColumn<double>("currentY");
        QTest::addColumn<double>("glide");
        QTest::addColumn<double>("origin");
        QTest::addColumn<double>("topTest");
        QTest::addColumn<double>("topRest");
        QTest::addColumn<double>("bottomY");
        QTest::addColumn<double>("target");
        QTest::addColumn<bool>("snap");
        // Nothing intervenes here: -250 - 360 = -610 lies between the bottom and the top and far
        // from the origin.
        QTest::newRow("worked example")
            << -250.0 << -360.0 << -100.0 << 180.0 << 180.0 << -1400.0 << -610.0 << false;
        QTest::newRow("back above the top")
            << 210.0 << 150.0 << 180.0 << 180.0 << 180.0 << -1400.0 << 180.0 << true;
        // The glide aims at -900 - 3000 = -3900, past the end, so the target becomes the bottom
        // and snap is set.
        QTest::newRow("flick beyond the end")
            << -900.0 << -3000.0 << -300.0 << 180.0 << 180.0 << -1400.0 << -1400.0 << true;
        // Both the current place, 15 pixels from the origin, and the glide's end at -313, 17 away,
        // are within the 20 that release() passes. The content goes back to -330, and this return
        // does not count as a snap.
        QTest::newRow("close to the origin returns")
            << -315.0 << 2.0 << -330.0 << 180.0 << 180.0 << -1400.0 << -330.0 << false;
        // The top has two values here: one that is tested against and one to rest at. 120 + 5 =
        // 125 is past the rest at 110 but not past the test at 130, so it stays.
        QTest::newRow("speakers: between test and rest")
            << 120.0 << 5.0 << 60.0 << 130.0 << 110.0 << -2000.0 << 125.0 << false;
        // The test is strict: 125 + 5 = 130 equals it and is left alone, while one pixel more, in
        // the next row, goes to 110 with a snap.
        QTest::newRow("speakers: test value itself")
            << 125.0 << 5.0 << 60.0 << 130.0 << 110.0 << -2000.0 << 130.0 << false;
        QTest::newRow("speakers: above the test")
            << 125.0 << 6.0 << 60.0 << 130.0 << 110.0 << -2000.0 << 110.0 << true;
        // Short content whose bottom lies below the top resting value: bottom is tested last.
        QTest::newRow("bottom wins over the top")
            << 170.0 << -50.0 << 210.0 << 180.0 << 180.0 << 210.0 << 210.0 << true;
    }
    void release() {
        QFETCH(double, currentY);
        QFETCH(double, glide);
        QFETCH(double, origin);
        QFETCH(double, topTest);
        QFETCH(double, topRest);
        QFETCH(double, bottomY);
        QFETCH(double, target);
        QFETCH(bool, snap);
        // A failed QCOMPARE leaves the function, so snap is only compared once the target is
        // right.
        const ReleaseTarget t = releaseTarget(currentY, glide, origin, 20, topTest, topRest, bottomY);
        QCOMPARE(t.y, target);
        QCOMPARE(t.snap, snap);
    }

    void bounds_data() {
        QTest::addColumn<ScrollRow>("row");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("textLength");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("bottomY");
        QTest::addColumn<double>("bufferY");
        QTest::newRow("schedule 5 on 640")
            << ScrollRow::Schedule << 5 << 0 << 480.0 << 640.0 << 210.0 << 190.0;
        QTest::newRow("schedule 6 on 800")
            << ScrollRow::Schedule << 6 << 0 << 480.0 << 800.0 << 180.0 << 160.0;
        // Past the short lists the bottom is the height less 100 a row: 800 - 700 = 100, and 22
        // rows give -1400. Six rows would give 200 but rest at 180.
        QTest::newRow("schedule 7 on 800")
            << ScrollRow::Schedule << 7 << 0 << 480.0 << 800.0 << 100.0 << 80.0;
        QTest::newRow("schedule empty") << ScrollRow::Schedule << 0 << 0 << 480.0 << 800.0 << 180.0 << 160.0;
        QTest::newRow("schedule 22") << ScrollRow::Schedule << 22 << 0 << 480.0 << 800.0 << -1400.0
                                     << -1420.0;
        QTest::newRow("favorites 5") << ScrollRow::Favorites << 5 << 0 << 480.0 << 1024.0 << 180.0 << 160.0;
        QTest::newRow("favorites 6") << ScrollRow::Favorites << 6 << 0 << 480.0 << 1024.0 << 200.0 << 180.0;
        // 800 - 52 * 75 = -3100, although the height passed is 1024: this bottom does not follow
        // the screen.
        QTest::newRow("speakers 52, any height")
            << ScrollRow::Speakers << 52 << 0 << 600.0 << 1024.0 << -3100.0 << -3120.0;
        // The bottom steps at 350 characters. From there these rows fit 320 - 0.6 * length, giving
        // 110 at 350 and -280 at 1000, while 349 gives 115.
        QTest::newRow("details 349") << ScrollRow::Details << 0 << 349 << 480.0 << 800.0 << 115.0 << 95.0;
        QTest::newRow("details 350") << ScrollRow::Details << 0 << 350 << 480.0 << 800.0 << 110.0 << 90.0;
        QTest::newRow("details 1000")
            << ScrollRow::Details << 0 << 1000 << 480.0 << 800.0 << -280.0 << -300.0;
        QTest::newRow("bio 1000 on 480x800")
            << ScrollRow::SpeakerBio << 0 << 1000 << 480.0 << 800.0 << -275.0 << -295.0;
        QTest::newRow("bio 1000 on 600x960")
            << ScrollRow::SpeakerBio << 0 << 1000 << 600.0 << 960.0 << 55.0 << 35.0;
        QTest::newRow("sponsors on 800")
            << ScrollRow::Sponsors << 0 << 0 << 480.0 << 800.0 << -2700.0 << -2720.0;
        QTest::newRow("changes that fit") << ScrollRow::Changes << 4 << 0 << 480.0 << 800.0 << 180.0 << 160.0;
        // 800 - 10 * 150 = -700.
        QTest::newRow("changes beyond the screen")
            << ScrollRow::Changes << 10 << 0 << 480.0 << 800.0 << -700.0 << -720.0;
        // Elsewhere in this table the buffer lies 20 below the bottom value; here the two are
        // equal, so a drag gets no extra travel.
        QTest::newRow("survey has no buffer")
            << ScrollRow::Survey << 0 << 0 << 480.0 << 800.0 << -20.0 << -20.0;
    }
    void bounds() {
        QFETCH(ScrollRow, row);
        QFETCH(int, rows);
        QFETCH(int, textLength);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, bottomY);
        QFETCH(double, bufferY);
        // The counts are cast because braces refuse to narrow an int variable to std::size_t. The
        // reach is left out, so it takes its default.
        const double bottom = scrollBottom(row, {std::size_t(rows), std::size_t(textLength), width, height});
        QCOMPARE(bottom, bottomY);
        QCOMPARE(scrollBuffer(row, bottom), bufferY);
    }

    // Lists whose rows are not all a pitch apart reach as far as what they hold: my schedule's
    // free time and clash lines add to its rows, and an extra's list ends at the bottom edge or
    // rests at its top.
    void listsReachAsFarAsTheyHold_data() {
        QTest::addColumn<ScrollRow>("row");
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("reach");
        QTest::addColumn<double>("bottomY");
        QTest::newRow("favorites 5 with lines that fit")
            << ScrollRow::Favorites << 5 << 800.0 << 120.0 << 180.0;
        // For favorites the reach comes on top of the rows: 800 - 5 * 100 - 150 = 150. With 120
        // the result is exactly 180, the highest place the list rests at.
        QTest::newRow("favorites 5 with lines beyond the screen")
            << ScrollRow::Favorites << 5 << 800.0 << 150.0 << 150.0;
        QTest::newRow("favorites 8 with lines") << ScrollRow::Favorites << 8 << 800.0 << 74.0 << -74.0;
        QTest::newRow("search, short") << ScrollRow::Search << 3 << 800.0 << 300.0 << 180.0;
        // Here the reach is the whole extent and the row count adds nothing: 800 - 2900 = -2100.
        // The short list would give 500 and is held at 180.
        QTest::newRow("search, long") << ScrollRow::Search << 30 << 800.0 << 2900.0 << -2100.0;
        QTest::newRow("now, on a tall screen") << ScrollRow::Now << 6 << 1920.0 << 2000.0 << -80.0;
    }
    void listsReachAsFarAsTheyHold() {
        QFETCH(ScrollRow, row);
        QFETCH(int, rows);
        QFETCH(double, height);
        QFETCH(double, reach);
        QFETCH(double, bottomY);
        QCOMPARE(scrollBottom(row, {std::size_t(rows), 0, 480, height, reach}), bottomY);
    }

    // The survey rests at -20 wherever that shows its footer's buttons, and further up where
    // the display is too low for it.
    void surveyFooterComesIntoView_data() {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("reach");
        QTest::addColumn<double>("bottomY");
        QTest::newRow("800, the buttons shown at -20") << 800.0 << 818.0 << -20.0;
        QTest::newRow("1920, the footer kept from the bottom") << 1920.0 << 1786.0 << -20.0;
        // The lower of -20 and height less reach wins. 797 - 818 = -21 is the first whole pixel
        // below -20, whereas 800 - 818 = -18 still rests at -20.
        QTest::newRow("just too low for -20") << 797.0 << 818.0 << -21.0;
        QTest::newRow("700") << 700.0 << 818.0 << -118.0;
        QTest::newRow("640") << 640.0 << 818.0 << -178.0;
    }
    void surveyFooterComesIntoView() {
        QFETCH(double, height);
        QFETCH(double, reach);
        QFETCH(double, bottomY);
        const double bottom = scrollBottom(ScrollRow::Survey, {0, 0, 480, height, reach});
        QCOMPARE(bottom, bottomY);
        // The buffer must equal the bottom on low displays too, not just at -20.
        QCOMPARE(scrollBuffer(ScrollRow::Survey, bottom), bottomY);
    }
};

// No application object is created, which is enough because the tests call plain functions on
// numbers.
QTEST_APPLESS_MAIN(ScrollingRulesTest)
#include "test_scrolling_rules.moc"
