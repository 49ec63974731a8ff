#include "SponsorsScreen.h"

#include "ScreenContext.h"
#include "display/Picture.h"

namespace {

struct SponsorsLayout : platform::LayoutNeeds {
    SponsorsLayout()
        : LayoutNeeds{QStringLiteral("sponsors")} {}
    // On the main menu the same name is the sponsors button; the two never exist at once.
    platform::Needed<platform::Picture> page{*this, "sponsors_mc"};
};
const SponsorsLayout kLayout;

const QString kScrollHandlers = QStringLiteral("sponsorPage");

} // namespace

const platform::LayoutNeeds& SponsorsScreen::needs() const {
    return kLayout;
}

void SponsorsScreen::relayout(QSizeF) {
    m_context.setScrollBounds(ScrollRow::Sponsors, {0, 0, m_context.width(), m_context.height()});
}

void SponsorsScreen::initSponsorPage() {
    // The layout has centred the page for the screen's width ("adapt": "center").
    platform::Picture& page = m_context.element(kLayout.page);
    page.setCachedAsPicture(true);
    m_context.setScrollBounds(ScrollRow::Sponsors, {0, 0, m_context.width(), m_context.height()});
    m_context.scroll(page, ScrollRow::Sponsors, kScrollHandlers);
    m_context.giveFocus(page);
    m_context.clearFocus();
}

void SponsorsScreen::exitSponsorsScreen() {
    m_context.stopScrolling(m_context.element(kLayout.page), kScrollHandlers);
    m_context.showScreen(ScreenId::Main);
}
