#pragma once

#include "input/Event.h"

#include <optional>

// What a list reports: a row was chosen (with its text and index), or the rows of a new list
// are all in place. Bubbling and cancelable unless made otherwise; a copy keeps the type and
// the two switches, not the index or the text.
class ListEvent : public platform::Event {
public:
    static const QString CLICK;
    static const QString RENDERED;

    explicit ListEvent(const QString& type, bool bubbles = true, bool cancelable = true)
        : Event(type, bubbles, cancelable) {}

    // The chosen row's drawing index among the rows: the last row is 0, the first n - 1.
    int index = 0;
    std::optional<QString> label;

    std::unique_ptr<Event> clone() const override {
        return std::make_unique<ListEvent>(type(), bubbles(), cancelable());
    }
};
