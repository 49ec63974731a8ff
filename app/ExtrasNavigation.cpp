// The extras sheet over the screen on show, and the ways into the screens it opens and back.

#include "ConferenceApp.h"
#include "Services.h"
#include "display/Picture.h"
#include "display/Stage.h"

#include <algorithm>

bool ConferenceApp::offersExtras() const {
    return m_onShow && *m_onShow != ScreenId::Startup && *m_onShow != ScreenId::MapLoading;
}

void ConferenceApp::showExtrasButton() {
    if (!m_extrasButton)
        return;
    m_extrasButton->setLook(1);
    m_extrasButton->setShown(offersExtras());
}

void ConferenceApp::toggleExtras() {
    if (m_extras.isOpen())
        m_extras.close();
    else
        m_extras.open(m_services.stage.root(), m_theAppHeight);
}

// The entry is recorded before showScreen, because it holds the place, scroll position and return
// details of the screen being left. With Main to A and A to B recorded, opening A again from B
// drops the second entry, so going back from A leads to Main and not round through B.
void ConferenceApp::openExtra(ScreenId screen) {
    m_extras.close();
    if (!m_onShow || *m_onShow == screen)
        return;
    // A way back that already passes through the screen keeps its start and loses what came
    // after it.
    const auto passing = std::find_if(m_extraReturns.begin(), m_extraReturns.end(),
                                      [screen](const ExtraReturn& r) { return r.opened == screen; });
    if (passing != m_extraReturns.end()) {
        m_extraReturns.erase(std::next(passing), m_extraReturns.end());
    } else {
        const platform::Element* content = m_scroller.content();
        m_extraReturns.push_back({*m_onShow, screen, unit(*m_onShow).place(),
                                  content ? std::optional<double>(content->y()) : std::nullopt,
                                  m_shared.currentDay, m_shared.savedScrollY, m_currentSession,
                                  m_currentSpeaker, m_sessionDetailsReturn, m_speakerBioReturn});
    }
    showScreen(screen);
}

void ConferenceApp::returnFromExtra() {
    // Searched from the newest entry backwards; without an entry that opened the screen on show,
    // Main is the way out.
    const auto way = std::find_if(m_extraReturns.rbegin(), m_extraReturns.rend(),
                                  [this](const ExtraReturn& r) { return m_onShow && r.opened == *m_onShow; });
    if (way == m_extraReturns.rend()) {
        showScreen(ScreenId::Main);
        return;
    }
    // A copy, since the erase below destroys the entry that `way` points to.
    const ExtraReturn back = *way;
    // base() of a reverse iterator lies one past its element, hence std::prev: with three entries
    // and the match at index 1, entries 1 and 2 go.
    m_extraReturns.erase(std::prev(way.base()), m_extraReturns.end());
    // The shared values go back before showScreen, so that the screen's entry finds them; place
    // and scroll position follow, since they apply to the content then on show.
    m_shared.currentDay = back.currentDay;
    m_shared.savedScrollY = back.savedScrollY;
    m_currentSession = back.currentSession;
    m_currentSpeaker = back.currentSpeaker;
    m_sessionDetailsReturn = back.sessionDetailsReturn;
    m_speakerBioReturn = back.speakerBioReturn;
    showScreen(back.from);
    unit(back.from).returnTo(back.place);
    if (back.scrolledTo)
        m_scroller.placeContent(*back.scrolledTo);
}
