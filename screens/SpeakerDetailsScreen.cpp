/*
 * Fills a page from the current speaker's record and makes it scroll. Entering writes the texts,
 * then sizes the panel from the biography's height, and only then starts the scrolling. A change
 * of screen size repeats just the sizing. Leaving stops the scrolling under the same handler name
 * and lets the context choose where to go.
 */
#include "SpeakerDetailsScreen.h"

#include "ScreenContext.h"
#include "SpeakerPhotoTable.h"
#include "display/Picture.h"
#include "display/TextField.h"

#include <algorithm>

using platform::Element;
using platform::Needed;
using platform::Picture;
using platform::TextField;

namespace {

struct SpeakerBioLayout : platform::LayoutNeeds {
    SpeakerBioLayout()
        : LayoutNeeds{QStringLiteral("speakerBio")} {}
    Needed<Element> panel{*this, "speakerDetails_mc"};
    Needed<Picture> ground{*this, "speakerPanel"};
    Needed<Picture> photo{*this, "speakerPhoto_mc"};
    Needed<TextField> firstName{*this, "speakerFirstName_txt"};
    Needed<TextField> lastName{*this, "speakerLastName_txt"};
    Needed<Picture> rule{*this, "bioRule"};
    Needed<TextField> bio{*this, "speakerBio_txt"};
};
const SpeakerBioLayout kLayout;

const QString kScrollHandlers = QStringLiteral("speakerDetails");

} // namespace

const platform::LayoutNeeds& SpeakerDetailsScreen::needs() const {
    return kLayout;
}

// Works on a copy and ignores case. A paragraph end and the next start are replaced only where
// they touch; with a space or line break between them they stay as they are.
QString SpeakerDetailsScreen::shownBiography(const QString& bio) {
    QString shown = bio;
    shown.replace(QStringLiteral("&rsquo;"), QStringLiteral("'"), Qt::CaseInsensitive);
    shown.replace(QStringLiteral("</p><p>"), QStringLiteral("<br><br>"), Qt::CaseInsensitive);
    return shown;
}

void SpeakerDetailsScreen::fitPanel() {
    const TextField& bio = m_context.element(kLayout.bio);
    // The ground is never shorter than the screen. With a screen height of 800, a biography at 135
    // that is 300 high gives 535, so 800 is used; one 900 high gives 1135.
    m_context.element(kLayout.ground).setHeight(std::max(bio.y() + bio.height() + 100, m_context.height()));
    // The text is decoded before it is counted, because one accented letter takes several bytes in
    // UTF-8 and would count more than once.
    const auto length =
        static_cast<std::size_t>(QString::fromUtf8(m_context.currentSpeaker().speaker_bio).size());
    m_context.setScrollBounds(ScrollRow::SpeakerBio, {0, length, m_context.width(), m_context.height()});
}

void SpeakerDetailsScreen::relayout(QSizeF) {
    fitPanel();
}

void SpeakerDetailsScreen::initSpeakerDetails() {
    const SpeakerVO& s = m_context.currentSpeaker();
    TextField& first = m_context.element(kLayout.firstName);
    TextField& last = m_context.element(kLayout.lastName);
    TextField& bio = m_context.element(kLayout.bio);

    // A lone hyphen stands for no photo: the names then move to the left edge, and the rule and
    // the biography take fixed places to suit.
    if (s.speaker_photo == QLatin1String("-")) {
        m_context.element(kLayout.photo).hide();
        first.setX(5);
        last.setX(5);
        m_context.element(kLayout.rule).setY(130);
        bio.setY(135);
    } else {
        m_context.element(kLayout.photo).setLook(getPhotoIndex(s.speaker_photo));
    }
    first.setText(s.speaker_firstname);
    first.setBold(true);
    last.setText(s.speaker_lastname);
    last.setBold(true);
    bio.setHtml(shownBiography(QString::fromUtf8(s.speaker_bio)));
    // Must come after the biography is set, since the panel is sized from the height of that text.
    fitPanel();
    Element& panel = m_context.element(kLayout.panel);
    panel.setCachedAsPicture(true);
    m_context.scroll(panel, ScrollRow::SpeakerBio, kScrollHandlers);
    m_context.clearFocus();
}

void SpeakerDetailsScreen::exitSpeakerDetails() {
    m_context.stopScrolling(m_context.element(kLayout.panel), kScrollHandlers);
    m_context.leaveSpeaker();
}
