#pragma once

#include "display/NamedElements.h"
#include "input/TouchEvent.h"

#include <QPointer>
#include <QString>
#include <functional>

class ScreenContext;

namespace platform {
class Picture;
class TextField;
} // namespace platform

// The day header of the two session lists: the day's long label between the previous and the
// next arrow. An arrow acts on a touch end only when the touch began on that same arrow; a day
// change stops every running position tween first.
class DayArrows {
public:
    // The header's parts, declared among the elements of the layout of a screen that shows it.
    struct Parts {
        explicit Parts(platform::LayoutNeeds& layout)
            : band{layout, "dayHeaderBand"}
            , day{layout, "day_txt"}
            , previous{layout, "previousDayBtn_mc"}
            , next{layout, "nextDayBtn_mc"} {}
        platform::Needed<platform::Picture> band;
        platform::Needed<platform::TextField> day;
        platform::Needed<platform::Picture> previous;
        platform::Needed<platform::Picture> next;
    };

    // `onStep` runs with -1 or +1; the handler names are the screen's own (previousDay,
    // nextFavDay, ...).
    DayArrows(ScreenContext& context, const Parts& parts, QString previousHandler, QString nextHandler,
              std::function<void(int)> onStep);

    // Attaches the arrows' handlers.
    void attach();
    void detach();
    // Shows the long label of the day, in bold.
    void showDay(int day);

    // The day after a step, wrapping from the last day to the first and back.
    static int stepped(int day, int step);

private:
    void dayChangePress(platform::TouchEvent& touch);
    void arrowEnd(platform::TouchEvent& touch, int step);

    ScreenContext& m_context;
    const Parts& m_parts;
    QString m_previousHandler;
    QString m_nextHandler;
    std::function<void(int)> m_onStep;
    // The arrow on which the latest touch on an arrow began; cleared when a day change uses it.
    QPointer<platform::Element> m_itemPress;
};
