#include "display/AccessibleEvents.h"

#include "display/AccessibleDeclaration.h"
#include "display/AccessibleTree.h"
#include "display/Element.h"

#include <QAccessible>

namespace platform::accessibleEvents {

namespace {

// Only while a screen reader's bridge is active (the events would be dropped otherwise, after
// their interfaces had been made), and only for what is on the screen, itself or as a part that
// a component on the screen draws (the map's notice): a row being built is read whole once it
// is placed.
bool listening(const Element& element) {
    return QAccessible::isActive() && accessibleTree::isPlaced(element);
}

void send(Element& object, QAccessible::Event type) {
    QAccessibleEvent event(&object, type);
    QAccessible::updateAccessibility(&event);
}

bool isAlert(const Element& element) {
    const auto& declaration = element.accessibleDeclaration();
    return declaration && declaration->alert && accessibleTree::isObject(element) &&
           accessibleTree::isShown(element) && !accessibleTree::name(element).isEmpty();
}

// Qt's AT-SPI bridge has no announcements of its own, and a screen reader presents an alert
// when it starts showing: an alert that appears or says something new shows anew.
void announce(Element& alert) {
    send(alert, QAccessible::ObjectShow);
}

// A state of the nearest object that follows what this element shows (a button's pressed
// part, a star's look).
void stateOfObjectAt(Element& element) {
    Element* object = accessibleTree::objectAt(element);
    if (!object || !object->accessibleDeclaration())
        return;
    const AccessibleDeclaration& declaration = *object->accessibleDeclaration();
    if (!declaration.checked && !declaration.pressed)
        return;
    QAccessible::State changed;
    changed.checked = declaration.checked.has_value();
    changed.pressed = declaration.pressed.has_value();
    QAccessibleStateChangeEvent event(object, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace

void textChanged(Element& field) {
    if (!listening(field))
        return;
    if (const auto& declaration = field.accessibleDeclaration(); declaration && declaration->silent)
        return;
    if (Element* object = accessibleTree::objectAt(field))
        send(*object, QAccessible::NameChanged);
    if (isAlert(field))
        announce(field);
}

void lookChanged(Element& element) {
    if (listening(element))
        stateOfObjectAt(element);
}

void shownChanged(Element& element) {
    if (!listening(element))
        return;
    if (accessibleTree::isObject(element))
        send(element, element.isShown() ? QAccessible::ObjectShow : QAccessible::ObjectHide);
    if (element.parentElement())
        stateOfObjectAt(*element.parentElement());
}

void placed(Element& element) {
    if (listening(element) && isAlert(element))
        announce(element);
}

void focusGained(Element& element) {
    if (!listening(element))
        return;
    if (Element* object = accessibleTree::objectAt(element)) {
        send(*object, QAccessible::Focus);
        QAccessible::State changed;
        changed.focused = true;
        QAccessibleStateChangeEvent event(object, changed);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace platform::accessibleEvents
