// The scroller on real content, a virtual clock and the real tween facilities: touch sequences
// with the positions they leave, the tween they start and the drag decision.

#include "KineticScroller.h"
#include "display/Element.h"
#include "time/Tweens.h"
#include "time/VirtualClock.h"

#include <QTest>
#include <vector>

namespace {

// run() takes 'b' as a begin, 'm' as a move and any other letter as an end. `y` is the finger's,
// not the content's: content at -100 follows a finger from 500 to 400 up to -200.
struct Step {
    char kind; // 'b' begin, 'm' move, 'e' end
    double y;
    int afterMs; // virtual time before the step
};

// One touch and what it must leave behind. `releasedAt` holds right after the last step, before
// the clock moves again, and `target` once any tween has ended. The two flags are read at the
// release too.
struct Case {
    const char* name;
    ScrollRow row;
    double startY;
    ScrollContent content;
    std::vector<Step> steps;
    double releasedAt;
    double target;
    int tweenMs; // 0: the content stays where the release left it
    bool listMoved;
    bool isMoving;
};

// With this content a drag is held at 210 going down and at -1420 going up, as the second and
// fourth cases show.
const ScrollContent kDay22{22, 0, 480, 800};

// The glide is speed times 600: 150 pixels in 250 ms is 0.6 per ms, so the first case goes 360
// further, from -250 to -610, and the sponsors go 300, from 2 to -298. The drag flag follows the
// content, not the finger: at the bottom the finger moves 100 but the content only 20, which is no
// drag. Once past 20 it stays a drag, as when the content goes 25 and comes back to 15; its glide
// of 4.5 pixels then gives way to a return to -330.
const Case kCases[] = {
    {"worked example",
     ScrollRow::Schedule,
     -100,
     kDay22,
     {{'b', 500, 0}, {'m', 400, 100}, {'m', 350, 150}, {'e', 350, 0}},
     -250,
     -610,
     1000,
     true,
     false},
    {"dragged down from the top snaps back",
     ScrollRow::Schedule,
     180,
     kDay22,
     {{'b', 300, 0}, {'m', 400, 100}, {'e', 400, 100}},
     210,
     180,
     500,
     true,
     false},
    {"exactly 20 pixels is no drag",
     ScrollRow::Schedule,
     180,
     kDay22,
     {{'b', 300, 0}, {'m', 280, 100}, {'e', 280, 100}},
     160,
     160,
     0,
     false,
     true},
    {"pulled past the bottom stops at the buffer",
     ScrollRow::Schedule,
     -1400,
     kDay22,
     {{'b', 500, 0}, {'m', 400, 100}, {'e', 400, 100}},
     -1420,
     -1420,
     0,
     false,
     true},
    {"speakers release at the buffer snaps back",
     ScrollRow::Speakers,
     -3100,
     {52, 0, 480, 800},
     {{'b', 500, 0}, {'m', 400, 100}, {'e', 400, 100}},
     -3120,
     -3100,
     500,
     false,
     false},
    {"a small glide near the origin returns to it",
     ScrollRow::Schedule,
     -330,
     kDay22,
     {{'b', 400, 0}, {'m', 425, 100}, {'m', 415, 1900}, {'e', 415, 0}},
     -315,
     -330,
     1000,
     true,
     false},
    {"no time between begin and end gives no glide",
     ScrollRow::Schedule,
     -330,
     kDay22,
     {{'b', 400, 0}, {'m', 300, 0}, {'e', 300, 0}},
     -430,
     -430,
     1000,
     true,
     false},
    {"the sponsors page clears the drag at the end",
     ScrollRow::Sponsors,
     102,
     {0, 0, 480, 800},
     {{'b', 500, 0}, {'m', 400, 100}, {'e', 400, 100}},
     2,
     -298,
     1000,
     false,
     false},
};

} // namespace

class ScrollerTest : public QObject {
    Q_OBJECT

    platform::VirtualClock clock{QDateTime(QDate(2012, 4, 16), QTime(9, 30))};
    // Both are built from `clock`, so it has to be declared before them: members are initialised
    // in the order of declaration.
    platform::Tweens positions{platform::Tweens::Property::Y, clock};
    platform::Tweens fades{platform::Tweens::Property::Opacity, clock};

    void run(KineticScroller& scroller, platform::Element& content, ScrollRow row, const Step& step) {
        clock.advance(step.afterMs);
        if (step.kind == 'b')
            scroller.moveStart(content, row, step.y);
        else if (step.kind == 'm')
            scroller.move(content, row, step.y);
        else
            scroller.moveEnd(content, row, step.y);
    }

private slots:
    void touchSequences() {
        for (const Case& c : kCases) {
            ScrollState state;
            KineticScroller scroller(state, clock, positions);
            platform::Element content;
            content.setY(c.startY);
            scroller.setBounds(c.row, c.content);
            for (const Step& step : c.steps)
                run(scroller, content, c.row, step);
            // The positions at release are whole numbers, so an exact comparison holds. A tween
            // begun by the release has had no time to move the content yet.
            QVERIFY2(content.y() == c.releasedAt, c.name);
            QVERIFY2(state.listMoved == c.listMoved, c.name);
            QVERIFY2(state.isMoving == c.isMoving, c.name);
            if (c.tweenMs > 0) {
                // Half-way through its time an ease-out tween has gone more than half its way.
                clock.advance(c.tweenMs / 2);
                QVERIFY2(positions.runningCount() == 1, c.name);
                const double gone = content.y() - c.releasedAt;
                const double way = c.target - c.releasedAt;
                // `way` is 0 when begin and end fall on the same moment: a tween still runs for
                // 1000 ms, from -430 to -430, and the division must be skipped.
                QVERIFY2(way == 0 || (gone / way > 0.5 && gone / way < 1), c.name);
                // Stops 1 ms short of the end, so that a count of 1 here and of 0 one ms later pin
                // the duration: 500, 499 and 1 make 1000. The halves need an even `tweenMs`.
                clock.advance(c.tweenMs / 2 - 1);
                QVERIFY2(positions.runningCount() == 1, c.name);
            }
            // Without a tween, two more seconds show that nothing starts late.
            clock.advance(c.tweenMs > 0 ? 1 : 2000);
            // Speeds such as 0.6 have no exact double, hence the tolerant comparison. It is
            // relative, so it would not help with a target of 0, which no case has.
            QVERIFY2(qFuzzyCompare(content.y(), c.target), c.name);
            QVERIFY2(positions.runningCount() == 0, c.name);
        }
    }

    void speakersRecordTheSnap() {
        ScrollState state;
        KineticScroller scroller(state, clock, positions);
        platform::Element list;
        list.setY(-3100);
        scroller.setBounds(ScrollRow::Speakers, {52, 0, 480, 800});
        for (const Step& s : std::vector<Step>{{'b', 500, 0}, {'m', 400, 100}, {'e', 400, 100}})
            run(scroller, list, ScrollRow::Speakers, s);
        QVERIFY(state.snapBack);
        // 1000 ms later the 500 ms snap is over, and once this touch has begun the flag must be
        // down again.
        run(scroller, list, ScrollRow::Speakers, {'b', 500, 1000});
        QVERIFY(!state.snapBack);
    }

    void touchBeginStopsPositionTweensOnly() {
        ScrollState state;
        KineticScroller scroller(state, clock, positions);
        platform::Element list;
        platform::Element dimmer;
        list.setY(180);
        scroller.setBounds(ScrollRow::Schedule, kDay22);
        // The fade shares the clock but belongs to another Tweens object, so stopping the glide
        // must not stop it. By the last check 1550 ms have passed and it must be at 0.
        fades.start(&dimmer, 0.0, 1.0);
        for (const Step& s : std::vector<Step>{{'b', 500, 0}, {'m', 350, 125}, {'e', 350, 125}})
            run(scroller, list, ScrollRow::Schedule, s);
        clock.advance(300);
        const double glidingAt = list.y();
        // The drag leaves the list at 30, and 150 pixels in 250 ms give a glide of 360, so in
        // mid-glide it lies between 30 and -330.
        QVERIFY(glidingAt < 30 && glidingAt > -330);
        // Begins while the glide is running: the list must stay where it was caught, and that
        // point becomes the new origin.
        run(scroller, list, ScrollRow::Schedule, {'b', 400, 0});
        clock.advance(1000);
        QCOMPARE(list.y(), glidingAt);
        QCOMPARE(scroller.origin(ScrollRow::Schedule), glidingAt);
        QCOMPARE(dimmer.opacity(), 0.0);
    }

    void movesOfOtherTouchesAreIgnored() {
        ScrollState state;
        KineticScroller scroller(state, clock, positions);
        platform::Element list;
        platform::Element other;
        list.setY(180);
        scroller.setBounds(ScrollRow::Schedule, kDay22);
        // A tap without a drag leaves isMoving set; a later touch that began elsewhere must
        // not drag the list from the old touch's start.
        run(scroller, list, ScrollRow::Schedule, {'b', 300, 0});
        run(scroller, list, ScrollRow::Schedule, {'e', 300, 50});
        QVERIFY(state.isMoving);
        // Taken as a drag from 300, this move would put the list at -20.
        run(scroller, list, ScrollRow::Schedule, {'m', 100, 50});
        QCOMPARE(list.y(), 180.0);
        run(scroller, other, ScrollRow::Favorites, {'b', 400, 0});
        // The current touch began on Favorites, so a move that names Schedule must be dropped.
        run(scroller, list, ScrollRow::Schedule, {'m', 100, 50});
        QCOMPARE(list.y(), 180.0);
    }
};

QTEST_MAIN(ScrollerTest)
#include "test_scrolling_scroller.moc"
