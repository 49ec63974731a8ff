#include "time/VirtualClock.h"

#include <QCoreApplication>
#include <limits>

namespace platform {

class VirtualClock::Driver : public QAnimationDriver {
public:
    explicit Driver(const VirtualClock& clock)
        : m_clock(clock) {}
    qint64 elapsed() const override { return m_clock.m_elapsed; }
    void step() { advance(); }

private:
    const VirtualClock& m_clock;
};

VirtualClock::VirtualClock(const QDateTime& start)
    : m_start(start)
    , m_driver(std::make_unique<Driver>(*this)) {
    m_driver->install();
}

VirtualClock::~VirtualClock() {
    m_driver->uninstall();
}

TimerId VirtualClock::startRepeating(int intervalMs, std::function<void()> callback) {
    const TimerId id = m_nextId++;
    m_timers.emplace(
        id, Timer{m_elapsed + std::max(1, intervalMs), std::max(1, intervalMs), std::move(callback)});
    return id;
}

TimerId VirtualClock::startOneShot(int delayMs, std::function<void()> callback) {
    const TimerId id = m_nextId++;
    m_timers.emplace(id, Timer{m_elapsed + std::max(0, delayMs), 0, std::move(callback)});
    return id;
}

void VirtualClock::cancel(TimerId id) {
    m_timers.erase(id);
}

qint64 VirtualClock::nextTimerDue() const {
    qint64 due = std::numeric_limits<qint64>::max();
    for (const auto& [id, timer] : m_timers)
        due = std::min(due, timer.due);
    return due;
}

void VirtualClock::fireDue() {
    // Timers fire in due order, the earlier-started first among equals; each may start or
    // cancel others.
    for (;;) {
        TimerId next = 0;
        qint64 due = std::numeric_limits<qint64>::max();
        for (const auto& [id, timer] : m_timers) {
            if (timer.due <= m_elapsed && timer.due < due) {
                due = timer.due;
                next = id;
            }
        }
        if (next == 0)
            return;
        Timer& timer = m_timers.at(next);
        std::function<void()> callback = timer.callback;
        if (timer.interval > 0)
            timer.due += timer.interval;
        else
            m_timers.erase(next);
        callback();
        QCoreApplication::sendPostedEvents();
    }
}

void VirtualClock::advance(qint64 ms) {
    const qint64 target = m_elapsed + std::max<qint64>(0, ms);
    QCoreApplication::sendPostedEvents();
    fireDue();
    while (m_elapsed < target) {
        const qint64 nextFrame = (m_elapsed / kFrameMs + 1) * kFrameMs;
        const qint64 next = std::min({target, nextFrame, nextTimerDue()});
        m_elapsed = std::max(next, m_elapsed);
        fireDue();
        m_driver->step();
        QCoreApplication::sendPostedEvents();
    }
}

} // namespace platform
