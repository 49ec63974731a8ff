#pragma once

#include "display/NamedElements.h"
#include "valueObjects/SessionVO.h"

class ScreenContext;

namespace platform {
class TextField;
}

// The title of a session in bold and its day-and-time line ("Mon, April 16 from 10:00 AM to
// 11:00 AM"), as the session details and the survey head their screens; declared among the
// elements of each one's layout.
struct SessionHeading {
    explicit SessionHeading(platform::LayoutNeeds& layout)
        : title{layout, "sessionTitle_txt"}
        , time{layout, "sessionTime_txt"} {}

    void show(ScreenContext& context, const SessionVO& session) const;

    platform::Needed<platform::TextField> title;
    platform::Needed<platform::TextField> time;
};
