// Touch and key dispatch on the stage, on a small tree built by hand: which elements hear a
// touch and in what order, taps, captured touches, handlers that drop the tree under the
// dispatch, and the Back key.

#include "display/Picture.h"
#include "display/PictureLibrary.h"
#include "display/Stage.h"
#include "input/DeviceView.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTouchEvent>

using platform::Element;
using platform::InputKind;
using platform::KeyEvent;
using platform::Picture;
using platform::PictureLibrary;
using platform::Stage;
using platform::TouchEvent;

namespace {

// The words that the log entries are made of, so the expected lists depend on their exact
// spelling. The switch has no default, which lets the compiler warn when a kind is added without a
// word.
const char* kindName(InputKind kind) {
    switch (kind) {
    case InputKind::TouchBegin:
        return "begin";
    case InputKind::TouchMove:
        return "move";
    case InputKind::TouchEnd:
        return "end";
    case InputKind::Tap:
        return "tap";
    case InputKind::Press:
        return "press";
    case InputKind::PointerMove:
        return "pointer move";
    case InputKind::Release:
        return "release";
    case InputKind::Click:
        return "click";
    }
    return "?";
}

// The kinds that record() logs. Press, release and click are left out, so the expected logs list
// touch events and taps alone.
constexpr InputKind kAllKinds[] = {InputKind::TouchBegin, InputKind::TouchMove, InputKind::TouchEnd,
                                   InputKind::Tap};

// Where the pictures of the tree sit on the stage (each is 48x48).
const QPointF kOnA(10, 110);
// The list sits at y 100 and b at x 100 within it, so b covers 100 to 148 both ways, and a covers
// x 0 to 48 at the same height.
const QPointF kOnB(110, 110);
const QPointF kOnNothing(300, 400);

// Elements deleted with deleteLater() normally live until control returns to the event loop. This
// destroys them at once, so a test can check that they are gone and that nothing still uses them.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class StageTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // A new stage and tree for each test and data row, since the tests hide, remove and
        // replace elements.
        m_stage = std::make_unique<Stage>(QSize(480, 800));
        m_log.clear();
        // screen > list (at y 100) > a, b, c side by side.
        m_screen = new Element("screen");
        m_list = new Element("list");
        m_list->setPos(0, 100);
        // star() also adds the picture to the list. The order a, b, c is the order of drawing, and
        // c is only ever reached by name.
        m_a = star("a", 0);
        m_b = star("b", 100);
        star("c", 200);
        m_screen->addChild(m_list);
        m_stage->setScreen(m_screen);
        for (Element* e : {m_screen, m_list, m_list->child("a"), m_list->child("b"), m_list->child("c")})
            record(e);
    }

    void cleanup() {
        // The stage goes first and the deferred deletions are then carried out, so nothing from
        // this tree is left for the next test.
        m_stage.reset();
        flushDeletes();
    }

    void touchReachesInnermostThenContainers_data() {
        QTest::addColumn<QPointF>("pos");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("on a") << kOnA << QStringList({"begin a@a", "begin list@a", "begin screen@a"});
        QTest::newRow("on b") << kOnB << QStringList({"begin b@b", "begin list@b", "begin screen@b"});
        // a ends at 48 across and at 100 + 48 = 148 down, so this point is just inside both edges.
        QTest::newRow("last pixel of a")
            << QPointF(47.5, 147.5) << QStringList({"begin a@a", "begin list@a", "begin screen@a"});
        // x = 48 is the first position outside a: the right edge does not belong to the picture.
        QTest::newRow("just right of a") << QPointF(48, 110) << QStringList();
        // Containers draw nothing of their own, so a touch between pictures lands on nothing.
        QTest::newRow("between pictures") << QPointF(70, 110) << QStringList();
        QTest::newRow("off every element") << kOnNothing << QStringList();
    }

    void touchReachesInnermostThenContainers() {
        QFETCH(QPointF, pos);
        QFETCH(QStringList, expected);
        m_stage->touchBegin(1, pos);
        // The name after the @ stays that of the picture while the event climbs, so containers can
        // tell what was touched.
        QCOMPARE(m_log, expected);
    }

    void stopPropagationKeepsTheEventFromContainers() {
        QStringList sameElement;
        // The listener that stops the event is added before the one that must still hear it; the
        // other way round the check would show nothing.
        m_b->listen(InputKind::TouchBegin, "stop", [](TouchEvent& e) { e.stopPropagation(); });
        m_b->listen(InputKind::TouchBegin, "after", [&](TouchEvent&) { sameElement << "after"; });
        m_stage->touchBegin(1, kOnB);
        QCOMPARE(m_log, QStringList({"begin b@b"}));
        // Stopping keeps the event from the containers, not from the element's other listeners.
        QCOMPARE(sameElement, QStringList({"after"}));

        m_log.clear();
        m_list->listen(InputKind::TouchBegin, "stop", [](TouchEvent& e) { e.stopPropagation(); });
        // A second touch id, because touch 1 has not been lifted. Stopped at the list, the event
        // still reaches a below it but not the screen above.
        m_stage->touchBegin(2, kOnA);
        QCOMPARE(m_log, QStringList({"begin a@a", "begin list@a"}));
    }

    // Hiding the upper picture uncovers a beneath it, while hiding the list takes both away.
    void hiddenElementsAreNotHit_data() {
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QString>("expectedTarget");
        QTest::newRow("nothing hidden") << QStringList() << QString("top");
        QTest::newRow("top hidden") << QStringList({"top"}) << QString("a");
        QTest::newRow("both hidden") << QStringList({"top", "a"}) << QString();
        QTest::newRow("their container hidden") << QStringList({"list"}) << QString();
    }

    void hiddenElementsAreNotHit() {
        QFETCH(QStringList, hidden);
        QFETCH(QString, expectedTarget);
        // A second picture over a, drawn above it.
        Picture* top = star("top", 0);
        // The new picture lies exactly over a and was added last, so it is on top until it is
        // hidden.
        for (const QString& name : hidden)
            m_screen->find(name)->hide();
        Element* hit = m_stage->hitTest(kOnA);
        QCOMPARE(hit ? hit->name() : QString(), expectedTarget);
        // A shown element under a hidden container is not shown in the tree and not hit.
        QCOMPARE(top->isShownInTree(), expectedTarget == "top");
        // The top picture itself is not recorded, but a touch on it climbs through the list and
        // the screen, which are. The log is therefore empty only when nothing was hit.
        m_stage->touchBegin(1, kOnA);
        QCOMPARE(m_log.isEmpty(), expectedTarget.isEmpty());
    }

    void tapGoesToElementsWhereTheTouchBeganAndEnded_data() {
        QTest::addColumn<QPointF>("begin");
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<QStringList>("taps");
        QTest::newRow("on a") << kOnA << kOnA << QStringList({"tap a@a", "tap list@a", "tap screen@a"});
        QTest::newRow("moved within a")
            << kOnA << QPointF(40, 140) << QStringList({"tap a@a", "tap list@a", "tap screen@a"});
        // a only saw the beginning and b only the end. The list and the screen contain both
        // points, so the tap goes to them, with the list, the innermost of the two, as its target.
        QTest::newRow("a to b") << kOnA << kOnB << QStringList({"tap list@list", "tap screen@list"});
        QTest::newRow("a to nothing") << kOnA << kOnNothing << QStringList();
        QTest::newRow("nothing to a") << kOnNothing << kOnA << QStringList();
    }

    void tapGoesToElementsWhereTheTouchBeganAndEnded() {
        QFETCH(QPointF, begin);
        QFETCH(QPointF, end);
        QFETCH(QStringList, taps);
        m_stage->touchBegin(1, begin);
        // Halfway from a to b this is (60, 110), between the pictures. Neither the begin nor the
        // move may produce a tap.
        m_stage->touchMove(1, (begin + end) / 2);
        QVERIFY(!m_log.join(',').contains("tap"));
        const qsizetype beforeEnd = m_log.size();
        m_stage->touchEnd(1, end);
        const QStringList afterEnd = m_log.mid(beforeEnd);
        QStringList ends;
        QStringList tapsSeen;
        // Sorts what the lift produced into two lists, each in its original order. Joined again,
        // they equal the log only if no tap came before an end.
        for (const QString& entry : afterEnd)
            (entry.startsWith("tap") ? tapsSeen : ends) << entry;
        QCOMPARE(tapsSeen, taps);
        // Every end is delivered before the first tap.
        QCOMPARE(afterEnd, ends + tapsSeen);
    }

    void separateTouchPointsTapSeparately() {
        m_stage->touchBegin(1, kOnA);
        m_stage->touchBegin(2, kOnB);
        m_log.clear();
        // Lifted in a different order from the one they began in, so each end must be matched with
        // its own beginning by id.
        m_stage->touchEnd(2, kOnB);
        m_stage->touchEnd(1, kOnA);
        QCOMPARE(m_log.filter("tap a"), QStringList({"tap a@a"}));
        QCOMPARE(m_log.filter("tap b"), QStringList({"tap b@b"}));
    }

    void capturingElementKeepsTheTouchAfterTheFingerLeft_data() {
        QTest::addColumn<bool>("captures");
        QTest::addColumn<QStringList>("expected");
        // Over b, the elements there hear the move first and a hears it after them, with b as the
        // target. Over nothing a is the only one left to hear the move and the end, and the target
        // is empty.
        QTest::newRow("capturing") << true
                                   << QStringList({"move b@b", "move list@b", "move screen@b", "move a@b",
                                                   "move a@", "end a@"});
        QTest::newRow("not capturing") << false << QStringList({"move b@b", "move list@b", "move screen@b"});
    }

    void capturingElementKeepsTheTouchAfterTheFingerLeft() {
        QFETCH(bool, captures);
        QFETCH(QStringList, expected);
        m_a->setCapturesTouch(captures);
        m_stage->touchBegin(1, kOnA);
        m_log.clear();
        m_stage->touchMove(1, kOnB);
        m_stage->touchMove(1, kOnNothing);
        m_stage->touchEnd(1, kOnNothing);
        QCOMPARE(m_log, expected);

        // The capture ends with its touch.
        m_log.clear();
        // The same id moves again after it was lifted. a still captures touches in general, but
        // there is no touch left to deliver.
        m_stage->touchMove(1, kOnNothing);
        QCOMPARE(m_log, QStringList());
    }

    void handlerMayReplaceTheScreenUnderTheDispatch_data() {
        // The kind is carried as an int, which needs no metatype, and is turned back where the
        // listener is added.
        QTest::addColumn<int>("kind");
        QTest::newRow("on touch begin") << int(InputKind::TouchBegin);
        QTest::newRow("on touch move") << int(InputKind::TouchMove);
        QTest::newRow("on touch end") << int(InputKind::TouchEnd);
        QTest::newRow("on tap") << int(InputKind::Tap);
    }

    void handlerMayReplaceTheScreenUnderTheDispatch() {
        QFETCH(int, kind);
        // These pointers turn null when their elements are destroyed, which is how the test learns
        // that the old tree is really gone.
        const QPointer<Element> oldScreen = m_screen;
        const QPointer<Element> oldA = m_a;
        // With capture on, the stage has a second reason to remember a, besides its being under
        // the finger. Both must be given up with the old screen.
        m_a->setCapturesTouch(true);
        // Built in advance with d at the same place on the stage as a, so the same point hits it
        // once the screen has changed.
        auto* next = new Element("next");
        Picture* d = makeStar("d", 0);
        d->setY(100);
        next->addChild(d);
        record(d);
        m_a->listen(InputKind(kind), "replace", [&](TouchEvent&) { m_stage->setScreen(next); });

        m_stage->touchBegin(1, kOnA);
        // The old tree is destroyed between the steps, so the next event would run into deleted
        // elements if the stage still held on to them.
        flushDeletes();
        m_stage->touchMove(1, kOnA);
        flushDeletes();
        m_stage->touchEnd(1, kOnA);
        flushDeletes();

        QCOMPARE(m_stage->screen(), next);
        QVERIFY(!oldScreen);
        QVERIFY(!oldA);
        // Once off the stage, the old containers hear nothing more of the event.
        const QString replacedOn = kindName(InputKind(kind));
        QVERIFY2(!m_log.contains(replacedOn + " list@a"), qPrintable(m_log.join(',')));
        QVERIFY(!m_log.contains(replacedOn + " screen@a"));

        // The new screen takes touches as usual.
        m_log.clear();
        m_stage->touchBegin(2, kOnA);
        m_stage->touchEnd(2, kOnA);
        QCOMPARE(m_log, QStringList({"begin d@d", "end d@d", "tap d@d"}));
    }

    // A touch belongs to the screen on which it began: after a change of screen, what the finger
    // does until it lifts reaches nothing, no tap and no pointer event follow, and the next touch
    // is heard as usual, the primary one again.
    void aScreenChangeEndsTheTouchInProgress_data() {
        // The screen changes between two events, inside a move, or inside the end itself, when the
        // tap would otherwise come next.
        QTest::addColumn<QString>("change");
        QTest::newRow("while the finger rests") << "between";
        QTest::newRow("while it moves") << "moving";
        QTest::newRow("on its own end") << "end";
    }
    void aScreenChangeEndsTheTouchInProgress() {
        QFETCH(QString, change);
        auto* next = new Element("next");
        Picture* d = makeStar("d", 0);
        d->setY(100);
        next->addChild(d);
        // What the next screen hears: its element under the finger, and the stage's listener of
        // every pointer release.
        QStringList heard;
        for (InputKind kind : {InputKind::TouchBegin, InputKind::TouchMove, InputKind::TouchEnd,
                               InputKind::Tap, InputKind::Press, InputKind::Release, InputKind::Click})
            d->listen(kind, "log", [&heard](TouchEvent& e) { heard << kindName(e.kind); });
        // Listens on the stage rather than on an element, so it would also notice a release that
        // belongs to no element.
        m_stage->listenPointer(InputKind::Release, "log",
                               [&heard](TouchEvent&) { heard << "release anywhere"; });
        const auto replace = [&](TouchEvent&) { m_stage->setScreen(next); };
        if (change == "moving")
            m_a->listen(InputKind::TouchMove, "replace", replace);
        if (change == "end")
            m_a->listen(InputKind::TouchEnd, "replace", replace);

        m_stage->touchBegin(1, kOnA);
        if (change == "between")
            m_stage->setScreen(next);
        // Two moves: in the moving case the first replaces the screen, and the second is then the
        // first event to find the new one under the finger.
        m_stage->touchMove(1, kOnA);
        m_stage->touchMove(1, kOnA);
        m_stage->touchEnd(1, kOnA);
        flushDeletes();
        QCOMPARE(m_stage->screen(), next);
        QCOMPARE(heard, QStringList());

        // The id of the old touch is used again at the same spot, so anything remembered from that
        // touch would disturb this one.
        m_stage->touchBegin(1, kOnA);
        m_stage->touchEnd(1, kOnA);
        // Each touch event comes just before its pointer event, and the element hears the release
        // before the stage's listener does.
        QCOMPARE(heard,
                 QStringList({"begin", "press", "end", "release", "release anywhere", "tap", "click"}));
    }

    // Touches the system takes back end without a tap, whatever their points say.
    void aCancelledTouchTapsNothing() {
        platform::DeviceView view(*m_stage);
        // Sends a real Qt touch event to the viewport, so the view's own translation is tested
        // along with the stage. The id and the position are the same each time, and only the type
        // and the state vary.
        auto send = [&](QEvent::Type type, QEventPoint::State state) {
            QEventPoint point(1, state, kOnA, view.viewport()->mapToGlobal(kOnA));
            QTouchEvent event(type, platform::DeviceView::scriptedTouchScreen(), Qt::NoModifier, {point});
            QCoreApplication::sendEvent(view.viewport(), &event);
        };
        send(QEvent::TouchBegin, QEventPoint::Pressed);
        // The point claims to be released on a, just where it began, which for an ordinary end
        // would make a tap. The end sent after it must not revive the touch either.
        send(QEvent::TouchCancel, QEventPoint::Released);
        send(QEvent::TouchEnd, QEventPoint::Released);
        QCOMPARE(m_log, QStringList({"begin a@a", "begin list@a", "begin screen@a"}));
    }

    // What arrives late for a screen asks whether the showing it was meant for is still on show:
    // it is until a screen is set, whatever happens on it meanwhile, and never again after.
    void aShowingStaysOnShowUntilTheNextScreen() {
        const Stage::Showing first = m_stage->showing();
        QVERIFY(m_stage->isOnShow(first));
        m_stage->touchBegin(1, kOnA);
        m_stage->touchEnd(1, kOnA);
        // Removing an element changes what is on the screen but does not replace it, so the
        // showing goes on.
        m_list->removeChild(m_a);
        QVERIFY(m_stage->isOnShow(first));

        m_stage->setScreen(new Element("next"));
        const Stage::Showing second = m_stage->showing();
        QVERIFY(!m_stage->isOnShow(first));
        QVERIFY(m_stage->isOnShow(second));
        // A third screen makes sure that the first showing does not become valid again, as it
        // would if the stage merely switched between two states.
        m_stage->setScreen(new Element("and another"));
        QVERIFY(!m_stage->isOnShow(first));
        QVERIFY(!m_stage->isOnShow(second));
        flushDeletes();
    }

    void handlerMayRemoveItsOwnElement() {
        m_a->listen(InputKind::Tap, "remove", [this](TouchEvent&) { m_list->removeChild(m_a); });
        m_stage->touchBegin(1, kOnA);
        m_stage->touchEnd(1, kOnA);
        flushDeletes();
        // Only a left the tree, and the list is still on the stage, so the tap goes on to it. When
        // the whole screen is replaced, the old containers hear no more.
        QVERIFY(m_log.contains("tap list@a"));
        QCOMPARE(m_list->children().size(), std::size_t(2));
        QVERIFY(m_stage->hitTest(kOnA) == nullptr);
    }

    // Only an unconsumed "back" asks to close. The name "escape" does not count as Back.
    void backKey_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("consume");
        QTest::addColumn<bool>("closes");
        QTest::newRow("back consumed") << "back" << true << false;
        QTest::newRow("back not consumed") << "back" << false << true;
        QTest::newRow("menu not consumed") << "menu" << false << false;
        QTest::newRow("letter not consumed") << "a" << false << false;
        QTest::newRow("escape by its Qt name") << "escape" << false << false;
    }

    void backKey() {
        QFETCH(QString, key);
        QFETCH(bool, consume);
        QFETCH(bool, closes);
        QSignalSpy closeRequested(m_stage.get(), &Stage::closeRequested);
        QStringList heard;
        // The first listener consumes the key or lets it pass, depending on the row; the second
        // shows whether the key got that far.
        m_stage->setKeyListener("first", [&](KeyEvent& e) {
            heard << "first";
            if (consume)
                e.consume();
        });
        m_stage->setKeyListener("second", [&](KeyEvent&) { heard << "second"; });
        KeyEvent event{key, {}, 0, false};
        // keyDown() reports whether a listener consumed the key, not whether the stage acted on
        // it.
        QCOMPARE(m_stage->keyDown(event), consume);
        QCOMPARE(closeRequested.count(), closes ? 1 : 0);
        // A consumed key reaches no later listener.
        QCOMPARE(heard, consume ? QStringList({"first"}) : QStringList({"first", "second"}));
    }

    void backKeyWithoutListenersCloses() {
        QSignalSpy closeRequested(m_stage.get(), &Stage::closeRequested);
        // The name decides here too: the key is called "back" although it carries the code of
        // Escape. It closes, yet counts as not consumed.
        KeyEvent event{"back", {}, Qt::Key_Escape, false};
        QVERIFY(!m_stage->keyDown(event));
        QCOMPARE(closeRequested.count(), 1);
    }

private:
    // Makes a picture that is not in any tree, for tests that build a screen of their own. star()
    // adds the picture to the list as well.
    Picture* makeStar(const QString& name, double x) {
        auto* p = new Picture(m_pictures, name, {"schedule/star_1.svg"});
        p->setPos(x, 0);
        return p;
    }

    Picture* star(const QString& name, double x) {
        Picture* p = makeStar(name, x);
        m_list->addChild(p);
        return p;
    }

    // Logs "kind element@target" for every touch event the element hears; the target is left
    // empty when the finger is over none of the test's elements.
    void record(Element* e) {
        for (InputKind kind : kAllKinds) {
            e->listen(kind, "log", [this, e](TouchEvent& event) {
                // A failed check in here leaves only this handler, but still marks the running
                // test as failed.
                QVERIFY(event.currentTarget == e);
                // A touch on none of the pictures may have the stage's own root or screen layer as
                // its target. Both are written as an empty name, so the expected logs need not
                // know about them.
                const bool onElement = event.target && event.target != &m_stage->root() &&
                                       event.target != &m_stage->screenLayer();
                m_log << QStringLiteral("%1 %2@%3")
                             .arg(kindName(event.kind), e->name(), onElement ? event.target->name() : "");
            });
        }
    }

    // The folder comes from the environment. The library is declared before the stage and so is
    // destroyed after it, which keeps it alive for as long as the pictures made with it.
    PictureLibrary m_pictures{qEnvironmentVariable("QUILLON_PACKAGE") + "/pictures"};
    std::unique_ptr<Stage> m_stage;
    // Plain pointers into the tree of the current stage. They are valid from init() until the
    // element is removed or the screen is replaced, and init() sets them anew.
    Element* m_screen = nullptr;
    Element* m_list = nullptr;
    Picture* m_a = nullptr;
    Picture* m_b = nullptr;
    QStringList m_log;
};

// Unlike the database test, this one needs a full application object, because one test sends
// events to a view's viewport.
QTEST_MAIN(StageTest)
#include "test_platform_stage.moc"
