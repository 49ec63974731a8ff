// The display tree: order of children and drawing, search by name, removal, show and hide, and
// subtrees rendered as one cached picture, checked against the pixels of an uncached copy.

#include "Pixels.h"
#include "display/NamedElements.h"
#include "display/Picture.h"
#include "display/PictureLibrary.h"
#include "display/Stage.h"
#include "display/TextField.h"

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QTest>

using platform::Element;
using platform::Picture;
using platform::PictureLibrary;
using platform::Stage;

namespace {

void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList names(const Element& parent) {
    QStringList out;
    for (const Element* c : parent.children())
        out << c->name();
    return out;
}

// A point inside the solid fill of a badge placed at the origin (its corners are rounded).
const QPoint kInsideBadge(25, 4);

} // namespace

class ElementTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_stage = std::make_unique<Stage>(QSize(200, 120)); }

    void cleanup() {
        m_stage.reset();
        flushDeletes();
    }

    void drawingOrder_data() {
        QTest::addColumn<QString>("child");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("new beneath all") << "d" << 0 << QStringList({"d", "a", "b", "c"});
        QTest::newRow("new in between") << "d" << 2 << QStringList({"a", "b", "d", "c"});
        QTest::newRow("new on top") << "d" << 3 << QStringList({"a", "b", "c", "d"});
        QTest::newRow("new past the end") << "d" << 99 << QStringList({"a", "b", "c", "d"});
        QTest::newRow("new before the start") << "d" << -4 << QStringList({"d", "a", "b", "c"});
        QTest::newRow("existing to the bottom") << "c" << 0 << QStringList({"c", "a", "b"});
        QTest::newRow("existing to the top") << "a" << 99 << QStringList({"b", "c", "a"});
        QTest::newRow("existing in place") << "b" << 1 << QStringList({"a", "b", "c"});
    }

    void drawingOrder() {
        QFETCH(QString, child);
        QFETCH(int, index);
        QFETCH(QStringList, expected);
        // Badges of different colours, all at the same place; d is not in the tree yet.
        auto* screen = new Element("screen");
        for (const char* name : {"a", "b", "c"})
            screen->addChild(badge(name));
        m_stage->setScreen(screen);
        Element* moving = screen->child(child) ? screen->child(child) : badge(child);
        screen->addChildAt(moving, index);

        QCOMPARE(names(*screen), expected);
        QCOMPARE(screen->drawingIndexOf(moving), int(expected.indexOf(child)));
        QCOMPARE(moving->parentElement(), screen);
        const QString top = expected.last();
        QCOMPARE(m_stage->hitTest(kInsideBadge)->name(), top);
        QCOMPARE(m_stage->grab().pixel(kInsideBadge), badgeColour(top));
    }

    void addChildAppendsOnTop() {
        Element parent("parent");
        parent.addChild(badge("a"));
        parent.addChild(badge("b"));
        parent.addChild(parent.child("a"));
        QCOMPARE(names(parent), QStringList({"b", "a"}));
    }

    void movedChildLivesOnInItsNewContainer_data() {
        QTest::addColumn<bool>("atIndex");
        QTest::newRow("addChild") << false;
        QTest::newRow("addChildAt") << true;
    }

    void movedChildLivesOnInItsNewContainer() {
        QFETCH(bool, atIndex);
        auto* screen = new Element("screen");
        auto* from = new Element("from");
        auto* to = new Element("to");
        to->setPos(100, 0);
        screen->addChild(from);
        screen->addChild(to);
        m_stage->setScreen(screen);
        QPointer<Element> moved = badge("a");
        from->addChild(moved);

        if (atIndex)
            to->addChildAt(moved, 0);
        else
            to->addChild(moved);
        flushDeletes();

        // Checked first: were it destroyed, `to` would hold a dangling child.
        QVERIFY2(moved, "the moved element was destroyed");
        QVERIFY(from->children().empty());
        QCOMPARE(names(*to), QStringList({"a"}));
        QCOMPARE(moved->parentElement(), to);
        QCOMPARE(m_stage->hitTest(QPointF(100, 0) + kInsideBadge), moved.data());
        QCOMPARE(m_stage->hitTest(kInsideBadge), nullptr);
        QCOMPARE(m_stage->grab().pixel(QPoint(100, 0) + kInsideBadge), badgeColour("a"));
    }

    void findSearchesDepthFirstInDrawingOrder() {
        Element screen("screen");
        auto* outer = new Element("outer");
        auto* inner = new Element("inner");
        auto* deep = new Element("target");
        auto* shallow = new Element("target");
        auto* hidden = new Element("hidden");
        screen.addChild(outer);
        outer->addChild(inner);
        inner->addChild(deep);
        screen.addChild(shallow);
        inner->addChild(hidden);
        hidden->hide();

        QCOMPARE(screen.find("target"), deep);
        QCOMPARE(screen.child("target"), shallow);
        QCOMPARE(screen.find("inner"), inner);
        QCOMPARE(screen.child("inner"), nullptr);
        QCOMPARE(screen.find("hidden"), hidden);
        QCOMPARE(screen.find("missing"), nullptr);
        // Only descendants are searched.
        QCOMPARE(screen.find("screen"), nullptr);
    }

    // A handle declares its element, of the kind of its class, in the needs it is a member of,
    // in the order of the members, and finds it in a tree built from the layout: a descendant,
    // or the tree's root itself (a row looking up its own name).
    void neededElementsDeclareAndFind() {
        struct Declared : platform::LayoutNeeds {
            Declared()
                : LayoutNeeds{QStringLiteral("declared")} {}
            platform::Needed<Element> group{*this, "group"};
            platform::Needed<Picture> star{*this, "star"};
            platform::Needed<platform::TextField> title{*this, "title"};
            platform::Needed<Element> root{*this, "row"};
        };
        const Declared needs;
        QStringList declared;
        for (const platform::NeededElement& e : needs.elements)
            declared << e.name + QLatin1Char(':') + QString::number(static_cast<int>(e.kind));
        using Kind = platform::ElementKind;
        QCOMPARE(declared, QStringList({QStringLiteral("group:%1").arg(static_cast<int>(Kind::Group)),
                                        QStringLiteral("star:%1").arg(static_cast<int>(Kind::Picture)),
                                        QStringLiteral("title:%1").arg(static_cast<int>(Kind::Text)),
                                        QStringLiteral("row:%1").arg(static_cast<int>(Kind::Group))}));
        QCOMPARE(&needs.star.layout(), &needs);

        Element row("row");
        auto* group = new Element("group");
        auto* star = new Picture(m_pictures, "star", {"schedule/badge_2.svg"});
        auto* title = new platform::TextField("title", {}, false, false);
        row.addChild(group);
        group->addChild(star);
        group->addChild(title);
        QCOMPARE(&needs.group.in(row), group);
        QCOMPARE(&needs.star.in(row), star);
        QCOMPARE(&needs.title.in(row), title);
        QCOMPARE(&needs.root.in(row), &row);
    }

    void removeChildDetachesAndDestroys() {
        auto* screen = new Element("screen");
        m_stage->setScreen(screen);
        screen->addChild(badge("a"));
        QPointer<Element> b = badge("b");
        screen->addChild(b);
        Element stranger("stranger");
        QPointer<Element> strangersChild = new Element("x");
        stranger.addChild(strangersChild);

        screen->removeChild(b);
        // Not its child: nothing happens to it.
        screen->removeChild(strangersChild);
        flushDeletes();

        QVERIFY(!b);
        QCOMPARE(names(*screen), QStringList({"a"}));
        QCOMPARE(m_stage->hitTest(kInsideBadge)->name(), "a");
        QCOMPARE(m_stage->grab().pixel(kInsideBadge), badgeColour("a"));
        QVERIFY(strangersChild);
        QCOMPARE(strangersChild->parentElement(), &stranger);

        screen->removeAllChildren();
        flushDeletes();
        QVERIFY(screen->children().empty());
        QCOMPARE(m_stage->grab().pixel(kInsideBadge), ground());
    }

    void showAndHide_data() {
        QTest::addColumn<QString>("hidden");
        QTest::addColumn<bool>("leafShownInTree");
        QTest::addColumn<QString>("drawnOnTop");
        QTest::newRow("all shown") << "" << true << "leaf";
        QTest::newRow("leaf hidden") << "leaf" << false << "under";
        QTest::newRow("container hidden") << "box" << false << "under";
        QTest::newRow("underneath hidden") << "under" << true << "leaf";
        QTest::newRow("everything hidden") << "screen" << false << "";
    }

    void showAndHide() {
        QFETCH(QString, hidden);
        QFETCH(bool, leafShownInTree);
        QFETCH(QString, drawnOnTop);
        // screen > [under, box > [leaf]]
        auto* screen = new Element("screen");
        auto* box = new Element("box");
        Element* leaf = badge("leaf");
        screen->addChild(badge("under"));
        screen->addChild(box);
        box->addChild(leaf);
        m_stage->setScreen(screen);
        if (!hidden.isEmpty())
            (hidden == "screen" ? screen : screen->find(hidden))->hide();

        QCOMPARE(leaf->isShownInTree(), leafShownInTree);
        // Hiding a container leaves its children's own state alone.
        QCOMPARE(leaf->isShown(), hidden != "leaf");
        Element* hit = m_stage->hitTest(kInsideBadge);
        QCOMPARE(hit ? hit->name() : QString(), drawnOnTop);
        QCOMPARE(m_stage->grab().pixel(kInsideBadge),
                 drawnOnTop.isEmpty() ? ground() : badgeColour(drawnOnTop));

        screen->show();
        box->show();
        leaf->show();
        QVERIFY(leaf->isShownInTree());
        QCOMPARE(m_stage->grab().pixel(kInsideBadge), badgeColour("leaf"));
    }

    void cachedPictureMatchesTheUncachedTree_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("unchanged") << "";
        QTest::newRow("look of a child") << "look";
        QTest::newRow("child hidden") << "hide";
        QTest::newRow("hidden child shown") << "show";
        QTest::newRow("child added") << "add";
        QTest::newRow("child removed") << "remove";
        QTest::newRow("child resized") << "resize";
    }

    // Two copies of one tree side by side, the right one cached: both halves of the stage must
    // show the same pixels, before and after the same change to each copy.
    void cachedPictureMatchesTheUncachedTree() {
        QFETCH(QString, change);
        auto* screen = new Element("screen");
        Element* plain = sampleTree("plain", 0);
        Element* cached = sampleTree("cached", 100);
        screen->addChild(plain);
        screen->addChild(cached);
        m_stage->setScreen(screen);
        cached->setCachedAsPicture(true);
        QVERIFY(cached->isCachedAsPicture());

        const QImage before = m_stage->grab();
        QVERIFY(!isBlank(half(before, 0)));
        QCOMPARE(half(before, 1), half(before, 0));
        // Children of a cached element stay shown and touchable for the app.
        QCOMPARE(m_stage->hitTest(QPointF(110, 10)), cached->find("badge"));
        QVERIFY(cached->find("star")->isShownInTree());

        if (!change.isEmpty()) {
            for (Element* tree : {plain, cached})
                applyChange(tree, change);
            flushDeletes();
        }
        const QImage after = m_stage->grab();
        QCOMPARE(half(after, 1), half(after, 0));
        QCOMPARE(half(after, 0) == half(before, 0), change.isEmpty());

        // Uncaching draws the tree item by item again, with the same result.
        cached->setCachedAsPicture(false);
        QCOMPARE(half(m_stage->grab(), 1), half(after, 0));
    }

    // The cached picture is kept in bands of a fixed height; children across a band's edge, above
    // the element's origin and at fractions of a pixel must come out as drawn without the cache.
    // (A child at exactly half a pixel across a band's edge is left to test_platform_band_seam.)
    void cachedPictureAcrossBands_data() {
        QTest::addColumn<QList<QPointF>>("positions");
        QTest::newRow("across band edges") << QList<QPointF>({{0, -10}, {0, 230}, {25, 250}, {40, 500}});
        QTest::newRow("fractions of a pixel")
            << QList<QPointF>({{10.5, 0}, {0, 100.25}, {20.25, 300.75}, {0, 240.75}});
    }

    void cachedPictureAcrossBands() {
        QFETCH(QList<QPointF>, positions);
        m_stage = std::make_unique<Stage>(QSize(200, 600));
        auto* screen = new Element("screen");
        for (int copy = 0; copy < 2; ++copy) {
            auto* tree = new Element(copy ? "cached" : "plain");
            tree->setPos(copy * 100, 20);
            for (const QPointF& pos : positions) {
                Picture* p = badge("b");
                p->setPos(pos);
                tree->addChild(p);
            }
            screen->addChild(tree);
        }
        m_stage->setScreen(screen);
        screen->child("cached")->setCachedAsPicture(true);
        const QImage image = m_stage->grab();
        QVERIFY(!isBlank(half(image, 0)));
        QCOMPARE(half(image, 1), half(image, 0));
    }

private:
    // Each name has a badge of its own colour.
    Picture* badge(const QString& name) {
        static const QStringList byNumber{"a", "b", "c", "d", "under", "leaf"};
        const int number = int(byNumber.indexOf(name)) + 1;
        return new Picture(m_pictures, name,
                           {QStringLiteral("schedule/badge_%1.svg").arg(number > 0 ? number : 8)});
    }

    QRgb badgeColour(const QString& name) {
        Stage alone(QSize(50, 50));
        alone.setScreen(badge(name));
        return alone.grab().pixel(kInsideBadge);
    }

    // badge and star side by side, a hidden badge, a star at half opacity and a nested container.
    Element* sampleTree(const QString& name, double x) {
        auto* tree = new Element(name);
        tree->setPos(x, 0);
        tree->addChild(new Picture(m_pictures, "badge", {"schedule/badge_2.svg"}));
        auto* star = new Picture(m_pictures, "star", {"schedule/star_1.svg", "schedule/star_2.svg"});
        star->setPos(50, 0);
        tree->addChild(star);
        auto* hidden = new Picture(m_pictures, "hidden", {"schedule/badge_6.svg"});
        hidden->setPos(0, 50);
        hidden->hide();
        tree->addChild(hidden);
        auto* nested = new Element("nested");
        nested->setPos(50, 50);
        auto* faint = new Picture(m_pictures, "faint", {"schedule/star_2.svg"});
        faint->setOpacity(0.5);
        nested->addChild(faint);
        tree->addChild(nested);
        return tree;
    }

    void applyChange(Element* tree, const QString& change) {
        if (change == "look")
            static_cast<Picture*>(tree->find("star"))->setLook(2);
        else if (change == "hide")
            tree->find("badge")->hide();
        else if (change == "show")
            tree->find("hidden")->show();
        else if (change == "add")
            tree->find("nested")->addChildAt(new Picture(m_pictures, "added", {"schedule/badge_3.svg"}), 0);
        else if (change == "remove")
            tree->removeChild(tree->find("badge"));
        else if (change == "resize")
            tree->find("badge")->setWidth(30);
    }

    // The colour of the stage where nothing is drawn.
    static QRgb ground() { return Stage(QSize(1, 1)).grab().pixel(0, 0); }

    static QImage half(const QImage& image, int which) {
        return image.copy(which * 100, 0, 100, image.height());
    }

    PictureLibrary m_pictures{qEnvironmentVariable("QUILLON_PACKAGE") + "/pictures"};
    std::unique_ptr<Stage> m_stage;
};

QTEST_MAIN(ElementTest)
#include "test_platform_element.moc"
