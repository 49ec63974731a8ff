#pragma once

#include "MapClock.h"

#include <QPointF>
#include <functional>

namespace mapview {

// Tells the map's gestures apart from raw touch points: a one-finger drag, a tap, a double tap,
// a two-finger tap and a pinch. Points beyond the second are ignored.
class TouchGestures {
public:
    // A finger that moves less than this from where it came down has not dragged.
    static constexpr double kSlop = 10;
    // The second tap of a double tap comes down this soon after the first lifted, this close.
    static constexpr int kDoubleTapMs = 300;
    static constexpr double kDoubleTapDistance = 40;

    struct Handlers {
        std::function<void()> touched;          // the first finger came down
        std::function<void(QPointF delta)> pan; // the dragging finger moved by delta
        std::function<bool(QPointF pos)> tap;   // true when the tap was used (it starts no double tap)
        std::function<void(QPointF pos)> doubleTap;
        std::function<void()> twoFingerTap;
        // The distance between the fingers over the distance they came down at, about the
        // midpoint where they came down; `pinchEnd` once, when the first finger lifts.
        std::function<void(double scale, QPointF anchor)> pinch;
        std::function<void(double scale, QPointF anchor)> pinchEnd;
    };

    TouchGestures(MapClock& clock, Handlers handlers);

    void begin(int pointId, QPointF pos);
    void move(int pointId, QPointF pos);
    void end(int pointId, QPointF pos);
    // Every finger was taken back by the system: no tap, double tap or two-finger tap comes of
    // them, a pinch drops its preview, and a drag stays where it got to.
    void cancel();

private:
    enum class Phase { Idle, OneFinger, TwoFingers, Finishing };
    struct Finger {
        int id = -1;
        QPointF start;
        QPointF last;
    };
    double spreadScale() const;
    QPointF anchor() const;
    void endOneFinger(QPointF pos);
    void endTwoFingers();

    MapClock& m_clock;
    Handlers m_on;
    Phase m_phase = Phase::Idle;
    Finger m_first;
    Finger m_second;
    int m_fingersDown = 0;
    bool m_dragging = false;
    bool m_moved = false;
    bool m_pinching = false;
    qint64 m_downAt = 0;
    bool m_hasLastTap = false;
    qint64 m_lastTapAt = 0;
    QPointF m_lastTapPos;
};

} // namespace mapview
