// A cached picture whose element declares the span of its children (a long list that keeps
// only the rows near the screen): a child that comes or goes redraws only the bands it lies
// in, and the picture then shows what a plain drawing of the same children shows.

#include "Pixels.h"
#include "display/Stage.h"

#include <QPainter>
#include <QTest>
#include <cstdlib>

using platform::Element;
using platform::Stage;

namespace {

constexpr double kRowHeight = 60;

// A row that fills itself with a shade of its own and counts how often it is drawn.
class CountedRow : public Element {
public:
    CountedRow(int position, int& paints)
        : Element(QStringLiteral("row") + QString::number(position))
        , m_shade(QColor::fromHsv((position * 47) % 360, 200, 220))
        , m_paints(paints) {
        setWidth(100);
        setHeight(kRowHeight - 4);
        setY(kRowHeight * position);
    }
    bool hasContent() const override { return true; }
    void paintContent(QPainter* painter) override {
        ++m_paints;
        painter->fillRect(QRectF(0, 0, width(), height()), m_shade);
    }

private:
    QColor m_shade;
    int& m_paints;
};

// The cached half of the screen against the plain half. The cache draws a hair past each
// band's origin, which may shift an edge pixel by a step of its colour.
bool sameAsPlain(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < 100; ++x) {
            const QColor plain = image.pixelColor(x, y);
            const QColor cached = image.pixelColor(x + 100, y);
            if (std::abs(plain.red() - cached.red()) > 1 || std::abs(plain.green() - cached.green()) > 1 ||
                std::abs(plain.blue() - cached.blue()) > 1)
                return false;
        }
    }
    return true;
}

} // namespace

class SpannedPictureTest : public QObject {
    Q_OBJECT

private slots:
    void aRowThatComesOrGoesRedrawsItsBandsAlone() {
        Stage stage(QSize(200, 800));
        auto* screen = new Element(QStringLiteral("screen"));
        auto* plain = new Element(QStringLiteral("plain"));
        auto* cached = new Element(QStringLiteral("cached"));
        cached->setX(100);
        screen->addChild(plain);
        screen->addChild(cached);
        stage.setScreen(screen);
        cached->setCachedAsPicture(true);
        cached->setSpan(100, kRowHeight * 13);
        int plainPaints = 0;
        int cachedPaints = 0;
        // Rows 0 to 9 in both; the cached list's bands are drawn.
        for (int p = 0; p < 10; ++p) {
            plain->addChild(new CountedRow(p, plainPaints));
            cached->addChild(new CountedRow(p, cachedPaints));
        }
        QImage image = stage.grab();
        QVERIFY(!isBlank(image.copy(0, 0, 100, 800)));
        QVERIFY(sameAsPlain(image));

        // Row 11 comes, in the third band (512 to 768 px), and row 9, also there, goes.
        cachedPaints = 0;
        for (Element* list : {plain, cached}) {
            list->addChild(new CountedRow(11, list == plain ? plainPaints : cachedPaints));
            list->removeChild(list->child(QStringLiteral("row9")));
        }
        image = stage.grab();
        QVERIFY(sameAsPlain(image));
        // Only the third band was drawn again: rows 8 (across its top edge) and 11.
        QCOMPARE(cachedPaints, 2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QTEST_MAIN(SpannedPictureTest)
#include "test_platform_spanned_picture.moc"
