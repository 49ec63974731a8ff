#pragma once

#include <QtGlobal>
#include <functional>

namespace mapview {

// The time that the map's own timers run on: the glide to a marker, the double-tap window, the
// pauses before a failed tile is asked for again and the wait before the map says it has none.
// A host with a clock of its own (a virtual one, for scripted runs) passes an adapter; request
// time limits never use it, they run on real time.
class MapClock {
public:
    virtual ~MapClock() = default;
    // Milliseconds on a steady count; only differences mean anything.
    virtual qint64 milliseconds() const = 0;
    // Calls back once on the event thread after the delay, unless cancelled first; the id it
    // returns is never 0.
    virtual int startOneShot(int delayMs, std::function<void()> callback) = 0;
    // Cancelling an unknown or finished timer does nothing.
    virtual void cancel(int timerId) = 0;
};

} // namespace mapview
