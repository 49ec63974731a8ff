/*
 * Shows the device view to screen readers as a window whose children are the top accessible
 * objects of its stage. A factory, installed once, makes the interfaces for the view and for
 * elements that count as accessible objects. The list of objects is gathered afresh on each query
 * and not stored, so an index holds only as long as the tree stays the same.
 */
#include "display/ViewAccessible.h"

#include "display/AccessibleTree.h"
#include "display/ElementAccessible.h"
#include "display/Stage.h"
#include "input/DeviceView.h"

namespace platform {

namespace {

std::vector<Element*> topObjects(const DeviceView& view) {
    return accessibleTree::objectsUnder(view.stage().root());
}

QAccessibleInterface* makeInterface(const QString&, QObject* object) {
    if (auto* view = qobject_cast<DeviceView*>(object))
        return new ViewAccessible(*view);
    // Other elements get null here, so the factory offers no interface for parts that are not
    // accessible objects.
    if (auto* element = qobject_cast<Element*>(object); element && accessibleTree::isObject(*element))
        return new ElementAccessible(*element);
    return nullptr;
}

} // namespace

ViewAccessible::ViewAccessible(DeviceView& view)
    : QAccessibleWidget(&view, QAccessible::Window)
    , m_view(view) {}

QAccessibleInterface* ViewAccessible::child(int index) const {
    const std::vector<Element*> objects = topObjects(m_view);
    if (index < 0 || index >= static_cast<int>(objects.size()))
        return nullptr;
    // Asking Qt, rather than creating an interface here, gives back the one it already holds for
    // the object, or has the factory make it.
    return QAccessible::queryAccessibleInterface(objects[static_cast<std::size_t>(index)]);
}

int ViewAccessible::childCount() const {
    return static_cast<int>(topObjects(m_view).size());
}

int ViewAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child)
        return -1;
    const std::vector<Element*> objects = topObjects(m_view);
    const auto it = std::find(objects.begin(), objects.end(), child->object());
    return it == objects.end() ? -1 : static_cast<int>(it - objects.begin());
}

QAccessibleInterface* ViewAccessible::childAt(int x, int y) const {
    // Searched from the end, so where objects overlap the later one in the list wins.
    for (int i = childCount() - 1; i >= 0; --i) {
        QAccessibleInterface* c = child(i);
        if (c && !c->state().invisible && c->rect().contains(x, y))
            return c;
    }
    return nullptr;
}

QAccessibleInterface* ViewAccessible::focusChild() const {
    Element* focused = m_view.stage().focus();
    // The focused element need not be an accessible object itself, so it is first mapped to one;
    // without one, no child is reported as focused.
    Element* object = focused ? accessibleTree::objectAt(*focused) : nullptr;
    return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

void installAccessibility() {
    // The static's initialiser runs once, so repeated calls install nothing more.
    static const bool installed = [] {
        QAccessible::installFactory(&makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace platform
