#pragma once

#include "ConferenceData.h"
#include "SearchIndex.h"

#include <QHash>
#include <QList>

// The records of the programme in memory that search hits stand for, found by key: a session by
// its day and id (a break or a lunch, of which a day has several under the id 0, by what its row
// shows), a speaker by id. Made once the programme is loaded; the lists do not change after.
class SearchRecords {
public:
    explicit SearchRecords(ConferenceData& data);

    // The record, or nullptr for a hit that the programme in memory does not hold.
    SessionVO* session(const SearchHit& hit) const;
    SpeakerVO* speaker(const SearchHit& hit) const;

private:
    ConferenceData& m_data;
    // The positions in its day list of the sessions of each day and id, in the list's order.
    QHash<quint64, QList<int>> m_sessions;
    QHash<quint32, int> m_speakers;
};
