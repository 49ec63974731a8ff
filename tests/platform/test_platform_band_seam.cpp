// A cached picture is drawn in bands of 256 rows. A child placed at exactly half a pixel and
// lying across a band's edge must come out whole, as drawn without the cache, not torn by a
// row at the edge: the band below the edge sees the child at a negative half-pixel offset.

#include "Pixels.h"
#include "display/Picture.h"
#include "display/PictureLibrary.h"
#include "display/Stage.h"

#include <QImage>
#include <QTest>

using platform::Element;
using platform::Picture;
using platform::PictureLibrary;
using platform::Stage;

class BandSeamTest : public QObject {
    Q_OBJECT

private slots:
    void halfPixelChildAcrossABandEdge_data() {
        QTest::addColumn<double>("y");
        QTest::newRow("first edge") << 240.5;
        QTest::newRow("second edge") << 500.5;
    }

    void halfPixelChildAcrossABandEdge() {
        QFETCH(double, y);
        PictureLibrary pictures(qEnvironmentVariable("QUILLON_PACKAGE") + "/pictures");
        Stage stage(QSize(200, 600));
        auto* screen = new Element("screen");
        for (int copy = 0; copy < 2; ++copy) {
            auto* tree = new Element(copy ? "cached" : "plain");
            tree->setPos(copy * 100, 20);
            // The first badge puts the top of the cached bands at the tree's origin.
            tree->addChild(new Picture(pictures, "top", {"schedule/badge_1.svg"}));
            auto* across = new Picture(pictures, "across", {"schedule/badge_2.svg"});
            across->setY(y);
            tree->addChild(across);
            screen->addChild(tree);
        }
        stage.setScreen(screen);
        screen->child("cached")->setCachedAsPicture(true);
        const QImage image = stage.grab();
        QVERIFY(!isBlank(image.copy(0, 0, 100, 600)));
        QCOMPARE(image.copy(100, 0, 100, 600), image.copy(0, 0, 100, 600));
    }
};

QTEST_MAIN(BandSeamTest)
#include "test_platform_band_seam.moc"
