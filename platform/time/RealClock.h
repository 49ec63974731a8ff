#pragma once

#include "time/Clock.h"

#include <QElapsedTimer>
#include <QHash>

class QTimer;

namespace platform {

// Wall-clock time, optionally shifted so that it starts at a chosen local time.
class RealClock : public Clock {
public:
    explicit RealClock(const QDateTime& startAt = {});

    QDateTime now() const override;
    qint64 milliseconds() const override { return m_steady.elapsed(); }
    TimerId startRepeating(int intervalMs, std::function<void()> callback) override;
    TimerId startOneShot(int delayMs, std::function<void()> callback) override;
    void cancel(TimerId id) override;

private:
    TimerId start(int ms, bool repeating, std::function<void()> callback);

    qint64 m_offsetMs = 0;
    QElapsedTimer m_steady;
    QHash<TimerId, QTimer*> m_timers;
    TimerId m_nextId = 1;
};

} // namespace platform
