#pragma once

#include "input/Event.h"

// What a footer reports: which of its buttons was clicked. Not bubbling and not cancelable
// unless made so; a copy keeps the type and the two switches.
class FooterEvent : public platform::Event {
public:
    static const QString OK;
    static const QString CANCEL;
    static const QString OPTION;

    explicit FooterEvent(const QString& type, bool bubbles = false, bool cancelable = false)
        : Event(type, bubbles, cancelable) {}

    std::unique_ptr<Event> clone() const override {
        return std::make_unique<FooterEvent>(type(), bubbles(), cancelable());
    }
};
