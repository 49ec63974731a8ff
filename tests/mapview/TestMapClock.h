#pragma once

#include "MapClock.h"

#include <map>

// A map clock that stands still until the test advances it; due timers fire in time order.
class TestMapClock : public mapview::MapClock {
public:
    qint64 milliseconds() const override { return m_now; }
    int startOneShot(int delayMs, std::function<void()> callback) override;
    void cancel(int timerId) override { m_timers.erase(timerId); }

    void advance(qint64 ms);
    bool hasTimers() const { return !m_timers.empty(); }

private:
    struct Timer {
        qint64 due;
        std::function<void()> callback;
    };
    qint64 m_now = 1000;
    std::map<int, Timer> m_timers;
    int m_nextId = 1;
};
