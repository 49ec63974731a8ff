#include "SessionDetailsScreen.h"

#include "ConferenceDatabase.h"
#include "ConferenceDayTable.h"
#include "NumberText.h"
#include "ScreenContext.h"
#include "Services.h"
#include "TrackStyle.h"
#include "display/Picture.h"
#include "display/TextField.h"
#include "time/Tweens.h"

#include <algorithm>
#include <cmath>

using platform::Element;
using platform::ElementKind;
using platform::InputKind;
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

namespace {

std::vector<platform::NeededElement> detailsElements() {
    std::vector<platform::NeededElement> elements{{QStringLiteral("sessionDetails_mc"), ElementKind::Group},
                                                  {"detailsPanel", ElementKind::Picture},
                                                  {"sessionType_mc", ElementKind::Picture},
                                                  {"sessionTitle_txt", ElementKind::Text},
                                                  {"favoriteStatus_mc", ElementKind::Picture},
                                                  {"sessionTime_txt", ElementKind::Text},
                                                  {"sessionType_txt", ElementKind::Text},
                                                  {"sessionRoom_txt", ElementKind::Text},
                                                  {"survey_mc", ElementKind::Picture},
                                                  {"whiteRuleTop", ElementKind::Picture},
                                                  {"whiteRuleBottom", ElementKind::Picture},
                                                  {nameField(1), ElementKind::Text},
                                                  {nameField(2), ElementKind::Text},
                                                  {nameField(3), ElementKind::Text},
                                                  {nameField(4), ElementKind::Text},
                                                  {nameField(5), ElementKind::Text},
                                                  {nameField(6), ElementKind::Text},
                                                  {"sessionDetails_txt", ElementKind::Text},
                                                  {"debug_txt", ElementKind::Text}};
    for (platform::NeededElement& e : AttendeeDialog::elements())
        elements.push_back(std::move(e));
    return elements;
}

} // namespace

const platform::LayoutNeeds SessionDetailsScreen::kNeeds{QStringLiteral("details"), false, detailsElements()};

void SessionDetailsScreen::fitPanel() {
    const TextField& description = m_context.text(QStringLiteral("sessionDetails_txt"));
    Element& panel = m_context.element(QStringLiteral("detailsPanel"));
    panel.setHeight(std::max(description.y() + description.height() + 100, m_context.height()));
    const std::size_t length =
        static_cast<std::size_t>(QString::fromUtf8(m_context.shared().currentSession->details).size());
    m_context.scroller().setBounds(ScrollRow::Details, {0, length, m_context.width(), m_context.height()});
}

void SessionDetailsScreen::relayout(QSizeF previous) {
    fitPanel();
    m_attendeeDialog.refit(previous);
}

void SessionDetailsScreen::initSessionDetails() {
    const SessionVO& s = *m_context.shared().currentSession;
    if (AttendeeDialog::hasNoID(m_context.shared().attendeeID))
        m_attendeeDialog.prepare();

    TextField& title = m_context.text(QStringLiteral("sessionTitle_txt"));
    const double titleRoom = title.height();
    title.setText(s.title);
    title.setBold(true);
    // A long title is set smaller than the layout's size.
    if (s.title.size() > 60)
        title.setSize(24);
    m_context.picture(QStringLiteral("sessionType_mc")).setLook(trackStyle(s.sessionType).badge);
    m_context.text(QStringLiteral("sessionTime_txt"))
        .setText(shortDayLabel(s.day) + QStringLiteral(" from ") + s.time);
    m_context.text(QStringLiteral("sessionType_txt")).setText(s.sessionType);
    m_context.text(QStringLiteral("sessionRoom_txt")).setText(s.room);

    double descriptionTop = kBlockTop;
    fillSpeakers(descriptionTop);
    const QString details = QString::fromUtf8(s.details);
    TextField& description = m_context.text(QStringLiteral("sessionDetails_txt"));
    description.setY(descriptionTop);
    description.setHtml(details);
    m_context.picture(QStringLiteral("favoriteStatus_mc")).setLook(s.favorite ? 2 : 1);
    makeRoomForTheTitle(title, titleRoom);

    fitPanel();
    m_context.scroller().attach(&m_context.element(kContent), ScrollRow::Details, kScrollHandlers);
    m_context.element(QStringLiteral("favoriteStatus_mc"))
        .listen(InputKind::Tap, "toggleFavorite", [this](TouchEvent& t) { toggleFavorite(t); });
    m_context.element(QStringLiteral("survey_mc")).listen(InputKind::Tap, "goSurvey", [this](TouchEvent& t) {
        m_attendeeDialog.goSurvey(t);
    });
    m_debugText.clear();
    m_context.clearFocus();
}

void SessionDetailsScreen::makeRoomForTheTitle(const TextField& title, double laidOut) {
    // A title of more lines than its laid-out room pushes down everything under it.
    const double grown = title.height() - laidOut;
    if (grown <= 0)
        return;
    for (Element* part : m_context.element(kContent).children()) {
        if (part != &title && part->y() >= title.y() + laidOut)
            part->setY(part->y() + grown);
    }
}

void SessionDetailsScreen::fillSpeakers(double& descriptionTop) {
    const SessionVO& s = *m_context.shared().currentSession;
    const int count = static_cast<int>(std::min<std::uint32_t>(s.speakerCount, kNameFields));
    // The block's layout for `count` names: that many fields between the two rules.
    for (int i = 1; i <= kNameFields; ++i)
        m_context.element(nameField(i)).setShown(i <= count);
    for (const char* rule : {"whiteRuleTop", "whiteRuleBottom"})
        m_context.element(QLatin1String(rule)).setShown(count > 0);
    m_context.element(QStringLiteral("whiteRuleBottom")).setY(25 + 30.0 * count);
    if (s.speakerCount == 0)
        return;
    descriptionTop = kBlockTop + 50 + 30.0 * s.speakerCount;
    const std::vector<SpeakerVO>& speakers = m_context.data().speakers;
    int filled = 0;
    for (const QString& piece : s.speakerID.split(QLatin1Char(','))) {
        if (filled == kNameFields)
            break;
        // Blanks around the digits do not matter; a piece that is no number matches nobody.
        const double id = piece.trimmed().isEmpty() ? NAN : numberFromText(piece);
        const auto it = std::find_if(speakers.begin(), speakers.end(),
                                     [id](const SpeakerVO& sp) { return sp.speaker_id == id; });
        if (it == speakers.end())
            continue;
        ++filled;
        m_context.text(nameField(filled)).setText(it->fullName());
    }
}

void SessionDetailsScreen::toggleFavorite(TouchEvent&) {
    SessionVO& s = *m_context.shared().currentSession;
    s.favorite = !s.favorite;
    m_context.picture(QStringLiteral("favoriteStatus_mc")).setLook(s.favorite ? 2 : 1);
    appendTrace(QStringLiteral("fav") + (s.favorite ? QLatin1Char('1') : QLatin1Char('0')));
    m_context.database().updateFavorite(
        s, [this] { appendTrace(QStringLiteral("saved")); },
        [this](const platform::SqlError& e) {
            appendTrace(QStringLiteral("event.error.message:") + e.message + QLatin1Char('\n') +
                        QStringLiteral("event.error.details:") + e.details);
        });
}

void SessionDetailsScreen::appendTrace(const QString& text) {
    m_debugText += text;
    // The outcome of a statement can come after the screen was left.
    if (m_context.screenNeeds().layout == kNeeds.layout)
        m_context.text(QStringLiteral("debug_txt")).setText(m_debugText);
}

void SessionDetailsScreen::removeSessionDetailsLO() {
    m_context.scroller().detach(&m_context.element(kContent), kScrollHandlers);
    m_context.element(QStringLiteral("favoriteStatus_mc")).unlisten(InputKind::Tap, "toggleFavorite");
    m_context.element(QStringLiteral("survey_mc")).unlisten(InputKind::Tap, "goSurvey");
}

void SessionDetailsScreen::exitSessionDetails() {
    removeSessionDetailsLO();
    m_context.services().positionTweens.stopAll();
    m_context.showScreen(m_context.shared().sessionDetailsReturn);
}
