#pragma once

#include "ChangeSummary.h"
#include "ConferenceData.h"

#include <QHash>
#include <QList>
#include <cstdint>

// The programme's sessions by key, for telling of many changes at once (an update may change
// thousands): the record a change is about, a cancelled session's last one or the programme's
// (the first of a key, as ConferenceData::session finds it; nullptr when it holds none), and
// whether the attendee has starred it. The records are the programme's, which stay where they
// are once loaded.
class ChangedSessions {
public:
    explicit ChangedSessions(const ConferenceData& data);

    const SessionVO* session(const ChangeEntry& entry) const;
    bool starred(const ChangeEntry& entry) const;
    // How many starred sessions the entries tell of.
    int starredSessions(const QList<ChangeEntry>& entries) const;

private:
    QHash<std::uint32_t, const SessionVO*> m_byKey;
};
