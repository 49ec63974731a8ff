#pragma once

#include <QPointF>
#include <functional>

namespace platform {

class Element;

// Touch events, and the pointer events derived from the primary touch (the first finger down
// while no other is): press where it goes down, a move, release where it lifts, and a click on
// the innermost element where it both went down and lifted, after the release.
enum class InputKind { TouchBegin, TouchMove, TouchEnd, Tap, Press, PointerMove, Release, Click };

// A touch or pointer event on its way from the innermost element under the finger out to the
// root.
struct TouchEvent {
    InputKind kind;
    QPointF screenPos;
    int pointId = 0;
    Element* target = nullptr;        // innermost element under the touch point
    Element* currentTarget = nullptr; // element whose listener runs now
    bool propagationStopped = false;
    // A touch end that the system called off rather than a finger lifting (Stage::cancelTouches).
    bool cancelled = false;

    double stageX() const { return screenPos.x(); }
    double stageY() const { return screenPos.y(); }
    // Keeps the event from reaching the containers of the current element.
    void stopPropagation() { propagationStopped = true; }
};

using TouchHandler = std::function<void(TouchEvent&)>;

} // namespace platform
