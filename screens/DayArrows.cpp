/*
 * Turns touches on two arrows into day steps for the screen that owns the header. attach() wires
 * both arrows, dayChangePress() remembers where a touch began, and arrowEnd() compares that with
 * where it ended before calling the screen's m_onStep. The screen works out the new day with
 * stepped() and calls showDay() itself, since no day is kept here.
 */
#include "DayArrows.h"

#include "ConferenceDayTable.h"
#include "ScreenContext.h"
#include "Services.h"
#include "display/TextField.h"
#include "time/Tweens.h"

using platform::ElementKind;
using platform::InputKind;
using platform::TouchEvent;

namespace {
const QString kPrevious = QStringLiteral("previousDayBtn_mc");
const QString kNext = QStringLiteral("nextDayBtn_mc");
} // namespace

const std::vector<platform::NeededElement> DayArrows::kElements = {
    {"dayHeaderBand", ElementKind::Picture},
    {"day_txt", ElementKind::Text},
    {kPrevious, ElementKind::Picture},
    {kNext, ElementKind::Picture},
};

DayArrows::DayArrows(ScreenContext& context, QString previousHandler, QString nextHandler,
                     std::function<void(int)> onStep)
    : m_context(context)
    , m_previousHandler(std::move(previousHandler))
    , m_nextHandler(std::move(nextHandler))
    , m_onStep(std::move(onStep)) {}

// dayCount is the highest index, not the number of days. With 3, a step from 3 to 4 gives 0 and
// one from 0 to -1 gives 3.
int DayArrows::stepped(int day, int step, int dayCount) {
    const int next = day + step;
    if (next < 0)
        return dayCount;
    if (next > dayCount)
        return 0;
    return next;
}

void DayArrows::attach() {
    for (const QString& arrow : {kPrevious, kNext})
        m_context.element(arrow).listen(InputKind::TouchBegin, "dayChangePress",
                                        [this](TouchEvent& t) { dayChangePress(t); });
    m_context.element(kPrevious).listen(InputKind::TouchEnd, m_previousHandler,
                                        [this](TouchEvent& t) { arrowEnd(t, -1); });
    m_context.element(kNext).listen(InputKind::TouchEnd, m_nextHandler,
                                    [this](TouchEvent& t) { arrowEnd(t, +1); });
}

// Takes off what attach() put on, by the same handler names; a name changed in one must change in
// the other.
void DayArrows::detach() {
    platform::Element& previous = m_context.element(kPrevious);
    previous.unlisten(InputKind::TouchBegin, "dayChangePress");
    previous.unlisten(InputKind::TouchEnd, m_previousHandler);
    platform::Element& next = m_context.element(kNext);
    next.unlisten(InputKind::TouchBegin, "dayChangePress");
    next.unlisten(InputKind::TouchEnd, m_nextHandler);
}

void DayArrows::showDay(int day) {
    platform::TextField& label = m_context.text(QStringLiteral("day_txt"));
    label.setText(QString::fromLatin1(conferenceDay(day).longLabel));
    label.setBold(true);
}

void DayArrows::dayChangePress(TouchEvent& touch) {
    m_itemPress = touch.currentTarget;
}

void DayArrows::arrowEnd(TouchEvent& touch, int step) {
    if (m_itemPress != touch.currentTarget)
        return;
    // Cleared before the step, so one touch begin leads to at most one day change.
    m_itemPress = nullptr;
    // The new day fills the same list element: a glide or snap still running would carry it
    // off to where the old day's list was going.
    m_context.services().positionTweens.stopAll();
    m_onStep(step);
}
