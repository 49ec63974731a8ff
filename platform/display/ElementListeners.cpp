/*
 * Calls an element's handlers in the order they were attached, each run going over a copy taken at
 * its start; runs for touches and placements can end early.
 */
#include "display/ElementListeners.h"

#include "display/Element.h"

#include <QPointer>

namespace platform {

void ElementListeners::runTouch(Element& element, TouchEvent& event) const {
    const std::vector<TouchHandler> handlers = m_touches.of(event.kind);
    // Turns null once a handler destroys the element, so the remaining handlers never get an event
    // that names a dead target.
    QPointer<Element> alive(&element);
    event.currentTarget = &element;
    for (const TouchHandler& handler : handlers) {
        handler(event);
        if (!alive)
            return;
    }
}

void ElementListeners::runFocus(bool gained) const {
    for (const auto& handler : m_focus.of({}))
        handler(gained);
}

void ElementListeners::runPlaced(const Element& element) const {
    for (const auto& handler : m_placed.of({})) {
        if (!element.isOnScreen())
            return;
        handler();
    }
}

void ElementListeners::runMoved() const {
    for (const auto& handler : m_moved.of({}))
        handler();
}

} // namespace platform
