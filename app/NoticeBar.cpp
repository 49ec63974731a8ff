/*
 * Shows one notice at a time in a bar built afresh from its layout and placed on the stage's root.
 * A tap, the end of the timer and a newer notice all finish in hide, which stops the timer and
 * removes the bar.
 */
#include "NoticeBar.h"

#include "Services.h"
#include "display/Layouts.h"
#include "display/Stage.h"
#include "display/TextField.h"

using platform::InputKind;
using platform::Needed;
using platform::TextField;
using platform::TouchEvent;

namespace {

struct BarLayout : platform::LayoutNeeds {
    BarLayout()
        : LayoutNeeds{QStringLiteral("noticeBar"), true} {}
    Needed<TextField> summary{*this, "noticeBarSummary_txt"};
    Needed<TextField> body{*this, "noticeBarBody_txt"};
};
const BarLayout kBar;

constexpr int kShownMs = 10000;
// From the foot of the display to the foot of the bar.
constexpr double kMargin = 10;
const QString kOpenNotice = QStringLiteral("openNotice");

} // namespace

NoticeBar::NoticeBar(platform::Services& services, std::function<void(std::uint32_t)> open)
    : m_services(services)
    , m_open(std::move(open)) {}

// The timer's callback captures this object, so it must not fire after the object is gone.
NoticeBar::~NoticeBar() {
    if (m_timer)
        m_services.clock.cancel(*m_timer);
}

const platform::LayoutNeeds& NoticeBar::needs() {
    return kBar;
}

void NoticeBar::show(const platform::Notification& notice, double width, double height) {
    // Also cancels the earlier notice's timer, which would otherwise cut the new one short.
    hide();
    m_bar = m_services.layouts.create(kBar.layout, width);
    kBar.summary.in(*m_bar).setText(notice.summary);
    kBar.body.in(*m_bar).setText(notice.body);
    const std::uint32_t sessionID = notice.sessionID;
    m_bar->listen(InputKind::Tap, kOpenNotice, [this, sessionID](TouchEvent& tap) {
        tap.stopPropagation();
        hide();
        // Session 0 stands for no session: the tap then just closes the bar.
        if (sessionID != 0)
            m_open(sessionID);
    });
    // Above everything on the display, the street map included.
    m_services.stage.root().addChild(m_bar);
    place(height);
    m_timer = m_services.clock.startOneShot(kShownMs, [this] {
        // The timer has already fired, so its id is cleared first and hide does not cancel it.
        m_timer.reset();
        hide();
    });
}

void NoticeBar::place(double height) {
    // With a display 800 high and a bar of 60, y is 800 - 60 - 10 = 730.
    if (m_bar)
        m_bar->setY(height - m_bar->height() - kMargin);
}

void NoticeBar::hide() {
    if (m_timer) {
        m_services.clock.cancel(*m_timer);
        m_timer.reset();
    }
    if (!m_bar)
        return;
    m_services.stage.root().removeChild(m_bar);
}
