/*
 * Finds the elements under a finger, sends them touch, pointer and tap events, and keeps focus,
 * keys, drags and screen changes in step. A begin stores the chain of elements from the innermost
 * outwards; moves and ends look up a fresh chain, and the end compares it with the stored one to
 * decide on a tap. Handlers may change the tree, the screen or the touches midway, so lists are
 * copied, chains hold guarded pointers, and m_primary and the screen count are read again after
 * handlers return. A touch cut short leaves its id in m_cancelled, which swallows that finger's
 * later moves and end.
 */
#include "display/Stage.h"

#include "display/AccessibleEvents.h"
#include "display/Element.h"

#include <QPainter>
#include <algorithm>
#include <limits>

namespace platform {

namespace {

// The touch point of the taps that a screen reader asks for; no touch screen numbers its points
// this high.
constexpr int kScreenReaderTouch = std::numeric_limits<int>::max();

void restyleTree(Element& e, const QColor& ground) {
    e.restyle();
    // An element without a valid ground of its own is left without one.
    if (e.ground().isValid() && e.ground() != ground)
        e.setOnGround(ground);
    for (Element* child : e.children())
        restyleTree(*child, ground);
}

// Takes the point in e's own coordinates and asks the last child first, so that of two overlapping
// siblings the later one wins. The element itself answers after its children have all declined.
Element* hitIn(Element* e, QPointF local) {
    const auto& kids = e->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        Element* c = *it;
        if (!c->isShown())
            continue;
        const QPointF inChild = local - c->pos();
        if (!c->maskContains(inChild))
            continue;
        // A child may be hit through parts that reach beyond its rectangle; one with a declared
        // size and no content is ruled out with its whole subtree. The far edges are outside: at
        // width 100, x = 99.5 hits and x = 100 misses.
        if (c->hasDeclaredSize() && !c->hasContent() &&
            (inChild.x() < 0 || inChild.y() < 0 || inChild.x() >= c->width() || inChild.y() >= c->height()))
            continue;
        if (Element* hit = hitIn(c, inChild))
            return hit;
    }
    if (e->isTouchable() && local.x() >= 0 && local.y() >= 0 && local.x() < e->width() &&
        local.y() < e->height())
        return e;
    return nullptr;
}

} // namespace

Stage::Stage(QSize fullScreenSize)
    : m_fullScreen(fullScreenSize)
    , m_layoutSize(fullScreenSize)
    , m_root(new Element(QStringLiteral("root")))
    , m_screenLayer(new Element(QString())) {
    // Elements move often and in large groups; an index would be rebuilt on every frame.
    m_scene.setItemIndexMethod(QGraphicsScene::NoIndex);
    m_scene.addItem(m_root.get());
    m_root->markAsScreenRoot();
    m_root->addChild(m_screenLayer);
    m_scene.setSceneRect(QRectF(QPointF(0, 0), m_layoutSize));
}

Stage::~Stage() {
    // The root leaves the scene before it is deleted, so the scene does not delete it too.
    m_scene.removeItem(m_root.get());
}

void Stage::setLayoutSize(QSize size) {
    m_layoutSize = size;
    m_scene.setSceneRect(QRectF(QPointF(0, 0), size));
    emit layoutSizeChanged(size);
}

void Stage::setFullScreenSize(QSize size) {
    if (size == m_fullScreen || size.isEmpty())
        return;
    m_fullScreen = size;
    emit fullScreenSizeChanged(size);
}

void Stage::setScreen(Element* screen) {
    // The count goes up before anything else, so that an endTouch still running below a handler
    // that set this screen finds its showing over and sends no release or tap.
    ++m_screensShown;
    cancelTouches();
    if (m_screen)
        m_screenLayer->removeChild(m_screen);
    m_screen = screen;
    if (screen)
        m_screenLayer->addChild(screen);
}

// No element is told: the ids move to m_cancelled and any drag stops.
void Stage::cancelTouches() {
    for (auto it = m_touches.cbegin(); it != m_touches.cend(); ++it)
        m_cancelled.insert(it.key());
    m_touches.clear();
    m_primary = -1;
    stopDrag();
}

void Stage::touchesTakenBack() {
    // endTouch removes entries from m_touches and runs handlers, so the loop goes over a copy of
    // the ids.
    const QList<int> ids = m_touches.keys();
    for (const int id : ids) {
        const auto it = m_touches.constFind(id);
        // A handler of an earlier one may have ended the others.
        if (it == m_touches.cend())
            continue;
        endTouch(id, it->last, {QPointer<Element>(m_root.get())}, true);
        // endTouch has already taken this id out of m_touches, so a cancelTouches in one of its
        // handlers would not have marked it.
        m_cancelled.insert(id);
    }
}

Element* Stage::hitTest(QPointF pos) const {
    return hitIn(m_root.get(), pos);
}

Stage::Chain Stage::chainAt(QPointF pos) const {
    Chain chain;
    for (Element* e = hitTest(pos); e; e = e->parentElement())
        chain.emplace_back(e);
    // A touch where nothing is drawn still lands on the screen itself.
    if (chain.empty())
        chain.emplace_back(m_root.get());
    return chain;
}

bool Stage::inTree(const Element* e) const {
    for (; e; e = e->parentElement()) {
        if (e == m_root.get())
            return true;
    }
    return false;
}

// Delivers to the chain from its front until a handler stops propagation, then to those of extra
// that the chain does not contain. Elements deleted or taken out of the tree by an earlier handler
// are passed over.
void Stage::dispatch(InputKind kind, int pointId, QPointF pos, const Chain& chain, const Chain& extra,
                     bool cancelled) {
    TouchEvent event{kind, pos, pointId, chain.empty() ? nullptr : chain.front().data(), nullptr, false};
    event.cancelled = cancelled;
    for (const QPointer<Element>& e : chain) {
        if (event.propagationStopped)
            break;
        if (e && inTree(e))
            e->deliver(event);
    }
    for (const QPointer<Element>& e : extra) {
        if (!e || !inTree(e) || std::find(chain.begin(), chain.end(), e) != chain.end())
            continue;
        TouchEvent captured = event;
        // A stop within the chain does not keep the event from an element that captured the touch,
        // nor does one capturing element silence the next.
        captured.propagationStopped = false;
        e->deliver(captured);
    }
}

void Stage::touchBegin(int pointId, QPointF pos) {
    // A finger whose end was never seen begins afresh.
    m_cancelled.remove(pointId);
    beginTouch(pointId, pos, chainAt(pos));
}

// The elements of the chain must be alive on entry, as they are asked about capturing without a
// null check.
void Stage::beginTouch(int pointId, QPointF pos, Chain chain) {
    ActiveTouch touch;
    touch.beginChain = std::move(chain);
    touch.last = pos;
    for (const QPointer<Element>& e : touch.beginChain) {
        if (e->capturesTouch())
            touch.captures.push_back(e);
    }
    // Stored before any handler runs, so that a handler that changes the screen finds this touch
    // and cancels it.
    m_touches.insert(pointId, touch);
    // A second finger does not become primary when the first lifts; the next touch to begin does.
    const bool primary = m_primary < 0;
    if (primary) {
        m_primary = pointId;
        m_pointer = pos;
        focusFrom(touch.beginChain);
    }
    dispatch(InputKind::TouchBegin, pointId, pos, touch.beginChain, {});
    // A begin handler that cancelled the touches has set m_primary to -1, and the press is
    // dropped.
    if (primary && m_primary == pointId)
        dispatch(InputKind::Press, pointId, pos, touch.beginChain, {});
}

void Stage::touchMove(int pointId, QPointF pos) {
    if (m_cancelled.contains(pointId))
        return;
    const auto it = m_touches.find(pointId);
    if (it != m_touches.end())
        it->last = pos;
    // Copied, because handlers may change m_touches while the move goes out. A move without a
    // begin has no captures but still reaches the elements under it.
    const Chain captures = it == m_touches.end() ? Chain() : it->captures;
    const Chain chain = chainAt(pos);
    dispatch(InputKind::TouchMove, pointId, pos, chain, captures);
    if (pointId == m_primary)
        pointerMoved(pointId, pos, chain);
}

void Stage::pointerMoved(int pointId, QPointF pos, const Chain& chain) {
    m_pointer = pos;
    if (m_dragged && inTree(m_dragged)) {
        const Element* parent = m_dragged->parentElement();
        // With the parent at (10, 20), the element at (30, 40) in it and the pointer at (50, 70),
        // startDrag keeps the offset (-10, -10); a pointer at (60, 70) then gives (40, 40).
        const QPointF wanted = pos - parent->screenPosition() + m_dragOffset;
        m_dragged->setPos(std::clamp(wanted.x(), m_dragBounds.left(), m_dragBounds.right()),
                          std::clamp(wanted.y(), m_dragBounds.top(), m_dragBounds.bottom()));
    }
    dispatch(InputKind::PointerMove, pointId, pos, chain, {});
    pointerToListeners(InputKind::PointerMove, pointId, pos);
}

void Stage::touchEnd(int pointId, QPointF pos) {
    if (m_cancelled.remove(pointId))
        return;
    endTouch(pointId, pos, chainAt(pos));
}

void Stage::endTouch(int pointId, QPointF pos, const Chain& endChain, bool cancelled) {
    // An unknown id gives an empty touch here: its end is still dispatched, but with no begin
    // chain there is no tap.
    const ActiveTouch touch = m_touches.take(pointId);
    const Showing screen = showing();
    const bool primary = pointId == m_primary;
    dispatch(InputKind::TouchEnd, pointId, pos, endChain, touch.captures, cancelled);
    if (primary) {
        m_primary = -1;
        m_pointer = pos;
    }
    // An end that changed the screen is the touch's last word: the next screen hears nothing of it.
    if (!isOnShow(screen))
        return;
    if (primary) {
        dispatch(InputKind::Release, pointId, pos, endChain, {}, cancelled);
        pointerToListeners(InputKind::Release, pointId, pos);
    }
    // Asked a second time because the release handlers may have changed the screen too.
    if (!isOnShow(screen) || cancelled)
        return;
    // The tap goes to the innermost element on which the touch both began and ended.
    Chain common;
    // Keeps the order of endChain, innermost first. A touch that began on label, button, root and
    // ended on icon, button, root leaves button, root, and the tap's target is the button.
    for (const QPointer<Element>& e : endChain) {
        if (std::find(touch.beginChain.begin(), touch.beginChain.end(), e) != touch.beginChain.end())
            common.push_back(e);
    }
    if (common.empty())
        return;
    dispatch(InputKind::Tap, pointId, pos, common, {});
    if (primary)
        dispatch(InputKind::Click, pointId, pos, common, {});
}

QRectF Stage::shownArea(const Element& element) const {
    QRectF area(element.screenPosition(), QSizeF(element.width(), element.height()));
    area &= QRectF(QPointF(0, 0), m_layoutSize);
    for (const Element* e = &element; e; e = e->parentElement()) {
        // A visible window is in the parent's coordinates. With the parent at y = 100 and a window
        // from 0 to 50, a row at screen y 140 to 160 is cut to 140 to 150, and tapOn aims at 145.
        if (!e->visibleWindow().isNull() && e->parentElement())
            area &= e->visibleWindow().translated(e->parentElement()->screenPosition());
    }
    return area;
}

void Stage::tapOn(Element& element) {
    const QRectF area = shownArea(element);
    const QPointF middle =
        area.isEmpty() ? QRectF(element.screenPosition(), QSizeF(element.width(), element.height())).center()
                       : area.center();
    // A part that a component draws (a map's marker) is touched through that component.
    Element& touched = element.drawnBy() ? *element.drawnBy() : element;
    Element* target = hitIn(&touched, middle - touched.screenPosition());
    Chain chain;
    for (Element* e = target ? target : &touched; e; e = e->parentElement())
        chain.emplace_back(e);
    m_cancelled.remove(kScreenReaderTouch);
    // The touch is primary if no finger is down; otherwise the element gets a tap but no press,
    // release or click.
    beginTouch(kScreenReaderTouch, middle, chain);
    // A begin that changed the screen ended the touch there.
    if (m_cancelled.remove(kScreenReaderTouch))
        return;
    // Its handlers may have dropped parts of the tree: the end goes to what is still there.
    std::erase_if(chain, [this](const QPointer<Element>& e) { return !e || !inTree(e); });
    endTouch(kScreenReaderTouch, middle, chain);
}

void Stage::pointerToListeners(InputKind kind, int pointId, QPointF pos) {
    // Copied so that handlers may add or remove listeners; one removed during this round is still
    // called in it.
    std::vector<TouchHandler> handlers;
    for (const PointerListener& l : m_pointerListeners) {
        if (l.kind == kind)
            handlers.push_back(l.handler);
    }
    TouchEvent event{kind, pos, pointId, nullptr, nullptr, false};
    for (const TouchHandler& handler : handlers)
        handler(event);
}

void Stage::listenPointer(InputKind kind, const QString& key, TouchHandler handler) {
    unlistenPointer(kind, key);
    m_pointerListeners.push_back({kind, key, std::move(handler)});
}

void Stage::unlistenPointer(InputKind kind, const QString& key) {
    std::erase_if(m_pointerListeners,
                  [&](const PointerListener& l) { return l.kind == kind && l.key == key; });
}

void Stage::startDrag(Element* element, const QRectF& bounds) {
    m_dragged = element;
    // Normalised because std::clamp needs its lower limit not to exceed its upper one.
    m_dragBounds = bounds.normalized();
    // The element must have a parent. The offset is taken from the primary touch's last known
    // position.
    m_dragOffset = element->pos() - (m_pointer - element->parentElement()->screenPosition());
}

void Stage::stopDrag() {
    m_dragged = nullptr;
}

void Stage::focusFrom(const Chain& chain) {
    for (const QPointer<Element>& e : chain) {
        if (e && e->isFocusable()) {
            setFocus(e);
            return;
        }
    }
    // A touch on nothing focusable takes the focus away.
    setFocus(nullptr);
}

// An element off the screen counts as unfocused, yet m_focus still remembers it, so it has the
// focus again if it comes back.
Element* Stage::focus() const {
    return m_focus && m_focus->isOnScreen() ? m_focus.data() : nullptr;
}

void Stage::setFocus(Element* element) {
    Element* previous = focus();
    if (previous == element)
        return;
    m_focus = element;
    if (previous)
        previous->focusChanged(false);
    // The element losing the focus may have moved it elsewhere in its handler, or deleted the new
    // one, which clears m_focus; the gain is then not announced.
    if (element && m_focus == element) {
        element->focusChanged(true);
        accessibleEvents::focusGained(*element);
    }
    emit focusChanged();
}

void Stage::setKeyListener(const QString& key, KeyHandler handler) {
    removeKeyListener(key);
    m_keyListeners.emplace_back(key, std::move(handler));
}

void Stage::removeKeyListener(const QString& key) {
    std::erase_if(m_keyListeners, [&](const auto& l) { return l.first == key; });
}

bool Stage::keyDown(KeyEvent& event) {
    // Copied, since a handler may add or remove key listeners. They run in the order they were
    // set, and the first to consume the key ends the search.
    const auto listeners = m_keyListeners;
    for (const auto& [key, handler] : listeners) {
        handler(event);
        if (event.consumed)
            return true;
    }
    if (Element* focused = focus(); focused && focused->keyInput(event))
        return true;
    if (event.isBack())
        emit closeRequested();
    return false;
}

void Stage::clearFocus() {
    setFocus(nullptr);
    m_scene.clearFocus();
    // The scene would otherwise give the focus back to its last item when it regains focus itself.
    m_scene.setFocusItem(nullptr);
}

void Stage::setBackground(const QColor& ground) {
    if (ground == m_background)
        return;
    // Stored here without touching the elements; restyle hands it to them, so a new ground is set
    // before restyle is called.
    m_background = ground;
    emit backgroundChanged(ground);
}

void Stage::restyle() {
    restyleTree(*m_root, m_background);
    m_scene.update();
}

QImage Stage::grab() {
    // A layout of 400 by 300 at ratio 1.5 gives 600 by 450 pixels; the image's device pixel ratio
    // then lets the painter work in layout units.
    QImage image(m_layoutSize * m_pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(m_pixelRatio);
    image.fill(m_background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_scene.render(&painter, QRectF(QPointF(0, 0), m_layoutSize), QRectF(QPointF(0, 0), m_layoutSize));
    return image;
}

} // namespace platform
