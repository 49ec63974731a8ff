/*
 * Tells for a short while which starred sessions the newly starred one clashes with, and offers to
 * undo the star. starred() looks up the current session's place, asks for the clash text and shows
 * the bar with a one-shot timer; undo, a further flip of the star or detach() ends it early
 * through hide(). m_timer is set only while that timer is pending.
 */
#include "ClashBar.h"

#include "Clashes.h"
#include "ScreenContext.h"
#include "display/Picture.h"
#include "display/Stage.h"
#include "display/TextField.h"

#include <utility>

namespace {

constexpr int kShownMs = 4000;
const QString kUndo = QStringLiteral("clashUndo");

// The day and the position in its list of the current session.
std::optional<std::pair<int, int>> placeOf(const ConferenceData& programme, const SessionVO& session) {
    // The match is by address, not by key: a session that is not itself an element of one of the
    // four day lists gives nullopt, and no clash is told.
    for (int day = 0; day < 4; ++day) {
        const std::vector<SessionVO>& list = programme.day(day);
        if (!list.empty() && &session >= list.data() && &session < list.data() + list.size())
            return std::pair{day, static_cast<int>(&session - list.data())};
    }
    return std::nullopt;
}

} // namespace

ClashBar::ClashBar(ScreenContext& context, const Parts& parts, std::function<void()> undo)
    : m_context(context)
    , m_parts(parts)
    , m_undo(std::move(undo)) {}

void ClashBar::attach() {
    m_context.element(m_parts.undo)
        .listen(platform::InputKind::Tap, kUndo, [this](platform::TouchEvent& tap) {
            tap.stopPropagation();
            hide();
            m_undo();
        });
}

void ClashBar::starred(bool favorite) {
    // Drops the earlier timer too; otherwise a star set 3 seconds after another would lose its bar
    // after 1 second.
    hide();
    const std::optional<std::pair<int, int>> place =
        placeOf(m_context.programme(), m_context.currentSession());
    if (!favorite || !place)
        return;
    const std::vector<SessionVO>& day = m_context.programme().day(place->first);
    const QString told = starringClashText(day, clashesOnStarring(day, place->first, place->second));
    if (told.isEmpty())
        return;
    m_context.element(m_parts.text).setText(told);
    m_context.element(m_parts.bar).show();
    m_timer = m_context.startOneShot(kShownMs, [this, showing = m_context.stage().showing()] {
        // The timer has fired, so its id is forgotten before hide() could try to cancel it.
        m_timer.reset();
        if (m_context.stage().isOnShow(showing))
            m_context.element(m_parts.bar).hide();
    });
}

void ClashBar::hide() {
    if (const std::optional<platform::TimerId> timer = std::exchange(m_timer, std::nullopt))
        m_context.cancelTimer(*timer);
    m_context.element(m_parts.bar).hide();
}

void ClashBar::detach() {
    hide();
    m_context.element(m_parts.undo).unlisten(platform::InputKind::Tap, kUndo);
}
