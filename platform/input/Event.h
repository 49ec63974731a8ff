#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace platform {

class Element;

// An event that an element sends of its own (a widget reporting a choice), named by a type
// text. It reaches the element's own listeners and, when it bubbles, those of its containers
// outward to the root, unless a listener stops it.
class Event {
public:
    explicit Event(QString type, bool bubbles = false, bool cancelable = false)
        : m_type(std::move(type))
        , m_bubbles(bubbles)
        , m_cancelable(cancelable) {}
    virtual ~Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    const QString& type() const { return m_type; }
    bool bubbles() const { return m_bubbles; }
    bool cancelable() const { return m_cancelable; }
    // The element that sent the event, and the one whose listener runs now.
    Element* target() const { return m_target; }
    Element* currentTarget() const { return m_currentTarget; }

    void stopPropagation() { m_stopped = true; }
    bool propagationStopped() const { return m_stopped; }

    // A fresh event of the same type and switches, never sent; a kind of event whose copies
    // keep more says so.
    virtual std::unique_ptr<Event> clone() const {
        return std::make_unique<Event>(m_type, m_bubbles, m_cancelable);
    }

private:
    friend class Element;
    QString m_type;
    bool m_bubbles;
    bool m_cancelable;
    bool m_stopped = false;
    Element* m_target = nullptr;
    Element* m_currentTarget = nullptr;
};

using EventHandler = std::function<void(Event&)>;

} // namespace platform
