#pragma once

#include "display/NamedElements.h"
#include "time/Clock.h"

#include <functional>
#include <optional>

class ScreenContext;

// The bar at the foot of the session details that, for 4 seconds after the current session was
// starred, tells which starred sessions it clashes with ("Clashes with ‹title› (‹room›)"), with
// "Undo", which takes the star back as a tap on the star does.
class ClashBar {
public:
    struct Parts {
        explicit Parts(platform::LayoutNeeds& layout)
            : bar{layout, "clashBar"}
            , text{layout, "clashBar_txt"}
            , undo{layout, "clashUndo"} {}
        platform::Needed<platform::Element> bar;
        platform::Needed<platform::TextField> text;
        platform::Needed<platform::Picture> undo;
    };

    // `undo` flips the star again, through the screen's own toggle.
    ClashBar(ScreenContext& context, const Parts& parts, std::function<void()> undo);

    void attach();
    // The star was just flipped: starred, a clash is told; unstarred, the bar goes.
    void starred(bool favorite);
    void detach();

private:
    void hide();

    ScreenContext& m_context;
    const Parts& m_parts;
    std::function<void()> m_undo;
    std::optional<platform::TimerId> m_timer;
};
