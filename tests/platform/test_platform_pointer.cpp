// What the stage makes of the primary touch besides touches: pointer press, release and click,
// moves and drags; placement on the screen; keyboard focus and typed keys; masks; an element's
// own events. On a small tree built by hand.

#include "display/MaskShape.h"
#include "display/Picture.h"
#include "display/PictureLibrary.h"
#include "display/Stage.h"
#include "display/TextField.h"
#include "input/KeyEvent.h"

#include <QCoreApplication>
#include <QTest>

using platform::Element;
using platform::Event;
using platform::InputKind;
using platform::KeyEvent;
using platform::MaskShape;
using platform::Picture;
using platform::PictureLibrary;
using platform::Stage;
using platform::TextField;
using platform::TouchEvent;

namespace {

// A named element that takes touches over 100 x 100.
class Pad : public Element {
public:
    explicit Pad(const QString& name)
        : Element(name) {
        setWidth(100);
        setHeight(100);
    }
    bool hasContent() const override { return true; }
};

// Records its own set-up among what a test logs.
class SetUpLogger : public Element {
public:
    SetUpLogger(const QString& name, QStringList& log)
        : Element(name)
        , m_log(log) {}

protected:
    void placedOnScreen() override { m_log << "set-up " + name(); }

private:
    // The test's own log, held by reference so that set-ups and listeners write into one list and
    // their order can be compared. It must outlive the element.
    QStringList& m_log;
};

// A step of a touch script: "b X Y", "m X Y", "e X Y", with an optional point id.
void play(Stage& stage, const QStringList& steps) {
    // Words are parted by single spaces and the first three are required. Without a fourth the
    // point id is 0, so "m 10 510 1" moves point 1 and "m 10 500" moves point 0.
    for (const QString& step : steps) {
        const QStringList w = step.split(' ');
        const QPointF at(w.at(1).toDouble(), w.at(2).toDouble());
        const int id = w.size() > 3 ? w.at(3).toInt() : 0;
        // Any first letter other than b or m ends the touch, a mistyped one included.
        if (w.first() == "b")
            stage.touchBegin(id, at);
        else if (w.first() == "m")
            stage.touchMove(id, at);
        else
            stage.touchEnd(id, at);
    }
}

// Characters are given by their text alone; a key without text, such as Backspace, is given by its
// Qt key code with an empty text.
KeyEvent typed(const QString& text, int qtKey = 0) {
    return KeyEvent{QString(), text, qtKey, false};
}

} // namespace

// The tests drive a real Stage by touches and keys, then compare what listeners wrote to m_log, or
// the state of an element, with what is expected.
class PointerTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row, so no row sees
    // the touches, focus or listeners of another.
    void init() {
        m_stage = std::make_unique<Stage>(QSize(480, 800));
        m_log.clear();
        m_screen = new Element("screen");
        m_a = new Pad("a");
        m_b = new Pad("b");
        // Pad a covers x 0 to 100 and b covers 200 to 300, which leaves a gap where a touch meets
        // neither.
        m_b->setX(200);
        m_screen->addChild(m_a);
        m_screen->addChild(m_b);
        m_stage->setScreen(m_screen);
        // The casts give the braced list a single element type; with Element* and Pad* mixed it
        // could not be deduced.
        for (Element* e : {m_screen, static_cast<Element*>(m_a), static_cast<Element*>(m_b)}) {
            for (InputKind kind : {InputKind::Press, InputKind::Release, InputKind::Click})
                e->listen(kind, "log", [this, e, kind](TouchEvent& t) {
                    const char* what = kind == InputKind::Press     ? "press"
                                       : kind == InputKind::Release ? "release"
                                                                    : "click";
                    // The listening element comes before the @, the event's target after it:
                    // "press screen@a" is the screen hearing a press that landed on a.
                    m_log << QStringLiteral("%1 %2@%3").arg(what, e->name(), t.target->name());
                });
        }
    }

    // The stage goes first, then sendPostedEvents carries out any deletion left pending by
    // deleteLater, so that it cannot happen in the middle of a later test.
    void cleanup() {
        m_stage.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void pointerEventsFollowThePrimaryTouch_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("press and release on a")
            << QStringList{"b 10 10", "e 20 20"}
            << QStringList{"press a@a",        "press screen@a", "release a@a",
                           "release screen@a", "click a@a",      "click screen@a"};
        // Pressed at x 10 on a and released at x 210 on b. The screen is the nearest element
        // holding both, so it is the click's target and neither pad hears a click.
        QTest::newRow("press on a, release on b: the click goes to what holds both")
            << QStringList{"b 10 10", "m 150 10", "e 210 10"}
            << QStringList{"press a@a", "press screen@a", "release b@b", "release screen@b",
                           "click screen@screen"};
        // Point 1 presses and lifts on b while point 0 is still down, and b logs nothing. The
        // sequence is the same as for one finger on a.
        QTest::newRow("a second finger makes no pointer events")
            << QStringList{"b 10 10 0", "b 210 10 1", "e 210 10 1", "e 10 10 0"}
            << QStringList{"press a@a",        "press screen@a", "release a@a",
                           "release screen@a", "click a@a",      "click screen@a"};
        // The same point 1 on b now gives the full sequence: being primary depends on no other
        // finger being down, not on the id being 0.
        QTest::newRow("after the primary lifts, the next finger down is primary")
            << QStringList{"b 10 10 0", "e 10 10 0", "b 210 10 1", "e 210 10 1"}
            << QStringList{"press a@a",   "press screen@a",   "release a@a", "release screen@a",
                           "click a@a",   "click screen@a",   "press b@b",   "press screen@b",
                           "release b@b", "release screen@b", "click b@b",   "click screen@b"};
    }
    void pointerEventsFollowThePrimaryTouch() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        play(*m_stage, steps);
        // The whole list is compared, so order counts: the pad hears before the screen, and the
        // release comes before the click.
        QCOMPARE(m_log, expected);
    }

    void movesAndReleasesReachStageListenersAnywhere() {
        m_stage->listenPointer(InputKind::PointerMove, "log",
                               [this](TouchEvent& t) { m_log << QStringLiteral("move %1").arg(t.stageY()); });
        m_stage->listenPointer(InputKind::Release, "log",
                               [this](TouchEvent& t) { m_log << QStringLiteral("up %1").arg(t.stageY()); });
        // Both (10, 500) and (400, 700) lie outside the pads, so the move and release show up
        // through the stage's listeners alone, and no click follows. The move of point 1 to 510 is
        // not logged, because that point is not the primary touch.
        play(*m_stage, {"b 10 10", "m 10 500", "m 10 510 1", "e 400 700"});
        QCOMPARE(m_log, QStringList({"press a@a", "press screen@a", "move 500", "up 700"}));
    }

    void aDragFollowsThePointerInsideItsBounds_data() {
        QTest::addColumn<double>("toY");
        QTest::addColumn<double>("expectedY");
        // The press at y 10 takes hold of a pad at y 0, so the pad stays 10 above the pointer: 60
        // gives 50. Moves to -500 and 500 would give -510 and 490, which the bounds cut to -100
        // and 100.
        QTest::newRow("inside") << 60.0 << 50.0;
        QTest::newRow("above the top bound") << -500.0 << -100.0;
        QTest::newRow("below the bottom bound") << 500.0 << 100.0;
    }
    void aDragFollowsThePointerInsideItsBounds() {
        QFETCH(double, toY);
        QFETCH(double, expectedY);
        m_stage->touchBegin(0, QPointF(30, 10));
        // The bounds limit the pad's position: y from -100 to -100 + 200 = 100, and x to 0 because
        // the width is 0. The pointer's move from x 30 to 90 therefore leaves x unchanged. The
        // drag starts after touchBegin, which sets the point it is measured from.
        m_stage->startDrag(m_a, QRectF(0, -100, 0, 200));
        m_stage->touchMove(0, QPointF(90, toY));
        QCOMPARE(m_a->pos(), QPointF(0, expectedY));
        m_stage->stopDrag();
        // The finger is still down, but once the drag is stopped a further move must leave the pad
        // where it was.
        m_stage->touchMove(0, QPointF(90, 20));
        QCOMPARE(m_a->pos(), QPointF(0, expectedY));
    }

    void aContainerIsPlacedBeforeItsParts() {
        auto* box = new SetUpLogger("box", m_log);
        auto* part = new SetUpLogger("part", m_log);
        box->addChild(part);
        box->whenPlaced("listener", [this] { m_log << "box heard"; });
        part->whenPlaced("listener", [this] { m_log << "part heard"; });
        // Having a parent is not enough: the box itself is not yet under the stage's screen.
        QVERIFY(!part->isOnScreen());
        m_screen->addChild(box);
        // Each element runs its own placedOnScreen, then its whenPlaced listeners, and after that
        // its children are placed. A container can thus prepare itself before its parts do.
        QCOMPARE(m_log, QStringList({"set-up box", "box heard", "set-up part", "part heard"}));
        m_log.clear();
        // A part added to a box already on the screen is placed at once.
        box->addChild(new SetUpLogger("late", m_log));
        QCOMPARE(m_log, QStringList({"set-up late"}));
        m_screen->removeChild(box);
        // Taking the box away takes its whole subtree off the screen. The part is still read here,
        // so removal must not delete it at once.
        QVERIFY(!part->isOnScreen());
    }

    // A listener changes the children while the box is being placed. "old" is gone before its turn
    // and logs nothing. "new" joins a box already on the screen and is placed at once, so the walk
    // over the children must not place it again.
    void partsAddedByASetUpArePlacedOnce() {
        auto* box = new SetUpLogger("box", m_log);
        box->addChild(new SetUpLogger("old", m_log));
        box->whenPlaced("replace", [this, box] {
            box->removeAllChildren();
            box->addChild(new SetUpLogger("new", m_log));
        });
        m_screen->addChild(box);
        QCOMPARE(m_log, QStringList({"set-up box", "set-up new"}));
    }

    void focusComesWithATouchAndGoesWithATouchElsewhere() {
        auto* field = new TextField("field", {}, false, false);
        field->setWidth(100);
        field->setHeight(30);
        field->setPos(0, 300);
        field->setEditable(true);
        m_screen->addChild(field);
        QStringList heard;
        field->listenFocus("log", [&](bool gained) { heard << (gained ? "gained" : "lost"); });
        // Nothing has the focus yet, so this key must not reach the field.
        KeyEvent early = typed("x");
        m_stage->keyDown(early);
        QCOMPARE(field->plainText(), QString());
        // The field spans y 300 to 330, so a touch at y 310 falls inside it and gives it the
        // focus.
        play(*m_stage, {"b 10 310", "e 10 310"});
        QCOMPARE(m_stage->focus(), field);
        for (const char* ch : {"5", "7", "9"}) {
            KeyEvent key = typed(QString::fromLatin1(ch));
            QVERIFY(m_stage->keyDown(key));
        }
        // Takes the 9 off "579", leaving "57".
        KeyEvent backspace = typed(QString(), Qt::Key_Backspace);
        m_stage->keyDown(backspace);
        QCOMPARE(field->plainText(), QString("57"));
        // Pad b takes the touch but not the focus, which ends up with no element. From then on
        // keyDown returns false and the text stays as it was.
        play(*m_stage, {"b 210 10", "e 210 10"});
        QCOMPARE(m_stage->focus(), nullptr);
        KeyEvent late = typed("1");
        QVERIFY(!m_stage->keyDown(late));
        QCOMPARE(field->plainText(), QString("57"));
        QCOMPARE(heard, QStringList({"gained", "lost"}));
    }

    void aMaskClipsTouchesToItsShape_data() {
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QString>("target");
        // The list stands at y 100 and the mask is 100 high, so touches count from y 100 to 200,
        // although the row reaches down to 400.
        QTest::newRow("inside the shape") << QPointF(50, 150) << "row";
        QTest::newRow("below the shape") << QPointF(50, 250) << "root";
        // In the mask's own coordinates this is (1, 99). The corner's circle of radius 4 is
        // centred on (4, 96), about 4.24 away, so the point lies just outside the curve.
        QTest::newRow("in the rounded corner") << QPointF(1, 199) << "root";
    }
    void aMaskClipsTouchesToItsShape() {
        QFETCH(QPointF, at);
        QFETCH(QString, target);
        auto* list = new Element("list");
        list->setY(100);
        auto* mask = new MaskShape("masking");
        mask->setRoundedBottomRect(100, 100, 4);
        auto* layer = new Element("layer");
        auto* row = new Pad("row");
        row->setHeight(300);
        layer->addChild(row);
        list->addChild(layer);
        list->addChild(mask);
        layer->setMask(mask);
        m_screen->addChild(list);
        // A hit on nothing is written as "root", so that a miss can be compared by name as well.
        QCOMPARE(m_stage->hitTest(at) ? m_stage->hitTest(at)->name() : QString("root"), target);
    }

    void eventsBubbleUntilStoppedAndCopiesKeepTypeAndSwitches() {
        QStringList heard;
        for (Element* e : {m_screen, static_cast<Element*>(m_a)})
            e->listenEvent("chosen", "log",
                           [&heard, e](Event& ev) { heard << e->name() + "@" + ev.target()->name(); });
        // Events do not bubble unless told to, so a hears this one and the screen does not.
        Event quiet("chosen");
        m_a->dispatchEvent(quiet);
        Event bubbling("chosen", true, true);
        m_a->dispatchEvent(bubbling);
        // Added after the "log" listener on a, which therefore still records the event; the stop
        // keeps it from going up to the screen.
        m_a->listenEvent("chosen", "stop", [](Event& ev) { ev.stopPropagation(); });
        Event stopped("chosen", true);
        m_a->dispatchEvent(stopped);
        QCOMPARE(heard, QStringList({"a@a", "a@a", "screen@a", "a@a"}));
        const auto copy = bubbling.clone();
        QCOMPARE(copy->type(), QString("chosen"));
        QVERIFY(copy->bubbles());
        QVERIFY(copy->cancelable());
        QVERIFY(!copy->propagationStopped());
    }

private:
    std::unique_ptr<Stage> m_stage;
    // These are set by init and must not be used once cleanup has destroyed the stage.
    Element* m_screen = nullptr;
    Pad* m_a = nullptr;
    Pad* m_b = nullptr;
    QStringList m_log;
};

QTEST_MAIN(PointerTest)
#include "test_platform_pointer.moc"
