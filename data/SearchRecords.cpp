/*
 * Maps record keys to list positions once, in the constructor, then resolves hits to pointers into
 * the programme's own lists.
 */
#include "SearchRecords.h"

namespace {

// The day sits above the 32 bits of the id, so equal ids on different days stay apart: day 2, id 5
// gives 0x200000005.
quint64 sessionKey(int day, std::uint32_t id) {
    return (static_cast<quint64>(day) << 32) | id;
}

} // namespace

SearchRecords::SearchRecords(ConferenceData& data)
    : m_data(data) {
    for (int day = 0; day < 4; ++day) {
        const std::vector<SessionVO>& list = data.day(day);
        for (std::size_t i = 0; i < list.size(); ++i)
            m_sessions[sessionKey(day, list[i].sessionID)].append(static_cast<int>(i));
    }
    for (std::size_t i = 0; i < data.speakers.size(); ++i) {
        // When an id repeats, the first speaker listed keeps it.
        if (!m_speakers.contains(data.speakers[i].speaker_id))
            m_speakers.insert(data.speakers[i].speaker_id, static_cast<int>(i));
    }
}

SessionVO* SearchRecords::session(const SearchHit& hit) const {
    if (hit.kind != SearchHit::Kind::Session || hit.day < 0 || hit.day > 3)
        return nullptr;
    const auto found = m_sessions.constFind(sessionKey(hit.day, hit.id));
    if (found == m_sessions.cend())
        return nullptr;
    std::vector<SessionVO>& list = m_data.day(hit.day);
    for (const int at : found.value()) {
        SessionVO& s = list[static_cast<std::size_t>(at)];
        // A lone candidate is taken without comparing texts, since the query returns them only for
        // id 0.
        if (found.value().size() == 1 || (s.title == hit.title && s.time == hit.time && s.room == hit.room))
            return &s;
    }
    // Several candidates and no exact match, as for a repeated non-zero id: the first listed is
    // returned.
    return &list[static_cast<std::size_t>(found.value().first())];
}

SpeakerVO* SearchRecords::speaker(const SearchHit& hit) const {
    if (hit.kind != SearchHit::Kind::Speaker)
        return nullptr;
    const auto found = m_speakers.constFind(hit.id);
    return found == m_speakers.cend() ? nullptr : &m_data.speakers[static_cast<std::size_t>(found.value())];
}
