#pragma once

#include "time/Clock.h"

#include <QAbstractAnimation>
#include <QAnimationDriver>
#include <map>
#include <memory>

namespace platform {

// A clock that stands still until it is advanced. Advancing fires the timers that fall due and
// steps the running tweens frame by frame, in time order, handling the events each step causes,
// so that a script sees exactly the same sequence on every run.
class VirtualClock : public Clock {
public:
    static constexpr int kFrameMs = 16;

    explicit VirtualClock(const QDateTime& start);
    ~VirtualClock() override;

    QDateTime now() const override { return m_start.addMSecs(m_elapsed); }
    qint64 milliseconds() const override { return m_elapsed; }
    TimerId startRepeating(int intervalMs, std::function<void()> callback) override;
    TimerId startOneShot(int delayMs, std::function<void()> callback) override;
    void cancel(TimerId id) override;

    void advance(qint64 ms);

private:
    class Driver;
    struct Timer {
        qint64 due;
        int interval; // 0 for one-shot
        std::function<void()> callback;
    };
    void fireDue();
    qint64 nextTimerDue() const;

    QDateTime m_start;
    qint64 m_elapsed = 0;
    std::map<TimerId, Timer> m_timers;
    TimerId m_nextId = 1;
    std::unique_ptr<Driver> m_driver;
};

} // namespace platform
