#pragma once

#include "input/TouchEvent.h"

#include <QString>
#include <functional>

class ConferenceApp;

// The day header of the two session lists: the day's long label between the previous and the
// next arrow. An arrow acts on a touch end only when the touch began on that same arrow; a day
// change stops every running position tween first.
class DayArrows {
public:
    // `onStep` runs with -1 or +1; the handler names are the screen's own (previousDay,
    // nextFavDay, ...).
    DayArrows(ConferenceApp& app, QString previousHandler, QString nextHandler,
              std::function<void(int)> onStep);

    // Places the header for the screen width and attaches the arrows' handlers.
    void attach();
    void detach();
    // Shows the long label of the day, in bold.
    void showDay(int day);

    // The day after a step, wrapping from the last day (dayCount) to the first and back.
    static int stepped(int day, int step, int dayCount);

private:
    void dayChangePress(platform::TouchEvent& touch);
    void arrowEnd(platform::TouchEvent& touch, int step);

    ConferenceApp& m_app;
    QString m_previousHandler;
    QString m_nextHandler;
    std::function<void(int)> m_onStep;
};
