#pragma once

#include "display/LayoutNeeds.h"
#include "input/TouchEvent.h"

#include <QPointer>
#include <QString>
#include <functional>

class ScreenContext;

namespace platform {
class Element;
}

// The day header of the two session lists: the day's long label between the previous and the
// next arrow. An arrow acts on a touch end only when the touch began on that same arrow; a day
// change stops every running position tween first.
class DayArrows {
public:
    // `onStep` runs with -1 or +1; the handler names are the screen's own (previousDay,
    // nextFavDay, ...).
    DayArrows(ScreenContext& context, QString previousHandler, QString nextHandler,
              std::function<void(int)> onStep);

    // The header's elements, which a screen that shows it declares among its own.
    static const std::vector<platform::NeededElement> kElements;

    // Attaches the arrows' handlers.
    void attach();
    void detach();
    // Shows the long label of the day, in bold.
    void showDay(int day);

    // The day after a step, wrapping from the last day (dayCount) to the first and back.
    static int stepped(int day, int step, int dayCount);

private:
    void dayChangePress(platform::TouchEvent& touch);
    void arrowEnd(platform::TouchEvent& touch, int step);

    ScreenContext& m_context;
    QString m_previousHandler;
    QString m_nextHandler;
    std::function<void(int)> m_onStep;
    // The arrow on which the latest touch on an arrow began; cleared when a day change uses it.
    QPointer<platform::Element> m_itemPress;
};
