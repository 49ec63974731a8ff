#include "SpeakersScreen.h"

#include "RowBackground.h"
#include "Services.h"
#include "SpeakerPhotoTable.h"
#include "app/ConferenceApp.h"
#include "display/Layouts.h"
#include "display/Picture.h"
#include "display/TextField.h"

using platform::Element;
using platform::InputKind;
using platform::TouchEvent;

namespace {
const QString kList = QStringLiteral("speakerList_mc");
const QString kScrollHandlers = QStringLiteral("speakerList");
} // namespace

void SpeakersScreen::initSpeakers() {
    m_app.screenID = QStringLiteral("speakers");
    Element* list = m_app.element(kList);
    if (!list)
        return;
    m_app.scroller.attach(list, ScrollRow::Speakers, kScrollHandlers);
    const std::vector<SpeakerVO>& speakers = m_app.data.speakers;
    for (std::size_t i = 0; i < speakers.size(); ++i) {
        Element* row = m_app.services.layouts.create(QStringLiteral("speakerRowItem"));
        row->setName(QStringLiteral("speaker_") + QString::number(i));
        row->setAttribute(QStringLiteral("index"), static_cast<int>(i));
        row->setWidth(m_app.theAppWidth);
        if (auto* name = qobject_cast<platform::TextField*>(row->find(QStringLiteral("speakerName_txt")))) {
            name->setText(speakers[i].fullName());
            name->setBold(true);
            name->setWidth(name->width() + (m_app.theAppWidth - 480));
        }
        if (Element* background = row->find(QStringLiteral("speakerBGElement")))
            adaptRowBackground(*background, m_app.theAppWidth);
        if (Element* chevron = row->find(QStringLiteral("speakerChevron")))
            chevron->setX(chevron->x() + (m_app.theAppWidth - 480));
        if (auto* thumbnail = qobject_cast<platform::Picture*>(row->find(QStringLiteral("speakerThumbnail"))))
            thumbnail->setLook(getPhotoIndex(speakers[i].speaker_photo));
        row->listen(InputKind::Tap, "speakerSelect", [this](TouchEvent& t) { speakerSelect(t); });
        row->setPos(0, 75.0 * static_cast<double>(i));
        list->addChild(row);
    }
    m_app.scroller.setBounds(ScrollRow::Speakers,
                             {speakers.size(), 0, m_app.theAppWidth, m_app.theAppHeight});
    list->setY(m_app.savedScrollY);
    m_app.clearFocus();
}

void SpeakersScreen::speakerSelect(TouchEvent& tap) {
    if (m_app.scroll.listMoved)
        return;
    tap.stopPropagation();
    const int index = tap.currentTarget->attribute(QStringLiteral("index"));
    if (index < 0 || index >= static_cast<int>(m_app.data.speakers.size()))
        return;
    m_app.currentSpeaker = &m_app.data.speakers[static_cast<std::size_t>(index)];
    goSpeaker();
}

void SpeakersScreen::goSpeaker() {
    Element* list = m_app.element(kList);
    const double listY = list ? list->y() : m_app.savedScrollY;
    removeSpeakerLO();
    m_app.savedScrollY = listY;
    m_app.showScreen(QStringLiteral("speakerBio"));
}

void SpeakersScreen::exitSpeakerScreen() {
    removeSpeakerLO();
    m_app.savedScrollY = 0;
    m_app.showScreen(QStringLiteral("main"));
}

void SpeakersScreen::removeSpeakerLO() {
    Element* list = m_app.element(kList);
    if (!list)
        return;
    m_app.scroller.detach(list, kScrollHandlers);
    for (std::size_t i = 0; i < m_app.data.speakers.size(); ++i) {
        if (Element* row = list->child(QStringLiteral("speaker_") + QString::number(i))) {
            row->unlisten(InputKind::Tap, "speakerSelect");
            list->removeChild(row);
        }
    }
}
