/*
 * Finds the session record behind a change entry through a hash built once from the four day
 * lists, so that many entries need no repeated search.
 */
#include "ChangedSessions.h"

#include <QSet>

ChangedSessions::ChangedSessions(const ConferenceData& data) {
    for (int day = 0; day < 4; ++day) {
        for (const SessionVO& s : data.day(day)) {
            // Inserting again would replace the pointer, and the first record of a key must win.
            if (!m_byKey.contains(s.sessionID))
                m_byKey.insert(s.sessionID, &s);
        }
    }
}

const SessionVO* ChangedSessions::session(const ChangeEntry& entry) const {
    // The address may lie inside `entry` itself, so it must not outlive the entry.
    return entry.lastKnown ? &*entry.lastKnown : m_byKey.value(entry.sessionID);
}

bool ChangedSessions::starred(const ChangeEntry& entry) const {
    const SessionVO* s = session(entry);
    return s && s->favorite;
}

int ChangedSessions::starredSessions(const QList<ChangeEntry>& entries) const {
    // A session with both a time and a room entry counts once.
    QSet<std::uint32_t> sessions;
    for (const ChangeEntry& entry : entries) {
        if (starred(entry))
            sessions.insert(entry.sessionID);
    }
    return static_cast<int>(sessions.size());
}
