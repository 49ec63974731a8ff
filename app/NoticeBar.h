#pragma once

#include "display/NamedElements.h"
#include "system/Notifier.h"
#include "time/Clock.h"

#include <QPointer>
#include <functional>
#include <optional>

namespace platform {
struct Services;
}

// The bar in which the app tells, on whatever screen is on show, what the desktop could not: a
// reminder when no notification service is there, or why my schedule could not be exported. It
// stands at the foot of the display above the screen (and the map), for 10 s on the clock or
// until tapped; a tap on a reminder opens its session. A new notice takes the place of the one
// on show.
class NoticeBar {
public:
    NoticeBar(platform::Services& services, std::function<void(std::uint32_t sessionID)> open);
    ~NoticeBar();
    NoticeBar(const NoticeBar&) = delete;
    NoticeBar& operator=(const NoticeBar&) = delete;

    static const platform::LayoutNeeds& needs();

    // Shows the notice on a display of the given portrait size.
    void show(const platform::Notification& notice, double width, double height);
    // The display's size changed: the bar keeps to its foot.
    void place(double height);

private:
    void hide();

    platform::Services& m_services;
    std::function<void(std::uint32_t)> m_open;
    QPointer<platform::Element> m_bar;
    std::optional<platform::TimerId> m_timer;
};
