#include "SpeakerDetailsScreen.h"

#include "SpeakerPhotoTable.h"
#include "app/ConferenceApp.h"
#include "display/Picture.h"
#include "display/TextField.h"

#include <algorithm>

using platform::Element;
using platform::TextField;

namespace {
const QString kPanel = QStringLiteral("speakerDetails_mc");
const QString kScrollHandlers = QStringLiteral("speakerDetails");
} // namespace

QString SpeakerDetailsScreen::shownBiography(const QString& bio) {
    QString shown = bio;
    shown.replace(QStringLiteral("&rsquo;"), QStringLiteral("'"), Qt::CaseInsensitive);
    shown.replace(QStringLiteral("</p><p>"), QStringLiteral("<br><br>"), Qt::CaseInsensitive);
    return shown;
}

void SpeakerDetailsScreen::initSpeakerDetails() {
    m_app.screenID = QStringLiteral("speakerDetails");
    const SpeakerVO& s = *m_app.currentSpeaker;
    auto text = [this](const char* name) {
        return qobject_cast<TextField*>(m_app.element(QLatin1String(name)));
    };

    if (s.speaker_photo == QLatin1String("-")) {
        if (Element* photo = m_app.element(QStringLiteral("speakerPhoto_mc")))
            photo->hide();
        for (const char* name : {"speakerFirstName_txt", "speakerLastName_txt"}) {
            if (TextField* t = text(name))
                t->setX(5);
        }
        if (Element* rule = m_app.element(QStringLiteral("bioRule")))
            rule->setY(130);
        if (TextField* bio = text("speakerBio_txt"))
            bio->setY(135);
    } else if (auto* photo =
                   qobject_cast<platform::Picture*>(m_app.element(QStringLiteral("speakerPhoto_mc")))) {
        photo->setLook(getPhotoIndex(s.speaker_photo));
    }
    if (TextField* first = text("speakerFirstName_txt")) {
        first->setText(s.speaker_firstname);
        first->setBold(true);
    }
    if (TextField* last = text("speakerLastName_txt")) {
        last->setText(s.speaker_lastname);
        last->setBold(true);
    }
    const double grow = m_app.theAppWidth - 480;
    const QString biography = QString::fromUtf8(s.speaker_bio);
    TextField* bio = text("speakerBio_txt");
    if (bio) {
        bio->setWidth(bio->width() + grow);
        bio->setHtml(shownBiography(biography));
    }
    if (Element* rule = m_app.element(QStringLiteral("bioRule")))
        rule->setWidth(rule->width() + grow);
    if (Element* panel = m_app.element(QStringLiteral("speakerPanel"))) {
        panel->setWidth(m_app.theAppWidth);
        const double bottom = bio ? bio->y() + bio->height() : 0;
        panel->setHeight(std::max(bottom + 100, m_app.theAppHeight));
    }
    m_app.scroller.setBounds(ScrollRow::SpeakerBio, {0, static_cast<std::size_t>(biography.size()),
                                                     m_app.theAppWidth, m_app.theAppHeight});
    if (Element* panel = m_app.element(kPanel)) {
        panel->setCachedAsPicture(true);
        m_app.scroller.attach(panel, ScrollRow::SpeakerBio, kScrollHandlers);
    }
    m_app.clearFocus();
}

void SpeakerDetailsScreen::exitSpeakerDetails() {
    if (Element* panel = m_app.element(kPanel))
        m_app.scroller.detach(panel, kScrollHandlers);
    m_app.showScreen(QStringLiteral("speakers"));
}
