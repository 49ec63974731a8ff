/*
 * Turns touches on a screen's long content into scrolling. A touch runs through start, moves and
 * end, which share the ScrollState and one origin per row: the start records where finger and
 * content stood, a move places the content relative to that, and the end tweens it to a resting
 * place. The bounds from setBounds must be in place first. Paging and placing skip the tween and
 * set the position at once.
 */
#include "KineticScroller.h"

#include "ScrollPhysics.h"
#include "display/Element.h"
#include "time/Clock.h"
#include "time/Tweens.h"

#include <algorithm>
#include <cmath>

using platform::InputKind;
using platform::TouchEvent;

namespace {
constexpr double kSnapSeconds = 0.5;
constexpr double kGlideSeconds = 1.0;
} // namespace

KineticScroller::KineticScroller(ScrollState& state, platform::Clock& clock, platform::Tweens& positionTweens)
    : m_state(state)
    , m_clock(clock)
    , m_tweens(positionTweens) {}

void KineticScroller::attach(platform::Element* content, ScrollRow row, const QString& handlerPrefix) {
    content->setCapturesTouch(true);
    content->listen(InputKind::TouchBegin, handlerPrefix + "MoveStart",
                    [this, content, row](TouchEvent& e) { moveStart(*content, row, e.stageY()); });
    content->listen(InputKind::TouchMove, handlerPrefix + "Move",
                    [this, content, row](TouchEvent& e) { move(*content, row, e.stageY()); });
    content->listen(InputKind::TouchEnd, handlerPrefix + "MoveEnd",
                    [this, content, row](TouchEvent& e) { moveEnd(*content, row, e.stageY()); });
    content->setPageScroll([this, content, row](int pages) { page(*content, row, pages); });
    m_attached = content;
    m_attachedRow = row;
}

// The prefix must be the one given to attach, since handlers are removed by name. The pointers are
// cleared only if they refer to this content, so detaching an old screen late leaves a newly
// attached one in place.
void KineticScroller::detach(platform::Element* content, const QString& handlerPrefix) {
    content->unlisten(InputKind::TouchBegin, handlerPrefix + "MoveStart");
    content->unlisten(InputKind::TouchMove, handlerPrefix + "Move");
    content->unlisten(InputKind::TouchEnd, handlerPrefix + "MoveEnd");
    content->setCapturesTouch(false);
    content->setPageScroll({});
    if (m_touchedContent == content)
        m_touchedContent = nullptr;
    if (m_attached == content)
        m_attached = nullptr;
}

void KineticScroller::setBounds(ScrollRow row, const ScrollContent& content) {
    m_state.bottomY = scrollBottom(row, content);
    m_state.bufferY = scrollBuffer(row, m_state.bottomY);
    m_pageHeight = content.height * 0.75;
}

void KineticScroller::page(platform::Element& content, ScrollRow row, int pages) {
    if (m_state.isMoving)
        return;
    m_tweens.stopAll();
    // On an 800-pixel screen a page is 600, so one page down from 180 asks for -420 before the
    // limits apply.
    content.setY(withinRest(row, content.y() - pages * m_pageHeight));
}

double KineticScroller::withinRest(ScrollRow row, double y) const {
    const double top = scrollLimits(row).topRest;
    // An unset bottomY (NaN) pins the content to the top. Taking the smaller value keeps
    // std::clamp's low bound from exceeding its high one: five schedule rows on a 600-pixel screen
    // give bottomY 210 but a top of 180, so both bounds become 180.
    const double bottom = std::isnan(m_state.bottomY) ? top : std::min(m_state.bottomY, top);
    return std::clamp(y, bottom, top);
}

platform::Element* KineticScroller::content() const {
    return m_attached && m_attached->isOnScreen() ? m_attached.data() : nullptr;
}

void KineticScroller::placeContent(double y) {
    if (platform::Element* attached = content())
        attached->setY(withinRest(m_attachedRow, y));
}

void KineticScroller::moveStart(platform::Element& content, ScrollRow row, double touchY) {
    m_state.startY = touchY;
    m_state.flickStartY = touchY;
    m_state.isMoving = true;
    m_state.listMoved = false;
    m_state.snapBack = false;
    m_origins[static_cast<std::size_t>(row)] = content.y();
    m_state.flickStartTime = static_cast<double>(m_clock.milliseconds());
    // Ends a glide still running, which would otherwise pull the content away from the finger.
    m_tweens.stopAll();
    m_touchedContent = &content;
}

void KineticScroller::move(platform::Element& content, ScrollRow row, double touchY) {
    if (!m_state.isMoving || m_touchedContent != &content)
        return;
    const double origin = m_origins[static_cast<std::size_t>(row)];
    const double y =
        followFinger(origin, m_state.startY, touchY, scrollLimits(row).topClamp, m_state.bufferY);
    content.setY(y);
    // Measured on the clamped position, not the finger. Once set, listMoved stays true for this
    // touch even if the finger returns to its start.
    if (std::fabs(y - origin) > m_state.touchWiggle) {
        m_state.listMoved = true;
        if (m_dragListener)
            m_dragListener();
    }
}

void KineticScroller::moveEnd(platform::Element& content, ScrollRow row, double touchY) {
    if (m_touchedContent != &content)
        return;
    m_touchedContent = nullptr;
    const ScrollLimits& limits = scrollLimits(row);
    if (limits.touchEndNeedsDrag && !m_state.listMoved)
        return;
    m_state.isMoving = false;
    if (limits.touchEndClearsMoved)
        m_state.listMoved = false;
    const double elapsed = static_cast<double>(m_clock.milliseconds()) - m_state.flickStartTime;
    // At speed 0.6, a finger that went 300 pixels up in 500 ms sends the content 360 pixels
    // further up.
    m_state.glideVel = glideDistance(touchY, m_state.flickStartY, elapsed, m_state.glideSpeed);
    const ReleaseTarget target =
        releaseTarget(content.y(), m_state.glideVel, m_origins[static_cast<std::size_t>(row)],
                      m_state.touchWiggle, limits.topTest, limits.topRest, m_state.bottomY);
    if (limits.recordsSnap)
        m_state.snapBack = target.snap;
    m_tweens.start(&content, target.y, target.snap ? kSnapSeconds : kGlideSeconds);
}
