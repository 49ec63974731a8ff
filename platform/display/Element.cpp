#include "display/Element.h"

#include "display/TileCache.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <algorithm>

namespace platform {

Element::Element(const QString& name)
    : m_name(name) {
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
}

Element::~Element() {
    delete m_tiles;
    // Qt deletes child items itself; forget them first so that nothing walks a dying tree.
    for (Element* child : m_children)
        child->m_parent = nullptr;
    m_children.clear();
}

void Element::adopt(Element* child) {
    if (child->m_parent)
        child->m_parent->removeChild(child);
    child->m_parent = this;
    child->setParentItem(this);
    child->setSuppressedByCache(m_suppressedByCache || isCachedAsPicture());
}

void Element::addChild(Element* child) {
    addChildAt(child, static_cast<int>(m_children.size()));
}

void Element::addChildAt(Element* child, int drawingIndex) {
    if (child->m_parent == this) {
        auto it = std::find(m_children.begin(), m_children.end(), child);
        m_children.erase(it);
    } else {
        adopt(child);
    }
    drawingIndex = std::clamp(drawingIndex, 0, static_cast<int>(m_children.size()));
    m_children.insert(m_children.begin() + drawingIndex, child);
    restack();
    invalidateCachedAncestor();
}

void Element::removeChild(Element* child) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
        return;
    m_children.erase(it);
    child->m_parent = nullptr;
    child->setParentItem(nullptr);
    if (child->scene())
        child->scene()->removeItem(child);
    child->deleteLater();
    invalidateCachedAncestor();
}

void Element::removeAllChildren() {
    while (!m_children.empty())
        removeChild(m_children.back());
}

int Element::drawingIndexOf(const Element* child) const {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    return it == m_children.end() ? -1 : static_cast<int>(it - m_children.begin());
}

void Element::restack() {
    for (std::size_t i = 0; i < m_children.size(); ++i)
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
    applyQtVisibility();
    invalidateCachedAncestor();
}

bool Element::isShownInTree() const {
    for (const Element* e = this; e; e = e->m_parent) {
        if (!e->m_shown)
            return false;
    }
    return true;
}

void Element::applyQtVisibility() {
    setVisible(m_shown && !m_suppressedByCache);
}

void Element::setSuppressedByCache(bool suppressed) {
    m_suppressedByCache = suppressed;
    applyQtVisibility();
    for (Element* c : m_children)
        c->setSuppressedByCache(suppressed);
}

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

bool Element::isTouchable() const {
    return m_touchable && hasContent();
}

void Element::setCachedAsPicture(bool cached) {
    if (cached == isCachedAsPicture())
        return;
    prepareGeometryChange();
    if (cached) {
        m_tiles = new TileCache(*this);
    } else {
        delete m_tiles;
        m_tiles = nullptr;
    }
    for (Element* c : m_children)
        c->setSuppressedByCache(cached || m_suppressedByCache);
    update();
}

void Element::listen(InputKind kind, const QString& key, TouchHandler handler) {
    unlisten(kind, key);
    m_listeners.push_back({kind, key, std::move(handler)});
}

void Element::unlisten(InputKind kind, const QString& key) {
    std::erase_if(m_listeners, [&](const Listener& l) { return l.kind == kind && l.key == key; });
}

void Element::unlistenAll() {
    m_listeners.clear();
}

bool Element::hasListener(InputKind kind) const {
    return std::any_of(m_listeners.begin(), m_listeners.end(),
                       [kind](const Listener& l) { return l.kind == kind; });
}

void Element::deliver(TouchEvent& event) {
    // Handlers may detach listeners, or drop the whole screen, while they run.
    std::vector<TouchHandler> handlers;
    for (const Listener& l : m_listeners) {
        if (l.kind == event.kind)
            handlers.push_back(l.handler);
    }
    QPointer<Element> alive(this);
    event.currentTarget = this;
    for (const TouchHandler& handler : handlers) {
        handler(event);
        if (!alive)
            return;
    }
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

QRectF Element::boundingRect() const {
    if (m_tiles)
        return m_tiles->bounds();
    if (hasContent())
        return QRectF(0, 0, width(), height());
    return {};
}

void Element::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    if (m_tiles) {
        m_tiles->paint(painter, option->exposedRect);
        return;
    }
    paintContent(painter);
}

void Element::paintContent(QPainter*) {}

void Element::paintSubtree(QPainter* painter, const QRectF& clip) {
    if (!m_shown)
        return;
    paintContent(painter);
    for (Element* c : m_children) {
        if (!c->m_shown)
            continue;
        const QRectF childClip = clip.translated(-c->pos());
        painter->save();
        painter->translate(c->pos());
        painter->setOpacity(painter->opacity() * c->opacity());
        c->paintSubtree(painter, childClip);
        painter->restore();
    }
}

void Element::contentChanged() {
    update();
    invalidateCachedAncestor();
}

void Element::invalidateCachedAncestor() {
    for (Element* e = this; e; e = e->m_parent) {
        if (e->m_tiles) {
            e->prepareGeometryChange();
            e->m_tiles->invalidate();
            e->update();
        }
    }
}

} // namespace platform
