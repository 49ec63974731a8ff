/*
 * Runs one-shot timers on a time moved by hand: startOneShot files each under a fresh id, and
 * advance fires those due in order.
 */
#include "TestMapClock.h"

#include <algorithm>

int TestMapClock::startOneShot(int delayMs, std::function<void()> callback) {
    m_timers.emplace(m_nextId, Timer{m_now + delayMs, std::move(callback)});
    return m_nextId++;
}

void TestMapClock::advance(qint64 ms) {
    const qint64 until = m_now + ms;
    for (;;) {
        const auto next =
            std::min_element(m_timers.begin(), m_timers.end(),
                             [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
        if (next == m_timers.end() || next->second.due > until)
            break;
        m_now = next->second.due;
        const auto callback = std::move(next->second.callback);
        // Removed before it runs, so the callback may start or cancel timers; one due within the
        // span still fires.
        m_timers.erase(next);
        callback();
    }
    m_now = until;
}
