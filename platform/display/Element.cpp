/*
 * Keeps a tree of elements beside Qt's own item tree and holds the two in step. A child is a Qt
 * child of its parent unless the parent is cached as a picture; then it leaves the scene and
 * paintSubtree reaches it instead. Changes of size, content, children or visibility walk up
 * through m_parent and mark the pictures they meet as stale. Being on the screen spreads the other
 * way, from a container down to its parts, and the handlers run on the way may alter the tree.
 */
#include "display/Element.h"

#include "display/AccessibleEvents.h"
#include "display/MaskShape.h"
#include "display/TileCache.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <algorithm>
#include <cmath>

namespace platform {

Element::Element(const QString& name)
    : m_name(name) {
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
}

Element::~Element() {
    m_tiles.reset();
    // Children in the scene are Qt's to delete with this item; children drawn into this
    // element's cached picture are not Qt children, so they are deleted here.
    const std::vector<Element*> children = std::move(m_children);
    // Qt deletes the rest from the base destructor, when this class's members are already gone;
    // the null parent keeps them from walking up into it.
    for (Element* child : children) {
        child->m_parent = nullptr;
        if (child->parentItem() != this)
            delete child;
    }
}

void Element::adopt(Element* child) {
    if (child->m_parent)
        child->m_parent->detach(child);
    child->m_parent = this;
    // The children of a cached element are drawn into its picture, not by the scene: keeping
    // them out of the scene saves the scene's bookkeeping for every row of a long list.
    if (isCachedAsPicture()) {
        if (child->scene())
            child->scene()->removeItem(child);
        child->setParentItem(nullptr);
    } else {
        child->setParentItem(this);
    }
}

void Element::addChild(Element* child) {
    addChildAt(child, static_cast<int>(m_children.size()));
}

// The index counts the children without the moved one: with a, b and c, moving a to 2 first leaves
// b and c, and inserting then gives b, c, a.
void Element::addChildAt(Element* child, int drawingIndex) {
    std::size_t changedFrom = m_children.size();
    if (child->m_parent == this) {
        auto it = std::find(m_children.begin(), m_children.end(), child);
        changedFrom = static_cast<std::size_t>(it - m_children.begin());
        m_children.erase(it);
    } else {
        adopt(child);
    }
    drawingIndex = std::clamp(drawingIndex, 0, static_cast<int>(m_children.size()));
    m_children.insert(m_children.begin() + drawingIndex, child);
    restack(std::min(changedFrom, static_cast<std::size_t>(drawingIndex)));
    childChanged(*child);
    // Last, because placing runs handlers, which must find the child in its place. A child that
    // only changed its order is already on the screen and is not announced again.
    if (m_onScreen && !child->m_onScreen)
        child->enterScreen();
}

void Element::enterScreen() {
    // Set before any handler runs, so that a part added by one is placed at once by addChildAt;
    // the loop below then passes over it.
    m_onScreen = true;
    placedOnScreen();
    accessibleEvents::placed(*this);
    // A handler may take the element off the screen again; the rest then no longer apply.
    runPlaced(*this);
    // A set-up may add or remove parts while they are being placed: every part present is
    // placed once, whatever the changes.
    for (std::size_t i = 0; m_onScreen && i < m_children.size();) {
        Element* child = m_children[i];
        if (child->m_onScreen) {
            ++i;
            continue;
        }
        child->enterScreen();
        // Placing the child may have shifted the list. If the child at 2 removed the one at 0, it
        // now stands at 1, so the scan starts again from 0 and skips those already placed.
        if (i < m_children.size() && m_children[i] == child)
            ++i;
        else
            i = 0;
    }
}

void Element::leaveScreen() {
    m_onScreen = false;
    m_hasFocus = false;
    for (Element* child : m_children) {
        if (child->m_onScreen)
            child->leaveScreen();
    }
}

void Element::whenMoved(const QString& key, std::function<void()> handler) {
    if (!hearsMoves()) {
        auto moved = [this] { runMoved(); };
        connect(this, &QGraphicsObject::xChanged, this, moved);
        connect(this, &QGraphicsObject::yChanged, this, moved);
    }
    addMoved(key, std::move(handler));
}

// Adds up positions only; scale and rotation do not count. A row at (5, 10) in a list at (0, 100)
// stands at (5, 110). If another element draws the topmost one, its screen position is added too.
QPointF Element::screenPosition() const {
    QPointF at;
    const Element* top = this;
    for (const Element* e = this; e; e = e->m_parent) {
        at += e->pos();
        top = e;
    }
    return top->m_drawnBy ? at + top->m_drawnBy->screenPosition() : at;
}

void Element::detach(Element* child) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
        return;
    m_children.erase(it);
    child->m_parent = nullptr;
    if (child->m_onScreen)
        child->leaveScreen();
    if (child->scene())
        child->scene()->removeItem(child);
    child->setParentItem(nullptr);
    childChanged(*child);
}

void Element::removeChild(Element* child) {
    if (child->m_parent != this)
        return;
    detach(child);
    // Deleted once the event in progress has been handled: its handlers may still be running.
    child->deleteLater();
}

void Element::removeAllChildren() {
    while (!m_children.empty())
        removeChild(m_children.back());
}

int Element::drawingIndexOf(const Element* child) const {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    return it == m_children.end() ? -1 : static_cast<int>(it - m_children.begin());
}

void Element::restack(std::size_t from) {
    // A cached picture draws its children in tree order; the scene needs the order as z.
    if (isCachedAsPicture())
        return;
    for (std::size_t i = from; i < m_children.size(); ++i)
        m_children[i]->setZValue(static_cast<qreal>(i));
}

Element* Element::child(const QString& name) const {
    for (Element* c : m_children) {
        if (c->m_name == name)
            return c;
    }
    return nullptr;
}

Element* Element::find(const QString& name) const {
    for (Element* c : m_children) {
        if (c->m_name == name)
            return c;
        if (Element* found = c->find(name))
            return found;
    }
    return nullptr;
}

void Element::setShown(bool shown) {
    if (m_shown == shown)
        return;
    m_shown = shown;
    // Qt also turns a child invisible with its parent; m_shown records only what was set on this
    // element, which isShownInTree relies on.
    setVisible(shown);
    // The element's own picture, if it has one, stays as it is: it is only shown or not.
    if (m_parent)
        m_parent->invalidateCachedAncestor();
    accessibleEvents::shownChanged(*this);
}

bool Element::isShownInTree() const {
    for (const Element* e = this; e; e = e->m_parent) {
        if (!e->m_shown)
            return false;
    }
    return true;
}

// Without a declared size, this is the furthest right edge of the children, measured on each call:
// children at 10 and 40, 50 and 30 wide, give 70. Hidden children count too.
double Element::width() const {
    if (m_declaredSize)
        return m_width;
    double right = 0;
    for (const Element* c : m_children)
        right = std::max(right, c->x() + c->width());
    return right;
}

double Element::height() const {
    if (m_declaredSize)
        return m_height;
    double bottom = 0;
    for (const Element* c : m_children)
        bottom = std::max(bottom, c->y() + c->height());
    return bottom;
}

void Element::setWidth(double width) {
    // The flag covers both dimensions, so the height measured from the children is stored before
    // it is set; otherwise height() would drop to the initial 0.
    if (!m_declaredSize)
        m_height = height();
    prepareGeometryChange();
    m_declaredSize = true;
    m_width = width;
    contentChanged();
}

void Element::setHeight(double height) {
    if (!m_declaredSize)
        m_width = width();
    prepareGeometryChange();
    m_declaredSize = true;
    m_height = height;
    contentChanged();
}

void Element::setSpan(double width, double height) {
    prepareGeometryChange();
    m_span = true;
    m_declaredSize = true;
    m_width = width;
    m_height = height;
    contentChanged();
}

bool Element::isTouchable() const {
    return m_touchable && hasContent();
}

void Element::setCachedAsPicture(bool cached) {
    if (cached == isCachedAsPicture())
        return;
    prepareGeometryChange();
    if (cached) {
        m_tiles = std::make_unique<TileCache>(*this);
        for (Element* c : m_children) {
            if (c->scene())
                c->scene()->removeItem(c);
            c->setParentItem(nullptr);
        }
    } else {
        // Dropped before the children return, since restack does nothing while there is a picture.
        m_tiles.reset();
        for (Element* c : m_children)
            c->setParentItem(this);
        restack(0);
    }
    update();
}

void Element::setOnGround(const QColor& ground) {
    m_ground = ground;
    if (m_tiles)
        m_tiles->invalidate();
    update();
}

// The edges are rounded inwards: a picture shown from 10.4 to 50.6 covers pixels 11 to 49 in full,
// while 10 and 50 are left out. A faded ancestor also makes the result empty.
QRect Element::groundCover() const {
    if (!m_tiles || !m_ground.isValid() || !isVisible() || effectiveOpacity() < 1.0)
        return {};
    const QRectF shown = mapRectToScene(boundingRect());
    // Only whole pixels that the picture covers entirely.
    const QPoint topLeft(static_cast<int>(std::ceil(shown.left())), static_cast<int>(std::ceil(shown.top())));
    const QPoint bottomRight(static_cast<int>(std::floor(shown.right())) - 1,
                             static_cast<int>(std::floor(shown.bottom())) - 1);
    return QRect(topLeft, bottomRight);
}

void Element::deliver(TouchEvent& event) {
    runTouch(*this, event);
}

// Stopping takes effect between elements: the remaining handlers of the current one still run. The
// parent is read after them, so the event bubbles along the tree as they left it.
void Element::dispatchEvent(Event& event) {
    event.m_target = this;
    for (QPointer<Element> e = this; e && !event.m_stopped; e = event.m_bubbles ? e->m_parent : nullptr) {
        // A copy, because a handler may add or remove handlers; the QPointer e likewise notices
        // when one deletes the element.
        const std::vector<EventHandler> handlers = e->eventHandlers(event.m_type);
        event.m_currentTarget = e;
        for (const EventHandler& handler : handlers) {
            handler(event);
            if (!e)
                return;
        }
    }
}

void Element::focusChanged(bool gained) {
    m_hasFocus = gained;
    contentChanged();
    runFocus(gained);
}

bool Element::keyInput(const KeyEvent&) {
    return false;
}

void Element::setMask(MaskShape* mask) {
    prepareGeometryChange();
    m_mask = mask;
    setFlag(QGraphicsItem::ItemClipsChildrenToShape, mask != nullptr);
    // The window needs position notices as well, so removing the mask leaves them on while a
    // window is set.
    setFlag(QGraphicsItem::ItemSendsGeometryChanges, mask != nullptr || !m_window.isNull());
    update();
}

// Needs a mask, so callers test m_mask first. With the mask at x 20 and the element at x 5, the
// shape is shifted by 15.
QPainterPath Element::maskInOwnCoordinates() const {
    // The mask and this element are siblings: the mask's shape, seen from here.
    return m_mask->path().translated(m_mask->pos() - pos());
}

bool Element::maskContains(QPointF local) const {
    return !m_mask || maskInOwnCoordinates().contains(local);
}

QPainterPath Element::shape() const {
    if (m_mask)
        return maskInOwnCoordinates();
    return QGraphicsObject::shape();
}

void Element::setAttribute(const QString& key, int value) {
    for (auto& [k, v] : m_attributes) {
        if (k == key) {
            v = value;
            return;
        }
    }
    m_attributes.emplace_back(key, value);
}

int Element::attribute(const QString& key, int fallback) const {
    for (const auto& [k, v] : m_attributes) {
        if (k == key)
            return v;
    }
    return fallback;
}

// A mask decides the bounds before a picture does, and a picture before the element's own content;
// a plain group gets an empty rectangle. A window from y 80 to 480 in the parent, over a list at y
// -200, spans 280 to 680 in the list's own coordinates.
QRectF Element::boundingRect() const {
    QRectF r;
    if (m_mask)
        r = maskInOwnCoordinates().boundingRect();
    else if (m_tiles)
        r = m_tiles->bounds();
    else if (hasContent())
        r = QRectF(0, 0, width(), height());
    if (!m_window.isNull())
        r &= m_window.translated(-pos());
    return r;
}

void Element::setVisibleWindow(const QRectF& inParent) {
    prepareGeometryChange();
    m_window = inParent;
    setFlag(QGraphicsItem::ItemSendsGeometryChanges, !inParent.isNull() || m_mask);
    update();
}

// Qt sends ItemPositionChange before the position is altered, and boundingRect depends on pos()
// here, so the old bounds can still be recorded.
QVariant Element::itemChange(GraphicsItemChange change, const QVariant& value) {
    // The window and the mask stay where they are while the element moves through them.
    if (change == ItemPositionChange && (!m_window.isNull() || m_mask))
        prepareGeometryChange();
    return QGraphicsObject::itemChange(change, value);
}

void Element::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    const QRectF exposed = m_window.isNull() ? option->exposedRect : option->exposedRect & boundingRect();
    if (m_tiles) {
        m_tiles->paint(painter, exposed);
        return;
    }
    if (!m_window.isNull())
        painter->setClipRect(exposed, Qt::IntersectClip);
    paintContent(painter);
}

void Element::paintContent(QPainter*) {}

// Each child's position and opacity are applied here by its parent, so those of the starting
// element are left to the caller. Opacities multiply: 0.5 inside 0.5 gives 0.25.
void Element::paintSubtree(QPainter* painter) {
    paintContent(painter);
    for (Element* c : m_children) {
        if (!c->m_shown)
            continue;
        painter->save();
        painter->translate(c->pos());
        painter->setOpacity(painter->opacity() * c->opacity());
        c->paintSubtree(painter);
        painter->restore();
    }
}

void Element::contentChanged() {
    update();
    invalidateCachedAncestor();
}

void Element::forEachListed(const Visit& visit) const {
    if (m_childLister) {
        m_childLister(visit);
    } else {
        for (const Element* c : m_children)
            visit(*c);
    }
    for (const Element* part : introspectedParts())
        visit(*part);
}

// Without a span the size may follow the children, so the whole picture is given up. With one the
// bounds stay, and only the child's area is marked.
void Element::childChanged(const Element& child) {
    if (!m_tiles || !m_span) {
        invalidateCachedAncestor();
        return;
    }
    prepareGeometryChange();
    m_tiles->invalidate(TileCache::areaOf(child));
    update();
    // Starts at the parent: starting here would mark this element's whole picture stale as well.
    if (m_parent)
        m_parent->invalidateCachedAncestor();
}

void Element::invalidateCachedAncestor() {
    for (Element* e = this; e; e = e->m_parent) {
        // A picture already waiting to be redrawn needs no second notice: building a list of
        // hundreds of rows costs one redraw, not one per row.
        if (e->m_tiles && !e->m_tiles->isStale()) {
            e->prepareGeometryChange();
            e->m_tiles->invalidate();
            e->update();
        }
    }
}

} // namespace platform
