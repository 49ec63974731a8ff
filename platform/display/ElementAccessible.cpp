/*
 * Answers Qt's accessibility questions about one element and turns the actions of a screen reader
 * into taps, Back keys and page scrolls. Names, roles, children and visibility are asked of
 * accessibleTree on each call, so the answers follow the tree as it changes. viewOf links the
 * element to the view that shows it, which positions, focus and actions need. The methods answer
 * with an empty or null value once m_element is null.
 */
#include "display/ElementAccessible.h"

#include "display/AccessibleDeclaration.h"
#include "display/AccessibleTree.h"
#include "display/Element.h"
#include "display/Stage.h"
#include "input/DeviceView.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMetaEnum>

namespace platform {

namespace {

// The roles a person operates, and the action each offers.
const QString& actionOf(const QString& role) {
    // Static because the function returns a reference; the empty string means that the role offers
    // no action.
    static const QString kNone;
    if (role == QLatin1String("CheckBox") || role == QLatin1String("RadioButton"))
        return QAccessibleActionInterface::toggleAction();
    if (role == QLatin1String("EditableText"))
        return QAccessibleActionInterface::setFocusAction();
    static const QStringList kPressed{"Button",   "PushButton", "ListItem", "Link",
                                      "ComboBox", "MenuItem",   "PageTab",  "Cell"};
    return kPressed.contains(role) ? QAccessibleActionInterface::pressAction() : kNone;
}

// Passes null through, so that parent() can hand over the result of viewOf unchecked.
QAccessibleInterface* interfaceOf(QObject* object) {
    return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

} // namespace

ElementAccessible::ElementAccessible(Element& element)
    : QAccessibleObject(&element)
    , m_element(&element) {}

// Climbs to the topmost element, crossing from a drawn part to the element that draws it: a marker
// leads to its map and on to the stage's root. Only the root is asked for its scene, because the
// children of a cached picture are in none. Null when the root is not on the screen or has no
// view.
DeviceView* ElementAccessible::viewOf(const Element& element) {
    const Element* root = &element;
    while (root->parentElement() || root->drawnBy())
        root = root->parentElement() ? root->parentElement() : root->drawnBy();
    if (!root->isOnScreen() || !root->scene() || root->scene()->views().isEmpty())
        return nullptr;
    return qobject_cast<DeviceView*>(root->scene()->views().first());
}

bool ElementAccessible::isValid() const {
    return m_element && accessibleTree::isPlaced(*m_element) && viewOf(*m_element);
}

QWindow* ElementAccessible::window() const {
    DeviceView* view = m_element ? viewOf(*m_element) : nullptr;
    return view ? view->window()->windowHandle() : nullptr;
}

QAccessibleInterface* ElementAccessible::parent() const {
    if (!m_element)
        return nullptr;
    if (Element* above = accessibleTree::objectAbove(*m_element))
        return interfaceOf(above);
    return interfaceOf(viewOf(*m_element));
}

// The list is built anew on each call, so an index is good only until the tree changes; one out of
// range gives null.
QAccessibleInterface* ElementAccessible::child(int index) const {
    if (!m_element || index < 0)
        return nullptr;
    const std::vector<Element*> objects = accessibleTree::objectsUnder(*m_element);
    return index < static_cast<int>(objects.size()) ? interfaceOf(objects[static_cast<std::size_t>(index)])
                                                    : nullptr;
}

int ElementAccessible::childCount() const {
    return m_element ? static_cast<int>(accessibleTree::objectsUnder(*m_element).size()) : 0;
}

int ElementAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!m_element || !child)
        return -1;
    const std::vector<Element*> objects = accessibleTree::objectsUnder(*m_element);
    const auto it = std::find(objects.begin(), objects.end(), child->object());
    return it == objects.end() ? -1 : static_cast<int>(it - objects.begin());
}

QAccessibleInterface* ElementAccessible::childAt(int x, int y) const {
    const int count = childCount();
    // The last child under the point in reading order.
    for (int i = count - 1; i >= 0; --i) {
        QAccessibleInterface* c = child(i);
        if (c && !c->state().invisible && c->rect().contains(x, y))
            return c;
    }
    return nullptr;
}

QString ElementAccessible::text(QAccessible::Text t) const {
    if (!m_element)
        return {};
    if (t == QAccessible::Name)
        return accessibleTree::name(*m_element);
    if (t == QAccessible::Value && role() == QAccessible::EditableText)
        return accessibleTree::partsText(*m_element);
    if (t == QAccessible::Description && m_element->accessibleDeclaration())
        return m_element->accessibleDeclaration()->description;
    return {};
}

QRect ElementAccessible::rect() const {
    DeviceView* view = m_element ? viewOf(*m_element) : nullptr;
    if (!view)
        return {};
    const Stage& stage = view->stage();
    QRectF area = accessibleTree::seenArea(*m_element, stage.shownArea(*m_element));
    // When nothing can be seen, the element's full box is given instead, so that it still has a
    // place; state() reports it as offscreen.
    if (area.isEmpty())
        area = QRectF(m_element->screenPosition(), QSizeF(m_element->width(), m_element->height()));
    // The scene's origin on the desktop. Only this shift is applied: with the origin at (100, 50),
    // an area at (10, 20) lands at (110, 70). toAlignedRect rounds outwards, so partly covered
    // pixels are included.
    const QPoint origin = view->viewport()->mapToGlobal(view->mapFromScene(QPointF(0, 0)));
    return area.toAlignedRect().translated(origin);
}

QAccessible::Role ElementAccessible::role() const {
    if (!m_element)
        return QAccessible::NoRole;
    // A key that is not in Qt's enumeration gives NoRole instead of the lookup's failure value.
    bool ok = false;
    const int value = QMetaEnum::fromType<QAccessible::Role>().keyToValue(
        accessibleTree::role(*m_element).toLatin1().constData(), &ok);
    return ok ? static_cast<QAccessible::Role>(value) : QAccessible::NoRole;
}

QAccessible::State ElementAccessible::state() const {
    QAccessible::State s;
    if (!m_element)
        return s;
    DeviceView* view = viewOf(*m_element);
    s.invisible = !accessibleTree::isShown(*m_element);
    // Also true for a shown element that is scrolled out of its window or wholly covered. doAction
    // refuses to act on this flag.
    s.offscreen = s.invisible || !view ||
                  accessibleTree::seenArea(*m_element, view->stage().shownArea(*m_element)).isEmpty();
    s.checkable = accessibleTree::isCheckable(*m_element);
    s.checked = accessibleTree::isChecked(*m_element);
    s.pressed = accessibleTree::isPressed(*m_element);
    Element* focus = view ? view->stage().focus() : nullptr;
    // The focus may lie on a part inside this object, such as a field within a named group; the
    // object then counts as focused.
    s.focused = focus && accessibleTree::objectAt(*focus) == m_element;
    const QAccessible::Role r = role();
    s.editable = r == QAccessible::EditableText;
    s.focusable = s.editable;
    s.readOnly = r == QAccessible::StaticText;
    return s;
}

void* ElementAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast must be made here: the caller gets a bare void pointer, which has to point at the
    // action base and not at the start of the object.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList ElementAccessible::actionNames() const {
    if (!m_element)
        return {};
    QStringList actions;
    if (const QString& action = actionOf(accessibleTree::role(*m_element)); !action.isEmpty())
        actions << action;
    // Rows of a long list are built only near the screen: a screen reader reaches the others by
    // scrolling the list, as a finger does.
    if (m_element->pageScroll())
        actions << QAccessibleActionInterface::scrollUpAction()
                << QAccessibleActionInterface::scrollDownAction();
    return actions;
}

// The checks guard what follows: isValid ensures an element with a view, and a scroll action is in
// actionNames only when pageScroll is set, so it can be called without another test.
void ElementAccessible::doAction(const QString& actionName) {
    // A finger reaches only what can be seen: nothing hidden, nothing out of view.
    if (!isValid() || !actionNames().contains(actionName) || state().offscreen)
        return;
    if (actionName == QAccessibleActionInterface::scrollUpAction() ||
        actionName == QAccessibleActionInterface::scrollDownAction()) {
        m_element->pageScroll()(actionName == QAccessibleActionInterface::scrollUpAction() ? -1 : 1);
        return;
    }
    DeviceView* view = viewOf(*m_element);
    const auto& declaration = m_element->accessibleDeclaration();
    // Comes before the tap, so an object declared with this key sends a press and a release to the
    // view and is not tapped itself.
    if (declaration && declaration->key == QLatin1String("back")) {
        // The device's Back key, through the view like the key itself.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Back, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Back, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &release);
        return;
    }
    // Toggle, press and focus all end in the same tap; the action's name only tells the screen
    // reader what to offer.
    view->stage().tapOn(*m_element);
}

QStringList ElementAccessible::keyBindingsForAction(const QString&) const {
    return {};
}

} // namespace platform
