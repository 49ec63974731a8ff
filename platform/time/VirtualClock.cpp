/*
 * Runs timers against a time that moves only through advance(). It fixes a target and calls
 * fireNext() until nothing is due by then. m_elapsed steps to each timer's due time first, so a
 * callback reads its own moment, and timers it starts within the target fire in the same advance.
 */
#include "time/VirtualClock.h"

#include <QCoreApplication>
#include <algorithm>
#include <limits>

namespace platform {

TimerId VirtualClock::startRepeating(int intervalMs, std::function<void()> callback) {
    const TimerId id = m_nextId++;
    // An interval of 0 marks a one-shot, so a repeating timer gets at least 1 ms.
    const int interval = std::max(1, intervalMs);
    m_timers.emplace(id, Timer{m_elapsed + interval, interval, std::move(callback)});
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

bool VirtualClock::fireNext(qint64 until) {
    // The earliest due first; among equals the one started first (ids grow).
    auto next = m_timers.end();
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->second.due <= until && (next == m_timers.end() || it->second.due < next->second.due))
            next = it;
    }
    if (next == m_timers.end())
        return false;
    m_elapsed = std::max(m_elapsed, next->second.due);
    // Copied, and the timer rescheduled or erased, before the call, because the callback may
    // cancel this very timer.
    std::function<void()> callback = next->second.callback;
    if (next->second.interval > 0)
        next->second.due += next->second.interval;
    else
        m_timers.erase(next);
    callback();
    QCoreApplication::sendPostedEvents();
    return true;
}

void VirtualClock::advance(qint64 ms) {
    const qint64 target = m_elapsed + std::max<qint64>(0, ms);
    QCoreApplication::sendPostedEvents();
    while (fireNext(target)) {
    }
    m_elapsed = target;
}

} // namespace platform
