#pragma once

#include "ScrollState.h"
#include "ScrollTable.h"
#include "input/TouchEvent.h"

#include <QPointer>
#include <QString>
#include <array>
#include <functional>

namespace platform {
class Clock;
class Element;
class Tweens;
} // namespace platform

// The behaviour of every long screen's content: it follows a drag one to one, glides on release
// by the average speed of the whole touch, and comes back within its limits. It also decides
// whether a touch was a drag (`listMoved`), which row taps and survey answers consult.
//
// One scroller serves the screen on show; the state it works on is the controller's and
// outlives screens. Each screen attaches it to its content under the screen's own handler
// names (prefix + "MoveStart", "Move", "MoveEnd") and sets its bounds from the screen's row.
class KineticScroller {
public:
    KineticScroller(ScrollState& state, platform::Clock& clock, platform::Tweens& positionTweens);

    void attach(platform::Element* content, ScrollRow row, const QString& handlerPrefix);
    void detach(platform::Element* content, const QString& handlerPrefix);
    // Sets bottomY and bufferY by the row's bottom rule.
    void setBounds(ScrollRow row, const ScrollContent& content);

    // Runs on every move that takes the content more than touchWiggle from its origin (the
    // survey returns the pressed answer to its normal look).
    void setDragListener(std::function<void()> listener) { m_dragListener = std::move(listener); }

    // The origin field of a row: the content's y when the latest touch on it began.
    double origin(ScrollRow row) const { return m_origins[static_cast<std::size_t>(row)]; }

    void moveStart(platform::Element& content, ScrollRow row, double touchY);
    void move(platform::Element& content, ScrollRow row, double touchY);
    void moveEnd(platform::Element& content, ScrollRow row, double touchY);
    // Moves the content by whole pages (three quarters of the screen), down for positive, within
    // its resting limits: a screen reader's scrolling.
    void page(platform::Element& content, ScrollRow row, int pages);

    // The content it was last attached to, while that is on the screen; null otherwise.
    platform::Element* content() const;
    // Places that content at `y` within its resting limits, as the bounds now set them (a place
    // given back to a screen built afresh, perhaps for another size).
    void placeContent(double y);

private:
    // `y` brought within the row's resting limits: from its top resting value down to bottomY.
    double withinRest(ScrollRow row, double y) const;

    ScrollState& m_state;
    platform::Clock& m_clock;
    platform::Tweens& m_tweens;
    std::array<double, kScrollRowCount> m_origins{};
    // Moves and ends count only for a touch that began on the content.
    QPointer<platform::Element> m_touchedContent;
    QPointer<platform::Element> m_attached;
    ScrollRow m_attachedRow = ScrollRow::Schedule;
    std::function<void()> m_dragListener;
    double m_pageHeight = 600;
};
