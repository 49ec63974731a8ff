#pragma once

#include <QPointer>
#include <functional>
#include <vector>

namespace platform {

class Clock;
class Element;

// A tween facility: moves elements to a value over a time with an ease-out curve, and can stop
// every tween it runs at once. The app has two independent ones: positions (glides, snaps,
// slides of dialogs) and fades (opacity), so that stopping the one leaves the other running.
//
// Tweens run on the app's clock, a frame every 16 ms plus one at each tween's end, so a tween
// is exactly at its target when its time is up, on the wall clock and on the virtual one alike.
class Tweens {
public:
    enum class Property { Y, Opacity };
    Tweens(Property property, Clock& clock);
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // Starts a tween of the element's y (or opacity) from where it is to the target; a running
    // tween of the same element is replaced. `finished` runs when the tween reaches its end,
    // not when it is stopped or its element goes away.
    void start(Element* element, double target, double seconds, std::function<void()> finished = {});
    // Stops every running tween where it is.
    void stopAll();
    int runningCount() const { return static_cast<int>(m_tweens.size()); }

    static double easeOut(double t);

private:
    struct Tween {
        QPointer<Element> element;
        double from;
        double to;
        qint64 startMs;
        qint64 durationMs;
        std::function<void()> finished;
    };
    void frame();
    void schedule();
    void apply(Element& element, double value) const;

    Property m_property;
    Clock& m_clock;
    std::vector<Tween> m_tweens;
    int m_timer = 0;
    qint64 m_timerDue = 0;
};

} // namespace platform
