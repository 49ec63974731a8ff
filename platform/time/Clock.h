#pragma once

#include <QDateTime>
#include <QObject>
#include <functional>

namespace platform {

using TimerId = int;

// The app's clock: local date and time, a millisecond count for measuring touches, and timers.
// Tweens run on its timers (see VirtualClock for how time moves in driver mode).
class Clock : public QObject {
public:
    virtual QDateTime now() const = 0;
    // Milliseconds on a steady count; only differences mean anything.
    virtual qint64 milliseconds() const = 0;
    // Both kinds of timer call back on the event thread; cancelling an unknown or finished
    // timer does nothing.
    virtual TimerId startRepeating(int intervalMs, std::function<void()> callback) = 0;
    virtual TimerId startOneShot(int delayMs, std::function<void()> callback) = 0;
    virtual void cancel(TimerId id) = 0;
};

} // namespace platform
