#pragma once

namespace platform {

class Element;

// What the display tree tells a screen reader as it changes, with Qt's accessibility events,
// while one listens: texts that change (those declared silent aside), looks and shown parts
// that change a state (checked, pressed), elements shown and hidden, the keyboard focus, and
// the declared alerts, announced whenever they appear or their text changes.
namespace accessibleEvents {

void textChanged(Element& field);
void lookChanged(Element& element);
void shownChanged(Element& element);
// The element has been placed on the screen.
void placed(Element& element);
void focusGained(Element& element);

} // namespace accessibleEvents

} // namespace platform
