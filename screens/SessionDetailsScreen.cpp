/*
 * Fills the details layout from the current session, makes its star and survey picture answer
 * taps, and takes the listeners off again on the way out. Heights are settled from the top down:
 * the speaker block decides where the description starts, a grown title pushes down the parts
 * below it, and only then does fitPanel measure the result. The star is flipped by a tap or from
 * the clash bar, both through flipStar, and the outcome of saving goes to the trace text.
 */
#include "SessionDetailsScreen.h"

#include "NumberText.h"
#include "ScreenContext.h"
#include "SessionHeading.h"
#include "TrackStyle.h"
#include "display/Picture.h"
#include "display/TextField.h"
#include "sql/SqlConnection.h"

#include <algorithm>
#include <cmath>

using platform::Element;
using platform::InputKind;
using platform::Needed;
using platform::Picture;
using platform::TextField;
using platform::TouchEvent;

namespace {

constexpr int kNameFields = 6;

struct DetailsLayout : platform::LayoutNeeds {
    DetailsLayout()
        : LayoutNeeds{QStringLiteral("details")} {
        for (int i = 1; i <= kNameFields; ++i)
            speakers.emplace_back(*this, QStringLiteral("sessionSpeaker%1_txt").arg(i));
    }
    Needed<Element> content{*this, "sessionDetails_mc"};
    Needed<Picture> panel{*this, "detailsPanel"};
    Needed<Picture> badge{*this, "sessionType_mc"};
    SessionHeading heading{*this};
    Needed<Picture> star{*this, "favoriteStatus_mc"};
    Needed<TextField> track{*this, "sessionType_txt"};
    Needed<TextField> room{*this, "sessionRoom_txt"};
    Needed<Picture> survey{*this, "survey_mc"};
    Needed<TextField> cancelled{*this, "sessionCancelled_txt"};
    Needed<Picture> ruleTop{*this, "whiteRuleTop"};
    Needed<Picture> ruleBottom{*this, "whiteRuleBottom"};
    Needed<TextField> description{*this, "sessionDetails_txt"};
    Needed<TextField> trace{*this, "debug_txt"};
    AttendeeDialog::Parts attendee{*this};
    ClashBar::Parts clash{*this};
    // sessionSpeaker1_txt to sessionSpeaker6_txt, a name each.
    std::vector<Needed<TextField>> speakers;
};
const DetailsLayout kLayout;

const QString kScrollHandlers = QStringLiteral("sessionDetails");
const QString kToggleFavorite = QStringLiteral("toggleFavorite");
const QString kGoSurvey = QStringLiteral("goSurvey");
constexpr double kBlockTop = 165;

} // namespace

// Both helpers call back into this screen: the dialog to take down the screen's listeners, the
// clash bar to flip the star.
SessionDetailsScreen::SessionDetailsScreen(ScreenContext& context)
    : m_context(context)
    , m_attendeeDialog(context, kLayout.attendee, [this] { removeSessionDetailsLO(); })
    , m_clashBar(context, kLayout.clash, [this] { flipStar(); }) {}

const platform::LayoutNeeds& SessionDetailsScreen::needs() const {
    return kLayout;
}

void SessionDetailsScreen::describe(QJsonObject& state, bool) const {
    state[QStringLiteral("debug_txt")] = m_debugText;
}

// Sizes the panel to the description's bottom plus 100, but not below the screen's height. On a
// screen 1024 high, a description at 275 that is 600 high needs 975 and gets 1024, while one 900
// high gets 1275. It has to run after the description's text and position are set.
void SessionDetailsScreen::fitPanel() {
    const TextField& description = m_context.element(kLayout.description);
    m_context.element(kLayout.panel)
        .setHeight(std::max(description.y() + description.height() + 100, m_context.height()));
    const auto length =
        static_cast<std::size_t>(QString::fromUtf8(m_context.currentSession().details).size());
    m_context.setScrollBounds(ScrollRow::Details, {0, length, m_context.width(), m_context.height()});
}

void SessionDetailsScreen::relayout(QSizeF previous) {
    fitPanel();
    m_attendeeDialog.refit(previous);
}

void SessionDetailsScreen::initSessionDetails() {
    m_showing = m_context.stage().showing();
    const SessionVO& s = m_context.currentSession();
    if (AttendeeDialog::hasNoID(m_context.shared().attendeeID))
        m_attendeeDialog.prepare();

    TextField& title = m_context.element(kLayout.heading.title);
    // Taken before heading.show fills the title, as the text can change the field's height;
    // makeRoomForTheTitle compares the two.
    const double titleRoom = title.height();
    kLayout.heading.show(m_context, s);
    // A long title is set smaller than the layout's size.
    if (s.title.size() > 60)
        title.setSize(24);
    m_context.element(kLayout.badge).setLook(trackStyle(s.sessionType).badge);
    m_context.element(kLayout.track).setText(s.sessionType);
    m_context.element(kLayout.room).setText(s.room);

    double descriptionTop = kBlockTop;
    fillSpeakers(descriptionTop);
    const QString details = QString::fromUtf8(s.details);
    TextField& description = m_context.element(kLayout.description);
    description.setY(descriptionTop);
    description.setHtml(details);
    Picture& star = m_context.element(kLayout.star);
    star.setLook(s.favorite ? 2 : 1);
    // A session that no longer takes place shows as it last stood, to be neither starred nor
    // rated.
    const bool cancelled = m_context.currentSessionCancelled();
    star.setShown(!cancelled);
    m_context.element(kLayout.survey).setShown(!cancelled);
    m_context.element(kLayout.cancelled).setShown(cancelled);
    // Comes after the speaker block and the description have been given their fixed positions,
    // which would otherwise overwrite the push, and before fitPanel, which measures where the
    // description ends up.
    makeRoomForTheTitle(title, titleRoom);

    fitPanel();
    m_context.scroll(m_context.element(kLayout.content), ScrollRow::Details, kScrollHandlers);
    star.listen(InputKind::Tap, kToggleFavorite, [this](TouchEvent& t) { toggleFavorite(t); });
    m_clashBar.attach();
    m_context.element(kLayout.survey).listen(InputKind::Tap, kGoSurvey, [this](TouchEvent& t) {
        m_attendeeDialog.goSurvey(t);
    });
    m_debugText.clear();
    m_context.clearFocus();
}

// Moves only direct children of the content whose top is at or below the title's laid-out bottom.
// With a title at 20, laid out 40 high and now 70, a part at 60 goes to 90 and one at 50 stays.
void SessionDetailsScreen::makeRoomForTheTitle(const TextField& title, double laidOut) {
    // A title of more lines than its laid-out room pushes down everything under it.
    const double grown = title.height() - laidOut;
    if (grown <= 0)
        return;
    for (Element* part : m_context.element(kLayout.content).children()) {
        if (part != &title && part->y() >= title.y() + laidOut)
            part->setY(part->y() + grown);
    }
}

// Two speakers show two fields, put the lower rule at 25 + 60 = 85 and the description at 165 + 50
// + 60 = 275. With no speakers the rules are hidden and descriptionTop keeps the caller's value.
void SessionDetailsScreen::fillSpeakers(double& descriptionTop) {
    const SessionVO& s = m_context.currentSession();
    const int count = static_cast<int>(std::min<std::uint32_t>(s.speakerCount, kNameFields));
    // The block's layout for `count` names: that many fields between the two rules.
    for (int i = 1; i <= kNameFields; ++i)
        m_context.element(kLayout.speakers[static_cast<std::size_t>(i - 1)]).setShown(i <= count);
    Picture& ruleBottom = m_context.element(kLayout.ruleBottom);
    for (Picture* rule : {&m_context.element(kLayout.ruleTop), &ruleBottom})
        rule->setShown(count > 0);
    ruleBottom.setY(25 + 30.0 * count);
    if (s.speakerCount == 0)
        return;
    descriptionTop = kBlockTop + 50 + 30.0 * s.speakerCount;
    const std::vector<SpeakerVO>& speakers = m_context.programme().speakers;
    std::size_t filled = 0;
    for (const QString& piece : s.speakerID.split(QLatin1Char(','))) {
        if (filled == kNameFields)
            break;
        // Blanks around the digits do not matter; a piece that is no number matches nobody.
        const double id = piece.trimmed().isEmpty() ? NAN : numberFromText(piece);
        const auto it = std::find_if(speakers.begin(), speakers.end(),
                                     [id](const SpeakerVO& sp) { return sp.speaker_id == id; });
        if (it == speakers.end())
            continue;
        // The field index moves on only for a speaker that was found, so an unknown id in the
        // middle of the list leaves no gap between the names.
        m_context.element(kLayout.speakers[filled]).setText(it->fullName());
        ++filled;
    }
}

// Only a tap tells the clash bar of the new state; the bar's own callback goes straight to
// flipStar and so does not report back to it.
void SessionDetailsScreen::toggleFavorite(TouchEvent&) {
    m_clashBar.starred(flipStar());
}

// Shows the state that the context returns without waiting for the outcome of the save. A failure
// is only written to the trace; the star is not turned back here.
bool SessionDetailsScreen::flipStar() {
    const bool favorite = m_context.toggleFavorite(
        [this] { appendTrace(QStringLiteral("saved")); },
        [this](const platform::SqlError& e) {
            appendTrace(QStringLiteral("event.error.message:") + e.message + QLatin1Char('\n') +
                        QStringLiteral("event.error.details:") + e.details);
        });
    m_context.element(kLayout.star).setLook(favorite ? 2 : 1);
    appendTrace(QStringLiteral("fav") + (favorite ? QLatin1Char('1') : QLatin1Char('0')));
    return favorite;
}

void SessionDetailsScreen::appendTrace(const QString& text) {
    m_debugText += text;
    // The outcome of a statement can come after the screen was left.
    if (m_context.stage().isOnShow(m_showing))
        m_context.element(kLayout.trace).setText(m_debugText);
}

// Takes off the listeners that initSessionDetails added, using the same name constants. The
// attendee dialog runs this too, without the rest of exitSessionDetails.
void SessionDetailsScreen::removeSessionDetailsLO() {
    m_context.stopScrolling(m_context.element(kLayout.content), kScrollHandlers);
    m_context.element(kLayout.star).unlisten(InputKind::Tap, kToggleFavorite);
    m_clashBar.detach();
    m_context.element(kLayout.survey).unlisten(InputKind::Tap, kGoSurvey);
}

void SessionDetailsScreen::exitSessionDetails() {
    removeSessionDetailsLO();
    m_context.stopSlides();
    m_context.leaveSession();
}
