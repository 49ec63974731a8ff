// The rows of a long list kept as elements only near the screen: which rows a list holds where
// it stands, as it moves, what it measures, and that reading the tree out still lists every
// row in order.

#include "RowWindow.h"
#include "display/Element.h"

#include <QTest>
#include <memory>
#include <vector>

using platform::Element;

namespace {

constexpr double kScreenHeight = 800;

// Rows of `pitch` pixels, 480 wide, each counted when built.
struct Rows {
    double pitch;
    int built = 0;
    RowWindow::Builder builder() {
        return [this](std::size_t position) {
            ++built;
            auto* row = new Element(QStringLiteral("row") + QString::number(position));
            row->setWidth(480);
            row->setHeight(pitch);
            row->setPos(0, pitch * static_cast<double>(position));
            return row;
        };
    }
};

std::vector<int> keptPositions(const Element& list) {
    std::vector<int> out;
    for (const Element* row : list.children())
        out.push_back(row->name().mid(3).toInt());
    return out;
}

std::vector<int> range(int first, int last) {
    std::vector<int> out;
    for (int p = first; p < last; ++p)
        out.push_back(p);
    return out;
}

} // namespace

class RowWindowTest : public QObject {
    Q_OBJECT

private slots:
    void keepsTheRowsNearTheScreen_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("pitch");
        QTest::addColumn<double>("listY");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // Rows within 1024 pixels of the 800-pixel screen, above and below.
        QTest::newRow("a long day at its top") << 3000 << 100.0 << 180.0 << 0 << 17;
        QTest::newRow("a long day in its middle") << 3000 << 100.0 << -150000.0 << 1489 << 1519;
        QTest::newRow("a long day at its end") << 3000 << 100.0 << -299400.0 << 2983 << 3000;
        QTest::newRow("a short day, whole") << 6 << 100.0 << 180.0 << 0 << 6;
        QTest::newRow("speakers, 75 px apart") << 2000 << 75.0 << 110.0 << 0 << 23;
        QTest::newRow("a list far beyond its rows") << 30 << 100.0 << -100000.0 << 0 << 0;
        QTest::newRow("no rows") << 0 << 100.0 << 180.0 << 0 << 0;
    }

    void keepsTheRowsNearTheScreen() {
        QFETCH(int, count);
        QFETCH(double, pitch);
        QFETCH(double, listY);
        QFETCH(int, first);
        QFETCH(int, last);
        Element list(QStringLiteral("list"));
        list.setY(listY);
        Rows rows{pitch};
        RowWindow window(pitch);
        window.fill(list, static_cast<std::size_t>(count), kScreenHeight, rows.builder());
        QCOMPARE(keptPositions(list), range(first, last));
        // The list measures as all of its rows, even when it keeps none.
        QCOMPARE(list.height(), count == 0 ? 0.0 : pitch * count);
        QCOMPARE(list.width(), count == 0 ? 0.0 : 480.0);
    }

    // Headings 40 pixels high among rows of 100 (a list of results): the rows kept are those
    // that reach within 1024 pixels of the screen, wherever the list stands.
    void keepsRowsOfSeveralHeightsNearTheScreen_data() {
        QTest::addColumn<double>("listY");
        QTest::newRow("at its top") << 190.0;
        QTest::newRow("in its middle") << -20000.0;
        QTest::newRow("on a heading's edge") << -(4 * 440.0 + 40);
        QTest::newRow("at its end") << -43000.0;
        QTest::newRow("far beyond its rows") << -100000.0;
    }
    void keepsRowsOfSeveralHeightsNearTheScreen() {
        QFETCH(double, listY);
        // A heading, then four rows, over and over.
        std::vector<double> tops;
        std::vector<double> heights;
        double y = 0;
        for (int i = 0; i < 500; ++i) {
            const double height = i % 5 == 0 ? 40 : 100;
            tops.push_back(y);
            heights.push_back(height);
            y += height;
        }
        std::vector<int> expected;
        const double reachTop = -listY - 1024;
        const double reachBottom = -listY + kScreenHeight + 1024;
        for (std::size_t p = 0; p < tops.size(); ++p) {
            if (tops[p] < reachBottom && tops[p] + heights[p] > reachTop)
                expected.push_back(static_cast<int>(p));
        }
        Element list(QStringLiteral("list"));
        list.setY(listY);
        RowWindow window(100);
        window.fillAt(list, tops, y, kScreenHeight, [&](std::size_t position) {
            auto* row = new Element(QStringLiteral("row") + QString::number(position));
            row->setWidth(480);
            row->setHeight(heights[position]);
            row->setPos(0, tops[position]);
            return row;
        });
        QCOMPARE(keptPositions(list), expected);
        QCOMPARE(list.height(), y);
    }

    void followsTheListAsItMoves() {
        Element list(QStringLiteral("list"));
        list.setY(180);
        Rows rows{100};
        RowWindow window(100);
        window.fill(list, 3000, kScreenHeight, rows.builder());
        std::size_t mostKept = 0;
        // Down the whole day and back, 37 pixels a frame.
        for (double y = 180; y > -299400; y -= 37) {
            list.setY(y);
            mostKept = std::max(mostKept, list.children().size());
        }
        QCOMPARE(keptPositions(list), range(2983 - 10, 3000));
        for (double y = -299400; y < 180; y += 37) {
            list.setY(y);
            mostKept = std::max(mostKept, list.children().size());
        }
        list.setY(180);
        QCOMPARE(keptPositions(list), range(0, 27));
        // Never more than the screen and its margins hold; every row built afresh each time it
        // came near, and no row twice on the way.
        QVERIFY2(mostKept <= 50, qPrintable(QString::number(mostKept)));
        QVERIFY2(rows.built < 2 * 3000 + 100, qPrintable(QString::number(rows.built)));
    }

    void listsEveryRowInOrder() {
        Element list(QStringLiteral("list"));
        list.setY(-50000);
        Rows rows{100};
        RowWindow window(100);
        window.fill(list, 1000, kScreenHeight, rows.builder());
        const std::vector<const Element*> kept(list.children().begin(), list.children().end());
        std::vector<int> listed;
        std::vector<const Element*> listedKept;
        list.forEachListed([&](const Element& row) {
            listed.push_back(row.name().mid(3).toInt());
            QCOMPARE(row.y(), 100.0 * listed.back());
            if (std::find(kept.begin(), kept.end(), &row) != kept.end())
                listedKept.push_back(&row);
        });
        QCOMPARE(listed, range(0, 1000));
        // The kept rows are listed as they are; the others were built for the reading and are
        // gone again.
        QCOMPARE(listedKept, kept);
        QCOMPARE(list.children().size(), kept.size());
    }

    void clearTakesEveryRowOut() {
        Element list(QStringLiteral("list"));
        list.setY(180);
        Rows rows{100};
        RowWindow window(100);
        window.fill(list, 300, kScreenHeight, rows.builder());
        window.clear();
        QVERIFY(list.children().empty());
        int listed = 0;
        list.forEachListed([&](const Element&) { ++listed; });
        QCOMPARE(listed, 0);
        // A list that no longer shows rows builds none as it moves.
        const int built = rows.built;
        list.setY(-5000);
        QCOMPARE(rows.built, built);
    }

    // Dropped rows go once the event in progress has been handled.
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

QTEST_MAIN(RowWindowTest)
#include "test_scrolling_row_window.moc"
