#pragma once

#include "system/PreferencesStore.h"

#include <QString>
#include <QStringList>
#include <functional>

// The last searches, newest first, offered under the search's empty field and kept from run to
// run in a store of their own ("recentSearches"), apart from the attendee's badge number. A
// stored value of another form gives none; blanks and repeats in a stored list are left out.
class RecentSearches {
public:
    static constexpr qsizetype kKept = 5;

    RecentSearches(const QString& storageDir, std::function<void(const QString&)> log);

    const QStringList& list() const { return m_recent; }
    // `query` becomes the newest; the same words searched for before (blanks and letter case
    // aside) move up instead of standing twice, and the oldest beyond the limit go.
    void keep(const QString& query);

private:
    std::function<void(const QString&)> m_log;
    platform::PreferencesStore m_store;
    QStringList m_recent;
};
