/*
 * Runs the main menu from one table of six buttons, which supplies the layout's needs, the touch
 * listeners and the screen each button opens. Every showing attaches the listeners, and a release
 * on a button takes them all off again before the next screen is shown. Button and OK handlers
 * stop the touch, so the listener on the root sees just the releases that end elsewhere and clears
 * the pressed looks. The restore notice adds its own pair of listeners to the OK picture, which go
 * when it is closed or the menu is left.
 */
#include "MainMenuScreen.h"

#include "ScreenContext.h"
#include "Services.h"
#include "display/Picture.h"
#include "display/Stage.h"
#include "display/TextField.h"

#include <cmath>

using platform::InputKind;
using platform::TouchEvent;

// NAN marks a button that leaves the shared scroll position alone; onRelease must test it with
// isnan, because NaN compares unequal even to itself.
const MainMenuScreen::Button MainMenuScreen::kButtons[6] = {
    {"schedule_mc", "onScheduleTouch", 180, "schedule"},
    {"speakers_mc", "onSpeakerTouch", 110, "speakers"},
    {"map_mc", "onMapTouch", NAN, "map"},
    {"about_mc", "onInfoTouch", NAN, "about"},
    {"sponsors_mc", "onSponsorsTouch", NAN, "sponsors"},
    {"mySchedule_mc", "onFavoritesTouch", NAN, "favorites"},
};

namespace {

const QString kNotice = QStringLiteral("restoredNotice");
const QString kNoticeText = QStringLiteral("restoredNotice_txt");
const QString kNoticeOk = QStringLiteral("restoredNoticeOk");

} // namespace

const platform::LayoutNeeds& MainMenuScreen::needs() const {
    // Built once, so each call returns the same object; onClearPress relies on that when it
    // compares addresses to tell whether the menu is on show.
    static const platform::LayoutNeeds needs = [] {
        platform::LayoutNeeds n{QStringLiteral("main"), false, {}};
        for (const Button& b : kButtons)
            n.elements.push_back({QLatin1String(b.name), platform::ElementKind::Picture});
        // Literal names: the menu declares its needs while the program starts.
        n.elements.push_back({QStringLiteral("restoredNotice"), platform::ElementKind::Group});
        n.elements.push_back({QStringLiteral("restoredNotice_txt"), platform::ElementKind::Text});
        n.elements.push_back({QStringLiteral("restoredNoticeOk"), platform::ElementKind::Picture});
        return n;
    }();
    return needs;
}

void MainMenuScreen::initMainScreen() {
    for (const Button& b : kButtons) {
        platform::Element& button = m_context.element(QLatin1String(b.name));
        button.listen(InputKind::TouchBegin, "onButtonPress", [this](TouchEvent& t) { onButtonPress(t); });
        // Capturing `b` by reference is sound because it refers into the static table, not to a
        // loop copy. The handler name is the key by which removeMainLO takes the listener off, so
        // both must use the same one.
        button.listen(InputKind::TouchEnd, b.releaseHandler, [this, &b](TouchEvent& t) { onRelease(b, t); });
    }
    m_context.services().stage.root().listen(InputKind::TouchEnd, "onClearPress",
                                             [this](TouchEvent& t) { onClearPress(t); });
    m_attachKeyHandler();
    if (const QString notice = m_takeNotice(); !notice.isEmpty())
        showNotice(notice);
    m_context.clearFocus();
}

void MainMenuScreen::showNotice(const QString& text) {
    m_context.text(kNoticeText).setText(text);
    m_context.element(kNotice).show();
    platform::Element& ok = m_context.element(kNoticeOk);
    ok.listen(InputKind::TouchBegin, "onButtonPress", [this](TouchEvent& t) { onButtonPress(t); });
    ok.listen(InputKind::TouchEnd, "closeNotice", [this](TouchEvent& t) { closeNotice(t); });
}

void MainMenuScreen::closeNotice(TouchEvent& touch) {
    // Keeps the release from reaching onClearPress on the root; the OK's look is therefore reset
    // here.
    touch.stopPropagation();
    platform::Element& ok = m_context.element(kNoticeOk);
    ok.unlisten(InputKind::TouchBegin, "onButtonPress");
    ok.unlisten(InputKind::TouchEnd, "closeNotice");
    m_context.picture(kNoticeOk).setLook(1);
    m_context.element(kNotice).hide();
}

void MainMenuScreen::onButtonPress(TouchEvent& touch) {
    if (auto* button = qobject_cast<platform::Picture*>(touch.currentTarget))
        button->setLook(2);
}

// A finger that presses a button and lifts beside it ends here: the button returns to look 1 and
// nothing opens.
void MainMenuScreen::onClearPress(TouchEvent&) {
    // The listener sits on the root, which outlives the menu: a screen shown without the menu's
    // own way out (the app's code showing another screen directly) leaves it attached there.
    if (&m_context.screenNeeds() != &needs())
        return;
    clearBars();
}

void MainMenuScreen::clearBars() {
    for (const Button& b : kButtons)
        m_context.picture(QLatin1String(b.name)).setLook(1);
    m_context.picture(kNoticeOk).setLook(1);
}

void MainMenuScreen::removeMainLO() {
    clearBars();
    for (const Button& b : kButtons) {
        platform::Element& button = m_context.element(QLatin1String(b.name));
        button.unlisten(InputKind::TouchBegin, "onButtonPress");
        button.unlisten(InputKind::TouchEnd, b.releaseHandler);
    }
    // The menu can be left with the notice still open, so the OK's listeners are taken off here as
    // well.
    platform::Element& ok = m_context.element(kNoticeOk);
    ok.unlisten(InputKind::TouchBegin, "onButtonPress");
    ok.unlisten(InputKind::TouchEnd, "closeNotice");
    m_context.services().stage.root().unlisten(InputKind::TouchEnd, "onClearPress");
}

// This runs inside a listener that removeMainLO takes off, yet `button` stays valid because it
// lives in the static table. The scroll position is set before the screen is shown, so that the
// screen can find it: the schedule button stores 180, the map button leaves the old value.
void MainMenuScreen::onRelease(const Button& button, TouchEvent& touch) {
    touch.stopPropagation();
    removeMainLO();
    if (!std::isnan(button.savedScrollY))
        m_context.shared().savedScrollY = button.savedScrollY;
    m_context.showScreen(QString::fromLatin1(button.target));
}
