/*
 * Animates one property of a set of elements with a single one-shot timer on the app's clock.
 * Starting a tween records it and asks schedule for a frame; frame moves the elements, removes
 * finished tweens, asks for the next frame and then runs the callbacks. The timer exists only
 * while tweens are left.
 */
#include "time/Tweens.h"

#include "display/Element.h"
#include "time/Clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {
constexpr qint64 kFrameMs = 16;
} // namespace

Tweens::Tweens(Property property, Clock& clock)
    : m_property(property)
    , m_clock(clock) {}

Tweens::~Tweens() {
    // The pending callback holds a pointer to this object, so it must not outlive it.
    if (m_timer)
        m_clock.cancel(m_timer);
}

// Cubic, fast at first and slow at the end: half the time gives 1 - 0.125 = 0.875 of the way.
double Tweens::easeOut(double t) {
    const double u = 1.0 - std::clamp(t, 0.0, 1.0);
    return 1.0 - u * u * u;
}

void Tweens::apply(Element& element, double value) const {
    if (m_property == Property::Y)
        element.setY(value);
    else
        element.setOpacity(value);
}

void Tweens::start(Element* element, double target, double seconds, std::function<void()> finished) {
    // The old tween is dropped without its callback, and the new one begins wherever the element
    // had got to.
    std::erase_if(m_tweens, [element](const Tween& t) { return t.element == element; });
    const double from = m_property == Property::Y ? element->y() : element->opacity();
    const qint64 duration = std::max<qint64>(0, std::llround(seconds * 1000.0));
    m_tweens.push_back({element, from, target, m_clock.milliseconds(), duration, std::move(finished)});
    // With no duration, the target is applied and the callback runs before this call returns.
    if (duration == 0)
        frame();
    else
        schedule();
}

void Tweens::stopAll() {
    m_tweens.clear();
    schedule();
}

void Tweens::schedule() {
    if (m_tweens.empty()) {
        if (m_timer)
            m_clock.cancel(m_timer);
        m_timer = 0;
        return;
    }
    const qint64 now = m_clock.milliseconds();
    qint64 nextEnd = std::numeric_limits<qint64>::max();
    for (const Tween& t : m_tweens)
        nextEnd = std::min(nextEnd, t.startMs + t.durationMs);
    // At most one frame ahead, or sooner if a tween ends first: a 40 ms tween with punctual timers
    // gets frames at 16, 32 and 40.
    const qint64 due = now + std::clamp<qint64>(nextEnd - now, 0, kFrameMs);
    // A frame already due no later stays: tweens started in quick succession must not keep
    // pushing the next frame away.
    if (m_timer && m_timerDue <= due)
        return;
    if (m_timer)
        m_clock.cancel(m_timer);
    m_timerDue = due;
    m_timer = m_clock.startOneShot(static_cast<int>(due - now), [this] {
        // Cleared first, since this timer has fired; otherwise schedule would take it for a
        // pending frame and start no other.
        m_timer = 0;
        frame();
    });
}

void Tweens::frame() {
    const qint64 now = m_clock.milliseconds();
    std::vector<std::function<void()>> done;
    for (auto it = m_tweens.begin(); it != m_tweens.end();) {
        // The QPointer becomes null when its element is destroyed; the tween then goes without its
        // callback.
        if (!it->element) {
            it = m_tweens.erase(it);
            continue;
        }
        const qint64 elapsed = now - it->startMs;
        if (elapsed >= it->durationMs) {
            apply(*it->element, it->to);
            if (it->finished)
                done.push_back(std::move(it->finished));
            it = m_tweens.erase(it);
            continue;
        }
        const double t = static_cast<double>(elapsed) / static_cast<double>(it->durationMs);
        const double value = it->from + (it->to - it->from) * easeOut(t);
        // Positions move in whole pixels on the way (the display has no others); the end is exact.
        apply(*it->element, m_property == Property::Y ? std::round(value) : value);
        ++it;
    }
    schedule();
    // Run last, from a separate list, because a callback may start or stop tweens and so change
    // m_tweens.
    for (const auto& callback : done)
        callback();
}

} // namespace platform
