#pragma once

#include <QRectF>
#include <QString>
#include <vector>

namespace platform {

class Element;

// Which elements a screen reader sees, read from their layout declarations (AccessibleDeclaration)
// each time it asks, so that rows made and dropped while a list scrolls come and go with it.
// An object is an element with a declaration, or a text field with a text; a declaration of
// `false` hides an element with its parts, and an object named from its texts holds them as
// its name, not as objects of their own.
namespace accessibleTree {

// Whether the element is on the screen: placed in the tree there, or drawn by an element that is.
bool isPlaced(const Element& element);
bool isObject(const Element& element);
// The objects directly under a container (an object or the stage's root), in reading order
// (from the top down, then from the left); the parts of an element that is no object stand in
// its place.
std::vector<Element*> objectsUnder(const Element& container);
// The nearest container that is an object; nullptr when it is the stage's root.
Element* objectAbove(const Element& element);
// The object that holds the element or is it: the element itself, or its nearest object above.
Element* objectAt(Element& element);

QString name(const Element& element);
// The shown texts of the parts that name it ("nameFrom"), joined by ", "; what an input holds.
QString partsText(const Element& element);
// The key of its Qt accessibility role ("Button", "StaticText", ...).
QString role(const Element& element);
bool isCheckable(const Element& element);
bool isChecked(const Element& element);
bool isPressed(const Element& element);
// Shown, with every container, and not faded out.
bool isShown(const Element& element);
// Where the element can be seen on the screen, in screen pixels: its part inside the screen and
// the windows of its containers (`shownArea`, from the stage), less what the opaque elements
// drawn above it cover; empty when nothing of it can be seen.
QRectF seenArea(const Element& element, const QRectF& shownArea);

} // namespace accessibleTree

} // namespace platform
