#include "SpeakerDetailsScreen.h"

#include "ScreenContext.h"
#include "SpeakerPhotoTable.h"
#include "display/Picture.h"
#include "display/TextField.h"

#include <algorithm>

using platform::Element;
using platform::ElementKind;
using platform::TextField;

namespace {
const QString kPanel = QStringLiteral("speakerDetails_mc");
const QString kScrollHandlers = QStringLiteral("speakerDetails");
} // namespace

const platform::LayoutNeeds SpeakerDetailsScreen::kNeeds{QStringLiteral("speakerBio"),
                                                         false,
                                                         {{kPanel, ElementKind::Group},
                                                          {"speakerPanel", ElementKind::Picture},
                                                          {"speakerPhoto_mc", ElementKind::Picture},
                                                          {"speakerFirstName_txt", ElementKind::Text},
                                                          {"speakerLastName_txt", ElementKind::Text},
                                                          {"bioRule", ElementKind::Picture},
                                                          {"speakerBio_txt", ElementKind::Text}}};

QString SpeakerDetailsScreen::shownBiography(const QString& bio) {
    QString shown = bio;
    shown.replace(QStringLiteral("&rsquo;"), QStringLiteral("'"), Qt::CaseInsensitive);
    shown.replace(QStringLiteral("</p><p>"), QStringLiteral("<br><br>"), Qt::CaseInsensitive);
    return shown;
}

void SpeakerDetailsScreen::fitPanel() {
    const TextField& bio = m_context.text(QStringLiteral("speakerBio_txt"));
    m_context.element(QStringLiteral("speakerPanel"))
        .setHeight(std::max(bio.y() + bio.height() + 100, m_context.height()));
    const auto length =
        static_cast<std::size_t>(QString::fromUtf8(m_context.shared().currentSpeaker->speaker_bio).size());
    m_context.scroller().setBounds(ScrollRow::SpeakerBio, {0, length, m_context.width(), m_context.height()});
}

void SpeakerDetailsScreen::relayout(QSizeF) {
    fitPanel();
}

void SpeakerDetailsScreen::initSpeakerDetails() {
    const SpeakerVO& s = *m_context.shared().currentSpeaker;
    TextField& first = m_context.text(QStringLiteral("speakerFirstName_txt"));
    TextField& last = m_context.text(QStringLiteral("speakerLastName_txt"));
    TextField& bio = m_context.text(QStringLiteral("speakerBio_txt"));

    if (s.speaker_photo == QLatin1String("-")) {
        m_context.element(QStringLiteral("speakerPhoto_mc")).hide();
        first.setX(5);
        last.setX(5);
        m_context.element(QStringLiteral("bioRule")).setY(130);
        bio.setY(135);
    } else {
        m_context.picture(QStringLiteral("speakerPhoto_mc")).setLook(getPhotoIndex(s.speaker_photo));
    }
    first.setText(s.speaker_firstname);
    first.setBold(true);
    last.setText(s.speaker_lastname);
    last.setBold(true);
    bio.setHtml(shownBiography(QString::fromUtf8(s.speaker_bio)));
    fitPanel();
    Element& panel = m_context.element(kPanel);
    panel.setCachedAsPicture(true);
    m_context.scroller().attach(&panel, ScrollRow::SpeakerBio, kScrollHandlers);
    m_context.clearFocus();
}

void SpeakerDetailsScreen::exitSpeakerDetails() {
    m_context.scroller().detach(&m_context.element(kPanel), kScrollHandlers);
    m_context.showScreen(QStringLiteral("speakers"));
}
