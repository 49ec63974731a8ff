#pragma once

#include "input/Event.h"
#include "input/TouchEvent.h"

#include <QString>
#include <algorithm>
#include <functional>
#include <variant>
#include <vector>

namespace platform {

class Element;

// Handlers of one kind of happening (a kind of touch, an event type, or a single happening),
// each under the name of its handler: attaching under a name that is there replaces that
// handler, and the handlers of a kind run in the order they were attached.
template <typename Kind, typename Handler> class KeyedHandlers {
public:
    void add(const Kind& kind, const QString& key, Handler handler) {
        remove(kind, key);
        m_entries.push_back({kind, key, std::move(handler)});
    }
    void remove(const Kind& kind, const QString& key) {
        std::erase_if(m_entries, [&](const Entry& e) { return e.kind == kind && e.key == key; });
    }
    void clear() { m_entries.clear(); }
    bool empty() const { return m_entries.empty(); }
    bool any(const Kind& kind) const {
        return std::any_of(m_entries.begin(), m_entries.end(),
                           [&](const Entry& e) { return e.kind == kind; });
    }
    // Copies, so that a handler may attach or detach others, or drop their element, while they run.
    std::vector<Handler> of(const Kind& kind) const {
        std::vector<Handler> handlers;
        for (const Entry& e : m_entries) {
            if (e.kind == kind)
                handlers.push_back(e.handler);
        }
        return handlers;
    }

private:
    struct Entry {
        Kind kind;
        QString key;
        Handler handler;
    };
    std::vector<Entry> m_entries;
};

// Everything that listens to an element: touch and pointer input, the element's own events, its
// keyboard focus, its placement on the screen and its moves, each keyed by handler name so that
// attaching the same handler twice replaces it. The element (see Element) decides when each is
// heard; this keeps the listeners and runs them.
class ElementListeners {
public:
    void listen(InputKind kind, const QString& key, TouchHandler handler) {
        m_touches.add(kind, key, std::move(handler));
    }
    void unlisten(InputKind kind, const QString& key) { m_touches.remove(kind, key); }
    void unlistenAll() { m_touches.clear(); }
    bool hasListener(InputKind kind) const { return m_touches.any(kind); }

    // The element's own events (see Event): listeners by event type.
    void listenEvent(const QString& type, const QString& key, EventHandler handler) {
        m_events.add(type, key, std::move(handler));
    }
    void unlistenEvent(const QString& type, const QString& key) { m_events.remove(type, key); }

    // Listeners hear `true` when the focus is gained and `false` when it is lost.
    void listenFocus(const QString& key, std::function<void(bool)> handler) {
        m_focus.add({}, key, std::move(handler));
    }
    // Listeners of every placement of the element on the screen (see Element::isOnScreen).
    void whenPlaced(const QString& key, std::function<void()> handler) {
        m_placed.add({}, key, std::move(handler));
    }

protected:
    ElementListeners() = default;
    ~ElementListeners() = default;
    ElementListeners(const ElementListeners&) = delete;
    ElementListeners& operator=(const ElementListeners&) = delete;

    // The element's listeners of the event's kind, with the element as the current target; they
    // stop when one of them drops the element.
    void runTouch(Element& element, TouchEvent& event) const;
    std::vector<EventHandler> eventHandlers(const QString& type) const { return m_events.of(type); }
    void runFocus(bool gained) const;
    // They stop when one of them takes the element off the screen again.
    void runPlaced(const Element& element) const;
    void addMoved(const QString& key, std::function<void()> handler) {
        m_moved.add({}, key, std::move(handler));
    }
    bool hearsMoves() const { return !m_moved.empty(); }
    void runMoved() const;

private:
    using Once = std::monostate;
    KeyedHandlers<InputKind, TouchHandler> m_touches;
    KeyedHandlers<QString, EventHandler> m_events;
    KeyedHandlers<Once, std::function<void(bool)>> m_focus;
    KeyedHandlers<Once, std::function<void()>> m_placed;
    KeyedHandlers<Once, std::function<void()>> m_moved;
};

} // namespace platform
