#include "SessionDetailsScreen.h"

#include "ConferenceDayTable.h"
#include "NumberText.h"
#include "Services.h"
#include "TrackStyle.h"
#include "app/ConferenceApp.h"
#include "display/Picture.h"
#include "display/TextField.h"
#include "time/Tweens.h"

#include <algorithm>
#include <cmath>

using platform::Element;
using platform::InputKind;
using platform::Picture;
using platform::TextField;
using platform::TouchEvent;

namespace {

const QString kContent = QStringLiteral("sessionDetails_mc");
const QString kScrollHandlers = QStringLiteral("sessionDetails");
constexpr int kNameFields = 6;
constexpr double kBlockTop = 165;

QString nameField(int i) {
    return QStringLiteral("sessionSpeaker%1_txt").arg(i);
}

} // namespace

void SessionDetailsScreen::initSessionDetails() {
    m_app.screenID = QStringLiteral("sessionDetails");
    const SessionVO& s = *m_app.currentSession;
    auto text = [this](const QString& name) { return qobject_cast<TextField*>(m_app.element(name)); };

    if (TextField* title = text(QStringLiteral("sessionTitle_txt"))) {
        title->setText(s.title);
        title->setBold(true);
        if (s.title.size() > 60)
            title->setSize(24);
    }
    if (auto* badge = qobject_cast<Picture*>(m_app.element(QStringLiteral("sessionType_mc"))))
        badge->setLook(trackStyle(s.sessionType).badge);
    if (TextField* time = text(QStringLiteral("sessionTime_txt")))
        time->setText(shortDayLabel(s.day) + QStringLiteral(" from ") + s.time);
    if (TextField* track = text(QStringLiteral("sessionType_txt")))
        track->setText(s.sessionType);
    if (TextField* room = text(QStringLiteral("sessionRoom_txt")))
        room->setText(s.room);

    double descriptionTop = kBlockTop;
    fillSpeakers(descriptionTop);
    const QString details = QString::fromUtf8(s.details);
    TextField* description = text(QStringLiteral("sessionDetails_txt"));
    if (description) {
        description->setY(descriptionTop);
        description->setHtml(details);
    }
    if (auto* star = qobject_cast<Picture*>(m_app.element(QStringLiteral("favoriteStatus_mc"))))
        star->setLook(s.favorite ? 2 : 1);

    const double grow = m_app.theAppWidth - 480;
    for (const char* name : {"sessionTitle_txt", "sessionDetails_txt", "whiteRuleTop", "whiteRuleBottom"}) {
        if (Element* e = m_app.element(QLatin1String(name)))
            e->setWidth(e->width() + grow);
    }
    // The star and the room keep to the right edge of the widened panel.
    for (const char* name : {"favoriteStatus_mc", "sessionRoom_txt"}) {
        if (Element* e = m_app.element(QLatin1String(name)))
            e->setX(e->x() + grow);
    }
    if (Element* dialog = m_app.element(QStringLiteral("attendeeInputDialog_mc")))
        dialog->setX(grow / 2);
    if (Element* panel = m_app.element(QStringLiteral("detailsPanel"))) {
        panel->setWidth(m_app.theAppWidth);
        const double bottom = description ? description->y() + description->height() : descriptionTop;
        panel->setHeight(std::max(bottom + 100, m_app.theAppHeight));
    }

    Element* content = m_app.element(kContent);
    m_app.scroller.setBounds(ScrollRow::Details, {0, static_cast<std::size_t>(details.size()),
                                                  m_app.theAppWidth, m_app.theAppHeight});
    if (content)
        m_app.scroller.attach(content, ScrollRow::Details, kScrollHandlers);
    if (Element* star = m_app.element(QStringLiteral("favoriteStatus_mc")))
        star->listen(InputKind::Tap, "toggleFavorite", [this](TouchEvent& t) { toggleFavorite(t); });
    // The survey itself comes with session feedback; until then the button answers nothing.
    m_app.debugText.clear();
    m_app.clearFocus();
}

void SessionDetailsScreen::fillSpeakers(double& descriptionTop) {
    const SessionVO& s = *m_app.currentSession;
    const int count = static_cast<int>(std::min<std::uint32_t>(s.speakerCount, kNameFields));
    // The block's layout for `count` names: that many fields between the two rules.
    for (int i = 1; i <= kNameFields; ++i) {
        if (Element* field = m_app.element(nameField(i)))
            field->setShown(i <= count);
    }
    for (const char* rule : {"whiteRuleTop", "whiteRuleBottom"}) {
        if (Element* e = m_app.element(QLatin1String(rule)))
            e->setShown(count > 0);
    }
    if (Element* bottom = m_app.element(QStringLiteral("whiteRuleBottom")))
        bottom->setY(25 + 30.0 * count);
    if (s.speakerCount == 0)
        return;
    descriptionTop = kBlockTop + 50 + 30.0 * s.speakerCount;
    int filled = 0;
    for (const QString& piece : s.speakerID.split(QLatin1Char(','))) {
        if (filled == kNameFields)
            break;
        // Blanks around the digits do not matter; a piece that is no number matches nobody.
        const double id = piece.trimmed().isEmpty() ? NAN : numberFromText(piece);
        const auto it = std::find_if(m_app.data.speakers.begin(), m_app.data.speakers.end(),
                                     [id](const SpeakerVO& sp) { return sp.speaker_id == id; });
        if (it == m_app.data.speakers.end())
            continue;
        ++filled;
        if (auto* field = qobject_cast<TextField*>(m_app.element(nameField(filled))))
            field->setText(it->fullName());
    }
}

void SessionDetailsScreen::toggleFavorite(TouchEvent&) {
    SessionVO& s = *m_app.currentSession;
    s.favorite = !s.favorite;
    if (auto* star = qobject_cast<Picture*>(m_app.element(QStringLiteral("favoriteStatus_mc"))))
        star->setLook(s.favorite ? 2 : 1);
    appendTrace(QStringLiteral("fav") + (s.favorite ? QLatin1Char('1') : QLatin1Char('0')));
    m_app.database.updateFavorite(
        s, [this] { appendTrace(QStringLiteral("saved")); },
        [this](const platform::SqlError& e) {
            appendTrace(QStringLiteral("event.error.message:") + e.message + QLatin1Char('\n') +
                        QStringLiteral("event.error.details:") + e.details);
        });
}

void SessionDetailsScreen::appendTrace(const QString& text) {
    m_app.debugText += text;
    if (auto* trace = qobject_cast<TextField*>(m_app.element(QStringLiteral("debug_txt"))))
        trace->setText(m_app.debugText);
}

void SessionDetailsScreen::removeSessionDetailsLO() {
    if (Element* content = m_app.element(kContent))
        m_app.scroller.detach(content, kScrollHandlers);
    if (Element* star = m_app.element(QStringLiteral("favoriteStatus_mc")))
        star->unlisten(InputKind::Tap, "toggleFavorite");
    if (Element* survey = m_app.element(QStringLiteral("survey_mc")))
        survey->unlisten(InputKind::Tap, "goSurvey");
}

void SessionDetailsScreen::exitSessionDetails() {
    removeSessionDetailsLO();
    m_app.services.positionTweens.stopAll();
    m_app.showScreen(m_app.sessionDetailsReturn);
}
