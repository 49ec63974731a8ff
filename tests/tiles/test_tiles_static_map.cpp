// The static map picture of the package: the live tiles' own pixels around the venue, with the
// venue and every restaurant marked.
#include "StaticMapFrame.h"
#include "StreetPainter.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <algorithm>
#include <cmath>

using namespace streettiles;
using namespace webmap;

namespace {

struct Place {
    QString name;
    GeoPoint position;
    bool venue = false;
};

// The venue comes first, then the restaurants in the table's order, each named by its address. A
// table that cannot be opened gives an empty list, which the count in initTestCase() catches.
std::vector<Place> placesOfTheTable() {
    QFile file(qEnvironmentVariable("QUILLON_SOURCE") + "/assets/data/venue.json");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
    const auto positionOf = [](const QJsonObject& place) {
        return GeoPoint{place.value("latitude").toDouble(), place.value("longitude").toDouble()};
    };
    std::vector<Place> places{{"venue", positionOf(table.value("venue").toObject()), true}};
    for (const auto& row : table.value("restaurants").toArray())
        places.push_back({row.toObject().value("subtitle").toString(), positionOf(row.toObject())});
    return places;
}

// The largest difference of the three colour channels; alpha is left out.
int channelDifference(QRgb p, QRgb q) {
    return std::max(
        {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
}

} // namespace

class TestTilesStaticMap : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Both environment variables must be set: one leads to the packaged picture, the other to
        // the source tree with the table.
        QVERIFY(m_picture.load(qEnvironmentVariable("QUILLON_PACKAGE") + "/pictures/map/staticMap.png"));
        m_places = placesOfTheTable();
        // The venue and 16 restaurants. The check also makes front() on the next line valid.
        QCOMPARE(m_places.size(), std::size_t(17));
        m_frame = staticMapFrame(m_places.front().position);
    }

    // Centred on the venue at the live map's first level, in the map area of the reference screen.
    void frame() {
        QCOMPARE(m_picture.size(), QSize(480, 698));
        QCOMPARE(m_frame.zoom, 14);
        const QPointF venue = m_frame.pointAt(m_places.front().position);
        // The middle of 480 by 698 is (240, 349). Half a pixel is allowed because the frame's
        // origin lies on whole pixels while the venue's position need not.
        QVERIFY(std::abs(venue.x() - 240) <= 0.5 && std::abs(venue.y() - 349) <= 0.5);
    }

    // Away from the markers every pixel is the live map's.
    void agreesWithTheTiles() {
        auto map = readStreetMap(builtInStreetData());
        QVERIFY2(map.ok(), qPrintable(map.problem()));
        // Drawn with the frame's own level, origin and size, so that pixel (x, y) is the same spot
        // in both pictures.
        const QImage tiles = renderView(map.value(), m_frame.zoom, m_frame.origin, m_frame.size);
        int compared = 0;
        for (int y = 0; y < m_picture.height(); ++y) {
            for (int x = 0; x < m_picture.width(); ++x) {
                // Pixels less than 36 from any place are left out, since a marker may cover them.
                const bool nearMarker =
                    std::any_of(m_places.begin(), m_places.end(), [&](const Place& place) {
                        const QPointF gap = m_frame.pointAt(place.position) - QPointF(x, y);
                        return std::hypot(gap.x(), gap.y()) < 36;
                    });
                if (nearMarker)
                    continue;
                ++compared;
                QVERIFY2(channelDifference(m_picture.pixel(x, y), tiles.pixel(x, y)) <= 2,
                         qPrintable(QStringLiteral("at %1, %2").arg(x).arg(y)));
            }
        }
        // Guards against a pass that compared next to nothing: of the picture's 335040 pixels,
        // more than 251280 must have been checked.
        QVERIFY(compared > m_picture.width() * m_picture.height() * 3 / 4);
    }

    // A pin's head lies just above its position: the venue's gold centre, a restaurant's red.
    void everyPlaceMarked_data() {
        QTest::addColumn<int>("index");
        // The rows are built from m_places, which Qt Test has filled by now because it runs
        // initTestCase() first. Only the index is passed on, as the test function can reach the
        // same list.
        for (std::size_t i = 0; i < m_places.size(); ++i)
            QTest::newRow(qPrintable(m_places[i].name)) << static_cast<int>(i);
    }

    void everyPlaceMarked() {
        QFETCH(int, index);
        const Place& place = m_places.at(static_cast<std::size_t>(index));
        // Picture rows count downwards, so subtracting moves up: 5 pixels for the venue's pin, 3
        // for a restaurant's.
        const QPointF head = m_frame.pointAt(place.position) - QPointF(0, place.venue ? 5 : 3);
        const QRgb expected = place.venue ? qRgb(0xF2, 0xB3, 0x00) : qRgb(0xC6, 0x28, 0x28);
        const QRgb shown = m_picture.pixel(head.toPoint());
        // A channel may be off by up to 16, so a red of 0xF2 passes from 0xE2 upwards. A failure
        // prints the colour found.
        QVERIFY2(channelDifference(shown, expected) <= 16, qPrintable(QColor(shown).name()));
    }

private:
    QImage m_picture;
    std::vector<Place> m_places;
    StaticMapFrame m_frame;
};

QTEST_MAIN(TestTilesStaticMap)
#include "test_tiles_static_map.moc"
