/*
 * Turns touches on the two header arrows into day steps. A touch begin records its arrow in
 * m_itemPress, and a touch end on that same arrow stops the slides and calls m_onStep with -1 or
 * +1. The current day is not kept here: the owner can work out the new one with stepped() and show
 * it with showDay().
 */
#include "DayArrows.h"

#include "ConferenceDayTable.h"
#include "ScreenContext.h"
#include "display/Picture.h"
#include "display/TextField.h"

using platform::InputKind;
using platform::Picture;
using platform::TouchEvent;

namespace {
const QString kDayChangePress = QStringLiteral("dayChangePress");
} // namespace

DayArrows::DayArrows(ScreenContext& context, const Parts& parts, QString previousHandler, QString nextHandler,
                     std::function<void(int)> onStep)
    : m_context(context)
    , m_parts(parts)
    , m_previousHandler(std::move(previousHandler))
    , m_nextHandler(std::move(nextHandler))
    , m_onStep(std::move(onStep)) {}

int DayArrows::stepped(int day, int step) {
    // With kLastDay 3, day 3 and step +1 give 4, which wraps to 0; day 0 and step -1 give -1,
    // which wraps to 3.
    const int next = day + step;
    if (next < 0)
        return kLastDay;
    if (next > kLastDay)
        return 0;
    return next;
}

void DayArrows::attach() {
    Picture& previous = m_context.element(m_parts.previous);
    Picture& next = m_context.element(m_parts.next);
    for (Picture* arrow : {&previous, &next})
        arrow->listen(InputKind::TouchBegin, kDayChangePress, [this](TouchEvent& t) { dayChangePress(t); });
    previous.listen(InputKind::TouchEnd, m_previousHandler, [this](TouchEvent& t) { arrowEnd(t, -1); });
    next.listen(InputKind::TouchEnd, m_nextHandler, [this](TouchEvent& t) { arrowEnd(t, +1); });
}

void DayArrows::detach() {
    Picture& previous = m_context.element(m_parts.previous);
    previous.unlisten(InputKind::TouchBegin, kDayChangePress);
    previous.unlisten(InputKind::TouchEnd, m_previousHandler);
    Picture& next = m_context.element(m_parts.next);
    next.unlisten(InputKind::TouchBegin, kDayChangePress);
    next.unlisten(InputKind::TouchEnd, m_nextHandler);
}

void DayArrows::showDay(int day) {
    platform::TextField& label = m_context.element(m_parts.day);
    label.setText(QString::fromLatin1(conferenceDay(day).longLabel));
    label.setBold(true);
}

void DayArrows::dayChangePress(TouchEvent& touch) {
    m_itemPress = touch.currentTarget;
}

void DayArrows::arrowEnd(TouchEvent& touch, int step) {
    // A touch that slid over from elsewhere, or from the other arrow, changes nothing.
    if (m_itemPress != touch.currentTarget)
        return;
    // Cleared so that another touch end needs a new touch begin before it steps again.
    m_itemPress = nullptr;
    // The new day fills the same list element: a glide or snap still running would carry it
    // off to where the old day's list was going.
    m_context.stopSlides();
    m_onStep(step);
}
