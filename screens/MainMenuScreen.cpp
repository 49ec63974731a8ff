/*
 * Runs the main menu from a table of six buttons, which drives attaching, resetting and removing
 * their handlers as well as the choice of the next screen. A touch goes down on a button and gives
 * it the pressed look; its end either reaches that button's release handler, which leaves the
 * menu, or the listener on the whole screen, which clears the pressed looks. The banner and the
 * notice are added on top of this when there is something to tell. The menu's own ways to another
 * screen call removeMainLO before showScreen, since the whole-screen listener doesn't go away with
 * the menu.
 */
#include "MainMenuScreen.h"

#include "ChangeRecords.h"
#include "ChangedSessions.h"
#include "ScreenContext.h"
#include "display/Picture.h"
#include "display/TextField.h"

#include <array>
#include <cmath>

using platform::InputKind;
using platform::Needed;
using platform::Picture;
using platform::TouchEvent;

namespace {

struct MainLayout : platform::LayoutNeeds {
    MainLayout()
        : LayoutNeeds{QStringLiteral("main")} {}
    Needed<Picture> schedule{*this, "schedule_mc"};
    Needed<Picture> speakers{*this, "speakers_mc"};
    Needed<Picture> map{*this, "map_mc"};
    Needed<Picture> about{*this, "about_mc"};
    Needed<Picture> sponsors{*this, "sponsors_mc"};
    Needed<Picture> mySchedule{*this, "mySchedule_mc"};
    Needed<platform::Element> notice{*this, "restoredNotice"};
    Needed<platform::TextField> noticeText{*this, "restoredNotice_txt"};
    Needed<Picture> noticeOk{*this, "restoredNoticeOk"};
    Needed<platform::Element> banner{*this, "changesBanner"};
    Needed<Picture> bannerDown{*this, "changesBannerDown"};
    Needed<platform::TextField> bannerText{*this, "changesBanner_txt"};
};
const MainLayout kLayout;

// Each button: its release handler, where it leaves the list screens' position, and its screen.
struct Button {
    // Refers to a member of kLayout, which lasts as long as the table.
    const Needed<Picture>& picture;
    QString releaseHandler;
    // NaN is unequal even to itself, so it has to be tested with std::isnan, as onRelease does.
    double savedScrollY; // NaN: left unchanged
    ScreenId target;
};
const std::array<Button, 6> kButtons{{
    {kLayout.schedule, QStringLiteral("onScheduleTouch"), 180, ScreenId::Schedule},
    {kLayout.speakers, QStringLiteral("onSpeakerTouch"), 110, ScreenId::Speakers},
    {kLayout.map, QStringLiteral("onMapTouch"), NAN, ScreenId::MapLoading},
    {kLayout.about, QStringLiteral("onInfoTouch"), NAN, ScreenId::About},
    {kLayout.sponsors, QStringLiteral("onSponsorsTouch"), NAN, ScreenId::Sponsors},
    {kLayout.mySchedule, QStringLiteral("onFavoritesTouch"), NAN, ScreenId::Favorites},
}};

const QString kOnButtonPress = QStringLiteral("onButtonPress");
const QString kOnClearPress = QStringLiteral("onClearPress");
const QString kCloseNotice = QStringLiteral("closeNotice");
const QString kOnBannerPress = QStringLiteral("onBannerPress");
const QString kOnBannerRelease = QStringLiteral("onBannerRelease");
// The buttons make room for the banner above them.
constexpr double kBannerRoom = 35;

} // namespace

const platform::LayoutNeeds& MainMenuScreen::needs() const {
    return kLayout;
}

void MainMenuScreen::initMainScreen() {
    // Taken before the whole-screen listener is attached, because onClearPress compares it with
    // the showing on the stage.
    m_showing = m_context.stage().showing();
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        Picture& button = m_context.element(kButtons[i].picture);
        button.listen(InputKind::TouchBegin, kOnButtonPress, [this](TouchEvent& t) { onButtonPress(t); });
        // The index is captured by value: i is gone when the touch ends, and onRelease uses it to
        // find the table's entry.
        button.listen(InputKind::TouchEnd, kButtons[i].releaseHandler,
                      [this, i](TouchEvent& t) { onRelease(i, t); });
    }
    m_context.listenAnywhere(InputKind::TouchEnd, kOnClearPress, [this](TouchEvent& t) { onClearPress(t); });
    m_context.attachKeyHandler();
    showChangesBanner();
    if (const QString notice = m_context.takeRestoreNotice(); !notice.isEmpty())
        showNotice(notice);
    m_context.clearFocus();
}

void MainMenuScreen::exit() {
    m_context.endApp();
}

void MainMenuScreen::showChangesBanner() {
    const int changed = ChangedSessions(m_context.programme()).starredSessions(m_context.changes().unseen());
    // Without changes the banner gets no listeners and the buttons keep their laid-out places.
    if (changed == 0)
        return;
    m_context.element(kLayout.bannerText).setText(QStringLiteral("%1 of your sessions changed").arg(changed));
    platform::Element& banner = m_context.element(kLayout.banner);
    banner.show();
    banner.listen(InputKind::TouchBegin, kOnBannerPress,
                  [this](TouchEvent&) { m_context.element(kLayout.bannerDown).show(); });
    banner.listen(InputKind::TouchEnd, kOnBannerRelease, [this](TouchEvent& t) { onBannerRelease(t); });
    for (const Button& b : kButtons) {
        Picture& button = m_context.element(b.picture);
        // The shift is added to the present position, so this may run only once on a laid-out
        // menu: a second call would put the buttons 70 pixels down instead of 35.
        button.setY(button.y() + kBannerRoom);
    }
}

void MainMenuScreen::onBannerRelease(TouchEvent& touch) {
    // Keeps this touch from going on to the whole-screen listener; removeMainLO clears the pressed
    // looks itself.
    touch.stopPropagation();
    removeMainLO();
    m_context.showScreen(ScreenId::Changes);
}

void MainMenuScreen::showNotice(const QString& text) {
    m_context.element(kLayout.noticeText).setText(text);
    m_context.element(kLayout.notice).show();
    Picture& ok = m_context.element(kLayout.noticeOk);
    // Shares the buttons' press handler, which works on whichever picture the touch is on.
    ok.listen(InputKind::TouchBegin, kOnButtonPress, [this](TouchEvent& t) { onButtonPress(t); });
    ok.listen(InputKind::TouchEnd, kCloseNotice, [this](TouchEvent& t) { closeNotice(t); });
}

void MainMenuScreen::closeNotice(TouchEvent& touch) {
    touch.stopPropagation();
    Picture& ok = m_context.element(kLayout.noticeOk);
    ok.unlisten(InputKind::TouchBegin, kOnButtonPress);
    ok.unlisten(InputKind::TouchEnd, kCloseNotice);
    // The touch stops here and never gets to onClearPress, so the pressed look has to be undone by
    // hand.
    ok.setLook(1);
    m_context.element(kLayout.notice).hide();
}

void MainMenuScreen::onButtonPress(TouchEvent& touch) {
    // Look 2 is the pressed one and look 1 the normal one, which clearBars sets. A target that is
    // not a Picture gives null and is left alone.
    if (auto* button = qobject_cast<Picture*>(touch.currentTarget))
        button->setLook(2);
}

void MainMenuScreen::onClearPress(TouchEvent&) {
    // The listener sits on the whole screen, which outlives the menu: a screen shown without the
    // menu's own way out (the app's code showing another screen directly) leaves it attached.
    if (!m_context.stage().isOnShow(m_showing))
        return;
    clearBars();
}

void MainMenuScreen::clearBars() {
    // Resets all the buttons without tracking which was pressed, so it also serves a finger that
    // went down on one and was lifted elsewhere.
    for (const Button& b : kButtons)
        m_context.element(b.picture).setLook(1);
    m_context.element(kLayout.noticeOk).setLook(1);
    m_context.element(kLayout.bannerDown).hide();
}

void MainMenuScreen::removeMainLO() {
    clearBars();
    for (const Button& b : kButtons) {
        Picture& button = m_context.element(b.picture);
        button.unlisten(InputKind::TouchBegin, kOnButtonPress);
        button.unlisten(InputKind::TouchEnd, b.releaseHandler);
    }
    // The OK and banner handlers are removed whether or not they were attached in this showing, so
    // nothing has to record that the notice or banner was shown. The names must match those used
    // for listening.
    Picture& ok = m_context.element(kLayout.noticeOk);
    ok.unlisten(InputKind::TouchBegin, kOnButtonPress);
    ok.unlisten(InputKind::TouchEnd, kCloseNotice);
    platform::Element& banner = m_context.element(kLayout.banner);
    banner.unlisten(InputKind::TouchBegin, kOnBannerPress);
    banner.unlisten(InputKind::TouchEnd, kOnBannerRelease);
    m_context.unlistenAnywhere(InputKind::TouchEnd, kOnClearPress);
}

void MainMenuScreen::onRelease(std::size_t button, TouchEvent& touch) {
    touch.stopPropagation();
    removeMainLO();
    const Button& b = kButtons[button];
    // Schedule leaves 180 and speakers 110 as the list position; the other four are NaN and skip
    // the call. It comes before showScreen so that the position is set when the next screen
    // starts.
    if (!std::isnan(b.savedScrollY))
        m_context.keepListPosition(b.savedScrollY);
    m_context.showScreen(b.target);
}
