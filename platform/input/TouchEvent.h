#pragma once

#include <QPointF>
#include <functional>

namespace platform {

class Element;

enum class InputKind { TouchBegin, TouchMove, TouchEnd, Tap };

// A touch event on its way from the innermost element under the finger out to the root.
struct TouchEvent {
    InputKind kind;
    QPointF screenPos;
    int pointId = 0;
    Element* target = nullptr;        // innermost element under the touch point
    Element* currentTarget = nullptr; // element whose listener runs now
    bool propagationStopped = false;

    double stageX() const { return screenPos.x(); }
    double stageY() const { return screenPos.y(); }
    // Keeps the event from reaching the containers of the current element.
    void stopPropagation() { propagationStopped = true; }
};

using TouchHandler = std::function<void(TouchEvent&)>;

} // namespace platform
