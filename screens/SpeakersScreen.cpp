#include "SpeakersScreen.h"

#include "ScreenContext.h"
#include "Services.h"
#include "SpeakerPhotoTable.h"
#include "display/Layouts.h"
#include "display/Picture.h"
#include "display/TextField.h"

using platform::Element;
using platform::ElementKind;
using platform::InputKind;
using platform::TouchEvent;

namespace {
const QString kList = QStringLiteral("speakerList_mc");
const QString kScrollHandlers = QStringLiteral("speakerList");
} // namespace

const platform::LayoutNeeds SpeakersScreen::kNeeds{
    QStringLiteral("speakers"), false, {{kList, ElementKind::Group}}};
const platform::LayoutNeeds SpeakersScreen::kRowNeeds{
    QStringLiteral("speakerRowItem"),
    true,
    {{"speakerName_txt", ElementKind::Text}, {"speakerThumbnail", ElementKind::Picture}}};

void SpeakersScreen::initSpeakers() {
    Element& list = m_context.element(kList);
    m_context.scroller().attach(&list, ScrollRow::Speakers, kScrollHandlers);
    list.setY(m_context.shared().savedScrollY);
    displaySpeakers();
    m_context.clearFocus();
}

void SpeakersScreen::displaySpeakers() {
    Element& list = m_context.element(kList);
    const std::vector<SpeakerVO>& speakers = m_context.data().speakers;
    m_rows.fill(list, speakers.size(), m_context.height(), [this, &speakers](std::size_t i) {
        Element* row = m_context.services().layouts.create(kRowNeeds.layout, m_context.width());
        row->setName(QStringLiteral("speaker_") + QString::number(i));
        row->setAttribute(QStringLiteral("index"), static_cast<int>(i));
        auto& name =
            platform::required<platform::TextField>(*row, kRowNeeds, QStringLiteral("speakerName_txt"));
        name.setText(speakers[i].fullName());
        name.setBold(true);
        platform::required<platform::Picture>(*row, kRowNeeds, QStringLiteral("speakerThumbnail"))
            .setLook(getPhotoIndex(speakers[i].speaker_photo));
        row->listen(InputKind::Tap, "speakerSelect", [this](TouchEvent& t) { speakerSelect(t); });
        row->setPos(0, 75.0 * static_cast<double>(i));
        return row;
    });
    m_context.scroller().setBounds(ScrollRow::Speakers,
                                   {speakers.size(), 0, m_context.width(), m_context.height()});
}

void SpeakersScreen::relayout(QSizeF) {
    Element& list = m_context.element(kList);
    const double scrolled = list.y();
    m_rows.clear();
    displaySpeakers();
    list.setY(scrolled);
}

void SpeakersScreen::speakerSelect(TouchEvent& tap) {
    if (m_context.scroll().listMoved)
        return;
    tap.stopPropagation();
    std::vector<SpeakerVO>& speakers = m_context.data().speakers;
    const int index = tap.currentTarget->attribute(QStringLiteral("index"));
    if (index < 0 || index >= static_cast<int>(speakers.size()))
        return;
    m_context.shared().currentSpeaker = &speakers[static_cast<std::size_t>(index)];
    goSpeaker();
}

void SpeakersScreen::goSpeaker() {
    const double listY = m_context.element(kList).y();
    removeSpeakerLO();
    m_context.shared().savedScrollY = listY;
    m_context.showScreen(QStringLiteral("speakerBio"));
}

void SpeakersScreen::exitSpeakerScreen() {
    removeSpeakerLO();
    m_context.shared().savedScrollY = 0;
    m_context.showScreen(QStringLiteral("main"));
}

void SpeakersScreen::removeSpeakerLO() {
    m_context.scroller().detach(&m_context.element(kList), kScrollHandlers);
    m_rows.clear();
}
