/*
 * Turns finger events into gestures through a small state machine. One finger pans or taps, a
 * second one switches to pinch or two-finger tap, and once either of those two lifts, nothing more
 * is reported until every finger is up. Handlers are called directly from begin, move, end and
 * cancel.
 */
#include "TouchGestures.h"

#include <QLineF>
#include <cmath>

namespace mapview {

TouchGestures::TouchGestures(MapClock& clock, Handlers handlers)
    : m_clock(clock)
    , m_on(std::move(handlers)) {}

void TouchGestures::begin(int pointId, QPointF pos) {
    // Ignored fingers count too, because the phase returns to Idle only when the last one lifts.
    ++m_fingersDown;
    switch (m_phase) {
    case Phase::Idle:
        m_phase = Phase::OneFinger;
        m_first = {pointId, pos, pos};
        m_dragging = false;
        m_downAt = m_clock.milliseconds();
        m_on.touched();
        break;
    case Phase::OneFinger:
        m_phase = Phase::TwoFingers;
        // Any drag so far must not count towards the pinch, so the first finger starts afresh from
        // where it is now.
        m_first.start = m_first.last;
        m_second = {pointId, pos, pos};
        m_moved = false;
        m_pinching = false;
        m_hasLastTap = false;
        break;
    case Phase::TwoFingers:
    case Phase::Finishing:
        break;
    }
}

void TouchGestures::move(int pointId, QPointF pos) {
    if (m_phase == Phase::OneFinger && pointId == m_first.id) {
        if (!m_dragging && QLineF(m_first.start, pos).length() > kSlop) {
            // The map follows the finger from where it came down, not from where it left the slop.
            m_dragging = true;
            // Moves within the slop also updated `last`. Down at 0, then 6, then 12: the first pan
            // is 12, not 6.
            m_first.last = m_first.start;
        }
        if (m_dragging)
            m_on.pan(pos - m_first.last);
        m_first.last = pos;
        return;
    }
    if (m_phase != Phase::TwoFingers)
        return;
    Finger* finger = pointId == m_first.id ? &m_first : pointId == m_second.id ? &m_second : nullptr;
    if (!finger)
        return;
    finger->last = pos;
    if (QLineF(finger->start, pos).length() > kSlop)
        m_moved = true;
    const double startSpread = QLineF(m_first.start, m_second.start).length();
    // Once set, this holds until the gesture ends, so fingers returning to their first spread
    // still pinch. Two fingers sliding in parallel set only `m_moved`, which rules out the tap.
    if (!m_pinching && std::abs(QLineF(m_first.last, m_second.last).length() - startSpread) > kSlop)
        m_pinching = true;
    if (m_pinching)
        m_on.pinch(spreadScale(), anchor());
}

void TouchGestures::end(int pointId, QPointF pos) {
    if (m_fingersDown > 0)
        --m_fingersDown;
    if (m_phase == Phase::OneFinger && pointId == m_first.id)
        endOneFinger(pos);
    else if (m_phase == Phase::TwoFingers && (pointId == m_first.id || pointId == m_second.id))
        endTwoFingers();
    if (m_fingersDown == 0)
        m_phase = Phase::Idle;
}

void TouchGestures::cancel() {
    // A scale of 1 takes the preview back to where the pinch began.
    if (m_phase == Phase::TwoFingers && m_pinching)
        m_on.pinch(1, anchor());
    m_phase = Phase::Idle;
    m_fingersDown = 0;
    m_dragging = false;
    m_pinching = false;
    m_hasLastTap = false;
}

void TouchGestures::endOneFinger(QPointF pos) {
    m_phase = Phase::Idle;
    if (m_dragging) {
        m_hasLastTap = false;
        return;
    }
    // Measured from the first lift to the second touch: after a lift at 1000 ms, a touch at 1300
    // counts and one at 1301 does not.
    const bool secondTap = m_hasLastTap && m_downAt - m_lastTapAt <= kDoubleTapMs &&
                           QLineF(m_lastTapPos, pos).length() <= kDoubleTapDistance;
    if (secondTap) {
        m_hasLastTap = false;
        m_on.doubleTap(pos);
        return;
    }
    m_hasLastTap = !m_on.tap(pos);
    m_lastTapAt = m_clock.milliseconds();
    m_lastTapPos = pos;
}

void TouchGestures::endTwoFingers() {
    m_phase = Phase::Finishing;
    if (m_pinching)
        m_on.pinchEnd(spreadScale(), anchor());
    else if (!m_moved)
        m_on.twoFingerTap();
}

double TouchGestures::spreadScale() const {
    const double startSpread = QLineF(m_first.start, m_second.start).length();
    // Fingers that came down almost on one point would divide by nearly zero.
    if (startSpread < 1)
        return 1;
    return QLineF(m_first.last, m_second.last).length() / startSpread;
}

QPointF TouchGestures::anchor() const {
    return (m_first.start + m_second.start) / 2;
}

} // namespace mapview
