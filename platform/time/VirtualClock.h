#pragma once

#include "time/Clock.h"

#include <map>

namespace platform {

// A clock that stands still until it is advanced. Advancing fires the timers that fall due (the
// tweens' frames among them) in time order, handling the events each one causes, so that a
// script sees exactly the same sequence on every run.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(const QDateTime& start)
        : m_start(start) {}

    QDateTime now() const override { return m_start.addMSecs(m_elapsed); }
    qint64 milliseconds() const override { return m_elapsed; }
    TimerId startRepeating(int intervalMs, std::function<void()> callback) override;
    TimerId startOneShot(int delayMs, std::function<void()> callback) override;
    void cancel(TimerId id) override;

    void advance(qint64 ms);

private:
    struct Timer {
        qint64 due;
        int interval; // 0 for one-shot
        std::function<void()> callback;
    };
    // Fires the earliest timer due by `until`; false when none is.
    bool fireNext(qint64 until);

    QDateTime m_start;
    qint64 m_elapsed = 0;
    std::map<TimerId, Timer> m_timers;
    TimerId m_nextId = 1;
};

} // namespace platform
