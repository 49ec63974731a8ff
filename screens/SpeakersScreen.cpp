/*
 * Shows the speakers as a scrolling column of rows, which the row window makes through a callback.
 * A tap reads the index stored on its row and opens that speaker. Both ways out run the same
 * teardown first, but opening a speaker keeps the list's position while going to the main menu
 * resets it to 0.
 */
#include "SpeakersScreen.h"

#include "RowIndex.h"
#include "ScreenContext.h"
#include "SpeakerRows.h"

using platform::Element;
using platform::InputKind;
using platform::Needed;
using platform::TouchEvent;

namespace {

struct SpeakersLayout : platform::LayoutNeeds {
    SpeakersLayout()
        : LayoutNeeds{QStringLiteral("speakers")} {}
    Needed<Element> list{*this, "speakerList_mc"};
};
const SpeakersLayout kLayout;

const QString kScrollHandlers = QStringLiteral("speakerList");
constexpr double kRowPitch = 75;

} // namespace

SpeakersScreen::SpeakersScreen(ScreenContext& context)
    : m_context(context)
    , m_rows(kRowPitch) {}

const platform::LayoutNeeds& SpeakersScreen::needs() const {
    return kLayout;
}

std::vector<const platform::LayoutNeeds*> SpeakersScreen::symbols() const {
    return {&speakerRowNeeds()};
}

void SpeakersScreen::initSpeakers() {
    Element& list = m_context.element(kLayout.list);
    m_context.scroll(list, ScrollRow::Speakers, kScrollHandlers);
    // Coming back from a speaker's page finds the list where it was left.
    list.setY(m_context.shared().savedScrollY);
    displaySpeakers();
    m_context.clearFocus();
}

void SpeakersScreen::displaySpeakers() {
    Element& list = m_context.element(kLayout.list);
    const std::vector<SpeakerVO>& speakers = m_context.programme().speakers;
    // The callback holds the speaker list by reference, so the list must stay in place for as long
    // as rows can be made from it. Row 4, for example, is placed at y 300.
    m_rows.fill(list, speakers.size(), m_context.height(), [this, &speakers](std::size_t i) {
        Element* row = buildSpeakerRow(m_context, speakers[i], i);
        row->setName(QStringLiteral("speaker_") + QString::number(i));
        row->listen(InputKind::Tap, QStringLiteral("speakerSelect"),
                    [this](TouchEvent& t) { speakerSelect(t); });
        row->setPos(0, kRowPitch * static_cast<double>(i));
        return row;
    });
    m_context.setScrollBounds(ScrollRow::Speakers,
                              {speakers.size(), 0, m_context.width(), m_context.height()});
}

void SpeakersScreen::relayout(QSizeF) {
    Element& list = m_context.element(kLayout.list);
    // The position is read before the rows are rebuilt for the new screen size and put back last,
    // so the list does not jump.
    const double scrolled = list.y();
    m_rows.clear();
    displaySpeakers();
    list.setY(scrolled);
}

void SpeakersScreen::speakerSelect(TouchEvent& tap) {
    if (m_context.listMoved())
        return;
    tap.stopPropagation();
    if (const std::optional<std::size_t> index =
            rowIndex(*tap.currentTarget, m_context.programme().speakers.size()))
        goSpeaker(*index);
}

void SpeakersScreen::goSpeaker(std::size_t index) {
    // Read before the teardown, while the list still stands where the user left it.
    const double listY = m_context.element(kLayout.list).y();
    removeSpeakerLO();
    m_context.keepListPosition(listY);
    m_context.openSpeaker(index, ScreenId::Speakers);
}

void SpeakersScreen::exitSpeakerScreen() {
    removeSpeakerLO();
    m_context.keepListPosition(0);
    m_context.showScreen(ScreenId::Main);
}

void SpeakersScreen::removeSpeakerLO() {
    m_context.stopScrolling(m_context.element(kLayout.list), kScrollHandlers);
    m_rows.clear();
}
