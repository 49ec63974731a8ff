#include "DayArrows.h"

#include "ConferenceDayTable.h"
#include "Services.h"
#include "app/ConferenceApp.h"
#include "display/TextField.h"
#include "time/Tweens.h"

using platform::Element;
using platform::InputKind;
using platform::TouchEvent;

namespace {
const QString kPrevious = QStringLiteral("previousDayBtn_mc");
const QString kNext = QStringLiteral("nextDayBtn_mc");
} // namespace

DayArrows::DayArrows(ConferenceApp& app, QString previousHandler, QString nextHandler,
                     std::function<void(int)> onStep)
    : m_app(app)
    , m_previousHandler(std::move(previousHandler))
    , m_nextHandler(std::move(nextHandler))
    , m_onStep(std::move(onStep)) {}

int DayArrows::stepped(int day, int step, int dayCount) {
    const int next = day + step;
    if (next < 0)
        return dayCount;
    if (next > dayCount)
        return 0;
    return next;
}

void DayArrows::attach() {
    const double w = m_app.theAppWidth;
    if (Element* next = m_app.element(kNext))
        next->setX(w - 64);
    if (Element* day = m_app.element(QStringLiteral("day_txt")))
        day->setX(day->x() + (w - 480) / 2);
    if (Element* band = m_app.element(QStringLiteral("dayHeaderBand")))
        band->setWidth(w);
    for (const QString& arrow : {kPrevious, kNext}) {
        if (Element* e = m_app.element(arrow))
            e->listen(InputKind::TouchBegin, "dayChangePress", [this](TouchEvent& t) { dayChangePress(t); });
    }
    if (Element* e = m_app.element(kPrevious))
        e->listen(InputKind::TouchEnd, m_previousHandler, [this](TouchEvent& t) { arrowEnd(t, -1); });
    if (Element* e = m_app.element(kNext))
        e->listen(InputKind::TouchEnd, m_nextHandler, [this](TouchEvent& t) { arrowEnd(t, +1); });
}

void DayArrows::detach() {
    if (Element* e = m_app.element(kPrevious)) {
        e->unlisten(InputKind::TouchBegin, "dayChangePress");
        e->unlisten(InputKind::TouchEnd, m_previousHandler);
    }
    if (Element* e = m_app.element(kNext)) {
        e->unlisten(InputKind::TouchBegin, "dayChangePress");
        e->unlisten(InputKind::TouchEnd, m_nextHandler);
    }
}

void DayArrows::showDay(int day) {
    if (auto* label = qobject_cast<platform::TextField*>(m_app.element(QStringLiteral("day_txt")))) {
        label->setText(QString::fromLatin1(conferenceDay(day).longLabel));
        label->setBold(true);
    }
}

void DayArrows::dayChangePress(TouchEvent& touch) {
    m_app.itemPress = touch.currentTarget;
}

void DayArrows::arrowEnd(TouchEvent& touch, int step) {
    if (m_app.itemPress != touch.currentTarget)
        return;
    m_app.itemPress = nullptr;
    // The new day fills the same list element: a glide or snap still running would carry it
    // off to where the old day's list was going.
    m_app.services.positionTweens.stopAll();
    m_onStep(step);
}
