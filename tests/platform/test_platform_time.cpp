// The virtual clock's timers and the tweens it steps: nothing moves until the clock is
// advanced, and then everything happens in time order, the same way on every run.

#include "display/Element.h"
#include "time/Tweens.h"
#include "time/VirtualClock.h"

#include <QCoreApplication>
#include <QTest>
#include <memory>

using platform::Element;
using platform::TimerId;
using platform::Tweens;
using platform::VirtualClock;

namespace {

// Virtual time begins at this fixed date rather than the machine's, so now() can be compared with
// an exact value: after 110 ms it must equal kStart plus 110 ms.
const QDateTime kStart(QDate(2012, 4, 15), QTime(8, 30));

} // namespace

// Callbacks record themselves through fired() as "name@milliseconds", so one comparison of m_fired
// checks which timers ran, in what order and at what virtual time. The tween tests read the
// element's property and a finished flag or list instead.
class TimeTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row, so the labels
    // count from 0 ms and no row sees another's entries.
    void init() {
        m_clock = std::make_unique<VirtualClock>(kStart);
        m_fired.clear();
    }

    // Runs after the test function has returned, when its local Tweens, which were built on this
    // clock, are already destroyed.
    void cleanup() { m_clock.reset(); }

    void timersFireInDueOrderOnlyWhenAdvanced() {
        // Started in the order 30, 10, 20, 20, so the expected order cannot come from the order of
        // starting alone.
        m_clock->startOneShot(30, [this] { fired("c"); });
        m_clock->startOneShot(10, [this] { fired("a"); });
        m_clock->startOneShot(20, [this] { fired("b1"); });
        // Due at the same time as b1 but started later: fires after it.
        m_clock->startOneShot(20, [this] { fired("b2"); });

        // Events alone do not move virtual time.
        QCoreApplication::processEvents();
        QCOMPARE(m_fired, QStringList());
        // Stops one millisecond short of the first timer; the next step of 1 lands exactly on 10,
        // which must be enough to fire it.
        m_clock->advance(9);
        QCOMPARE(m_fired, QStringList());
        m_clock->advance(1);
        QCOMPARE(m_fired, QStringList({"a@10"}));
        // Jumps from 10 to 110 in one go. The labels still read 20 and 30, because during a
        // callback the clock stands at that timer's due time, not at the end of the advance.
        m_clock->advance(100);
        QCOMPARE(m_fired, QStringList({"a@10", "b1@20", "b2@20", "c@30"}));
        QCOMPARE(m_clock->milliseconds(), qint64(110));
        QCOMPARE(m_clock->now(), kStart.addMSecs(110));
    }

    void repeatingTimerRepeatsAtItsInterval() {
        const TimerId id = m_clock->startRepeating(100, [this] { fired("r"); });
        m_clock->startOneShot(250, [this] { fired("once"); });
        // One long advance still fires each repetition at its own time.
        m_clock->advance(350);
        QCOMPARE(m_fired, QStringList({"r@100", "r@200", "once@250", "r@300"}));
        // Brings the clock to exactly 400. The repetitions count from the timer's start, so the
        // advance that ended at 350 does not shift the next one to 450.
        m_clock->advance(50);
        QCOMPARE(m_fired.last(), "r@400");
        m_clock->cancel(id);
        m_clock->advance(1000);
        // Five entries are r@100, r@200, once@250, r@300 and r@400; the 1000 ms after the cancel
        // add none.
        QCOMPARE(m_fired.size(), 5);
    }

    // "other@50" ends each expected list, which shows that the clock carries on to its later
    // timers after the cancel.
    void cancel_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("before it is due") << "before" << QStringList({"other@50"});
        QTest::newRow("itself from its callback") << "self" << QStringList({"victim@10", "other@50"});
        QTest::newRow("from another timer due at the same time")
            << "sibling" << QStringList({"killer@10", "other@50"});
        // Both victim and other are due at 50, and victim comes first because it was started
        // first, even though it has repeated since.
        QTest::newRow("an unknown timer") << "unknown"
                                          << QStringList({"killer@10", "victim@10", "victim@20", "victim@30",
                                                          "victim@40", "victim@50", "other@50"});
    }

    void cancel() {
        QFETCH(QString, how);
        QFETCH(QStringList, expected);
        // Declared before the killer timer, which has to be started first to win the tie at 10.
        // The killer captures it by reference and so reads the real id when it fires, not this 0.
        TimerId victim = 0;
        if (how == "sibling" || how == "unknown") {
            m_clock->startOneShot(10, [&] {
                fired("killer");
                m_clock->cancel(how == "sibling" ? victim : 9999);
            });
        }
        // startRepeating returns before the clock is advanced, so victim already holds this
        // timer's id when the callback cancels itself.
        victim = m_clock->startRepeating(10, [&] {
            fired("victim");
            if (how == "self")
                m_clock->cancel(victim);
        });
        m_clock->startOneShot(50, [this] { fired("other"); });
        if (how == "before")
            m_clock->cancel(victim);
        m_clock->advance(50);
        QCOMPARE(m_fired, expected);
    }

    // Both rows expect the same labels: the timers are due at 40, where they were started, whether
    // the advance covers 0 or 16 ms.
    void zeroDelayOneShotFiresOnTheNextAdvance_data() {
        QTest::addColumn<int>("advanceBy");
        QTest::newRow("advance by nothing") << 0;
        QTest::newRow("advance by a frame") << 16;
    }

    void zeroDelayOneShotFiresOnTheNextAdvance() {
        QFETCH(int, advanceBy);
        // Moves off zero first, so that "@40" proves the delay counts from the moment of starting
        // and not from the clock's beginning.
        m_clock->advance(40);
        m_clock->startOneShot(0, [this] {
            fired("zero");
            // Started from a callback: runs within the same advance.
            m_clock->startOneShot(0, [this] { fired("chained"); });
        });
        QCOMPARE(m_fired, QStringList());
        m_clock->advance(advanceBy);
        QCOMPARE(m_fired, QStringList({"zero@40", "chained@40"}));
        m_clock->advance(100);
        QCOMPARE(m_fired.size(), 2);
    }

    // The tween runs from 100 to 300 over half a second, that is 500 ms of the clock, and is
    // checked at 100, 499, 500 and 1000 ms.
    void tweenEasesOutToExactlyItsTarget() {
        Element e("moving");
        e.setY(100);
        Tweens tweens(Tweens::Property::Y, *m_clock);
        int finished = 0;
        tweens.start(&e, 300, 0.5, [&] { ++finished; });
        QCOMPARE(tweens.runningCount(), 1);
        // Tweens move on the clock's time only, never on events.
        QCoreApplication::processEvents();
        QCOMPARE(e.y(), 100.0);

        m_clock->advance(100);
        QVERIFY2(e.y() > 100 && e.y() < 300, qPrintable(QString::number(e.y())));
        // Ahead of an even pace, which would be at 140 after a fifth of the time.
        QVERIFY2(e.y() > 140, qPrintable(QString::number(e.y())));
        QCOMPARE(finished, 0);

        // Now at 499 ms, one short of the end: the tween must still count as running and must not
        // have called back.
        m_clock->advance(399);
        QCOMPARE(finished, 0);
        QCOMPARE(tweens.runningCount(), 1);
        m_clock->advance(1);
        QCOMPARE(e.y(), 300.0);
        QCOMPARE(finished, 1);
        QCOMPARE(tweens.runningCount(), 0);
        m_clock->advance(500);
        QCOMPARE(e.y(), 300.0);
        QCOMPARE(finished, 1);
    }

    // Started at 5 ms for 0.3 seconds, the tween must end at 305: not yet there at 304 (5 + 299),
    // and on its target one millisecond later rather than at some later frame.
    void tweenStartedBetweenFramesEndsOnTime() {
        Element e("moving");
        Tweens tweens(Tweens::Property::Opacity, *m_clock);
        m_clock->advance(5);
        tweens.start(&e, 0.25, 0.3);
        m_clock->advance(299);
        QVERIFY(e.opacity() > 0.25);
        m_clock->advance(1);
        QCOMPARE(e.opacity(), 0.25);
    }

    // With no duration, the target, the callback and the removal from the running count are all
    // done inside start(), without an advance.
    void zeroSecondTweenJumpsToItsTarget() {
        Element e("moving");
        Tweens tweens(Tweens::Property::Y, *m_clock);
        bool finished = false;
        tweens.start(&e, 50, 0, [&] { finished = true; });
        QCOMPARE(e.y(), 50.0);
        QVERIFY(finished);
        QCOMPARE(tweens.runningCount(), 0);
    }

    // Stopping neither jumps to the target nor calls finished, so work hung on that callback does
    // not happen for a stopped tween.
    void stopAllLeavesTheElementWhereItWas() {
        Element e("moving");
        Tweens tweens(Tweens::Property::Y, *m_clock);
        bool finished = false;
        tweens.start(&e, -400, 0.5, [&] { finished = true; });
        m_clock->advance(200);
        const double stoppedAt = e.y();
        QVERIFY(stoppedAt < 0 && stoppedAt > -400);
        tweens.stopAll();
        QCOMPARE(tweens.runningCount(), 0);
        QCOMPARE(e.y(), stoppedAt);
        m_clock->advance(1000);
        QCOMPARE(e.y(), stoppedAt);
        QVERIFY(!finished);
    }

    // The second tween starts at 100 ms and ends at 600 (100 + 16 + 484), past the 500 at which
    // the first would have ended. Only the second calls back.
    void newTweenOfTheSameElementReplacesTheRunningOne() {
        Element e("moving");
        Tweens tweens(Tweens::Property::Y, *m_clock);
        QStringList finished;
        tweens.start(&e, 300, 0.5, [&] { finished << "first"; });
        m_clock->advance(100);
        const double reached = e.y();
        tweens.start(&e, 0, 0.5, [&] { finished << "second"; });
        QCOMPARE(tweens.runningCount(), 1);
        // The new tween starts from where the old one left the element.
        m_clock->advance(16);
        QVERIFY(e.y() < reached && e.y() > 0);
        m_clock->advance(484);
        // QCOMPARE's tolerance for doubles is relative, so against 0.0 the value has to be exactly
        // zero.
        QCOMPARE(e.y(), 0.0);
        QCOMPARE(finished, QStringList({"second"}));
    }

    // The callback calls start() on the same Tweens that is just finishing a tween of the same
    // element, so the new one must survive the end of the old. It starts at 500 ms and ends at
    // 1000.
    void finishedMayStartTheNextTween() {
        Element e("moving");
        Tweens tweens(Tweens::Property::Y, *m_clock);
        QStringList finished;
        tweens.start(&e, 300, 0.5, [&] {
            finished << "out";
            tweens.start(&e, 0, 0.5, [&] { finished << "back"; });
        });
        m_clock->advance(500);
        QCOMPARE(e.y(), 300.0);
        QCOMPARE(finished, QStringList({"out"}));
        m_clock->advance(500);
        QCOMPARE(e.y(), 0.0);
        QCOMPARE(finished, QStringList({"out", "back"}));
    }

    // The element is made with new so that it can be destroyed in mid-tween, while tweens is still
    // alive. The tween must then drop out of the running count without calling back.
    void tweenOfAnElementThatGoesAwayEndsQuietly() {
        auto* e = new Element("moving");
        Tweens tweens(Tweens::Property::Y, *m_clock);
        bool finished = false;
        tweens.start(e, 300, 0.5, [&] { finished = true; });
        m_clock->advance(100);
        delete e;
        m_clock->advance(500);
        QVERIFY(!finished);
        QCOMPARE(tweens.runningCount(), 0);
    }

    // Two Tweens on one element and one clock stay independent when they drive different
    // properties: the position stops at 100 ms, while the fade runs its full 500.
    void stoppingPositionsLeavesFadesRunning() {
        Element e("moving");
        Tweens positions(Tweens::Property::Y, *m_clock);
        Tweens fades(Tweens::Property::Opacity, *m_clock);
        positions.start(&e, 200, 0.5);
        fades.start(&e, 0.0, 0.5);
        m_clock->advance(100);
        positions.stopAll();
        const double stoppedAt = e.y();
        QVERIFY(e.opacity() < 1.0);
        QCOMPARE(fades.runningCount(), 1);
        m_clock->advance(400);
        QCOMPARE(e.y(), stoppedAt);
        QCOMPARE(e.opacity(), 0.0);
        QCOMPARE(fades.runningCount(), 0);
    }

private:
    // Takes the time from the clock at the moment of the call, so it must be called from within
    // the timer's callback to record when that fired.
    void fired(const QString& name) {
        m_fired << QStringLiteral("%1@%2").arg(name).arg(m_clock->milliseconds());
    }

    std::unique_ptr<VirtualClock> m_clock;
    QStringList m_fired;
};

// Creates the application object that the processEvents() calls need.
QTEST_MAIN(TimeTest)
#include "test_platform_time.moc"
