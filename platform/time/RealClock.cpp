/*
 * Implements the clock on Qt: dates come from the system time plus a fixed offset, and each timer
 * id maps to a QTimer owned by the clock.
 */
#include "time/RealClock.h"

#include <QTimer>

namespace platform {

RealClock::RealClock(const QDateTime& startAt) {
    // Fixed once at the start, so the shifted time then advances with the system's.
    if (startAt.isValid())
        m_offsetMs = QDateTime::currentDateTime().msecsTo(startAt);
    m_steady.start();
}

QDateTime RealClock::now() const {
    return QDateTime::currentDateTime().addMSecs(m_offsetMs);
}

TimerId RealClock::start(int ms, bool repeating, std::function<void()> callback) {
    const TimerId id = m_nextId++;
    auto* timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!repeating);
    connect(timer, &QTimer::timeout, this, [this, id, repeating, callback = std::move(callback)] {
        // The id is retired before the callback runs, so the callback already sees the timer as
        // finished.
        if (!repeating)
            cancel(id);
        callback();
    });
    m_timers.insert(id, timer);
    timer->start(ms);
    return id;
}

TimerId RealClock::startRepeating(int intervalMs, std::function<void()> callback) {
    return start(intervalMs, true, std::move(callback));
}

TimerId RealClock::startOneShot(int delayMs, std::function<void()> callback) {
    return start(delayMs, false, std::move(callback));
}

void RealClock::cancel(TimerId id) {
    if (QTimer* timer = m_timers.take(id)) {
        timer->stop();
        // Deletion waits for the event loop, because cancel can be called from within this timer's
        // own timeout handler.
        timer->deleteLater();
    }
}

} // namespace platform
