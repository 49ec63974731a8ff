#include "SponsorsScreen.h"

#include "ScreenContext.h"

using platform::Element;

namespace {
// On the main menu the same name is the sponsors button; the two never exist at once.
const QString kPage = QStringLiteral("sponsors_mc");
const QString kScrollHandlers = QStringLiteral("sponsorPage");
} // namespace

const platform::LayoutNeeds SponsorsScreen::kNeeds{
    QStringLiteral("sponsors"), false, {{kPage, platform::ElementKind::Picture}}};

void SponsorsScreen::relayout(QSizeF) {
    m_context.scroller().setBounds(ScrollRow::Sponsors, {0, 0, m_context.width(), m_context.height()});
}

void SponsorsScreen::initSponsorPage() {
    // The layout has centred the page for the screen's width ("adapt": "center").
    Element& page = m_context.element(kPage);
    page.setCachedAsPicture(true);
    m_context.scroller().setBounds(ScrollRow::Sponsors, {0, 0, m_context.width(), m_context.height()});
    m_context.scroller().attach(&page, ScrollRow::Sponsors, kScrollHandlers);
    m_context.giveFocus(page);
    m_context.clearFocus();
}

void SponsorsScreen::exitSponsorsScreen() {
    m_context.scroller().detach(&m_context.element(kPage), kScrollHandlers);
    m_context.showScreen(QStringLiteral("main"));
}
