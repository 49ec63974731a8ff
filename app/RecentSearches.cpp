/*
 * Keeps a short list of searches in memory and writes it to its store whenever it changes. Loading
 * filters what was stored by the same rules that keep applies to a new search, so the list in
 * memory holds no blanks or repeats and at most kKept entries.
 */
#include "RecentSearches.h"

#include <algorithm>

namespace {
const QString kStoreName = QStringLiteral("recentSearches");
const QString kQueries = QStringLiteral("queries");

// Used for comparing alone: "  Open  DATA" and "open data" match, while the list keeps the
// spelling last typed.
QString comparable(const QString& query) {
    return query.simplified().toCaseFolded();
}

// The list with `query` the newest (the rule of `keep`).
QStringList withSearch(QStringList recent, const QString& query) {
    const QString words = query.simplified();
    if (words.isEmpty())
        return recent;
    // Removing the match before trimming means a repeat pushes nothing out: searching c in a, b,
    // c, d, e gives c, a, b, d, e, while f drops e.
    recent.removeIf([&](const QString& kept) { return comparable(kept) == comparable(words); });
    recent.prepend(words);
    while (recent.size() > RecentSearches::kKept)
        recent.removeLast();
    return recent;
}
} // namespace

RecentSearches::RecentSearches(const QString& storageDir, std::function<void(const QString&)> log)
    : m_log(std::move(log))
    , m_store(storageDir, kStoreName) {
    if (!m_store.opened())
        m_log(m_store.opened().problem());
    // Newest first, as kept; blanks, repeats and what lies beyond the limit are left out.
    for (const QString& query : m_store.texts(kQueries).value_or(QStringList())) {
        const QString words = query.simplified();
        const bool repeated = std::any_of(m_recent.cbegin(), m_recent.cend(), [&](const QString& kept) {
            return comparable(kept) == comparable(words);
        });
        if (!words.isEmpty() && !repeated && m_recent.size() < kKept)
            m_recent << words;
    }
}

void RecentSearches::keep(const QString& query) {
    const QStringList recent = withSearch(m_recent, query);
    // An unchanged list is not written again; the newest query in another letter case does count
    // as a change.
    if (recent == m_recent)
        return;
    // Set before storing, so a failed write still leaves the search in the list for this run.
    m_recent = recent;
    if (const platform::Done stored = m_store.setTexts(kQueries, m_recent); !stored)
        m_log(QStringLiteral("the recent searches could not be stored: %1").arg(stored.problem()));
}
