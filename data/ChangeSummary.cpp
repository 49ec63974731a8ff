/*
 * Boils a run of change records down to the few entries worth telling. Records are taken in the
 * order written and folded one by one into their session's list, which holds the outcome so far,
 * so the same records in another order can give another result. The lists are then joined,
 * sessions in order of first appearance, entries by kind.
 */
#include "ChangeSummary.h"

#include <QHash>
#include <algorithm>
#include <iterator>

namespace {

ChangeEntry entryOf(const ProgrammeChange& record) {
    return {record.sessionID, record.kind,         record.before, record.after,
            record.lastKnown, record.updateNumber, record.seen,   record.listed};
}

// A later record of the same entry: the place after it, and its update.
void follow(ChangeEntry& entry, const ProgrammeChange& record) {
    // `before` and `kind` stay those of the first record, so Room A to B, then B to C, reads as A
    // to C.
    entry.after = record.after;
    entry.updateNumber = record.updateNumber;
    // One unseen record makes the whole entry unseen again.
    entry.seen = entry.seen && record.seen;
    entry.listed = entry.listed && record.listed;
}

// Only a time, room or title can be compared with its earlier value; the other kinds never cancel
// out.
bool undone(const ChangeEntry& e) {
    switch (e.kind) {
    case ChangeKind::Time:
        return e.before.day == e.after.day && e.before.time == e.after.time;
    case ChangeKind::Room:
        return e.before.room == e.after.room;
    case ChangeKind::Title:
        return e.before.title == e.after.title;
    case ChangeKind::New:
    case ChangeKind::Details:
    case ChangeKind::Cancelled:
        break;
    }
    return false;
}

// Folds one record into the entries of its session.
void fold(QList<ChangeEntry>& entries, const ProgrammeChange& record) {
    const auto find = [&entries](ChangeKind kind) {
        return std::find_if(entries.begin(), entries.end(),
                            [kind](const ChangeEntry& e) { return e.kind == kind; });
    };
    switch (record.kind) {
    case ChangeKind::New:
        // Back in the programme after a cancellation: new again, whatever came before.
        entries = {entryOf(record)};
        return;
    case ChangeKind::Cancelled: {
        // Looked up before the clear, which would wipe out the answer.
        const bool addedAmongThese = find(ChangeKind::New) != entries.end();
        entries.clear();
        if (!addedAmongThese)
            entries.append(entryOf(record));
        return;
    }
    case ChangeKind::Time:
    case ChangeKind::Room:
    case ChangeKind::Title:
    case ChangeKind::Details:
        break;
    }
    // After a cancellation only a New record, handled above, brings the session back.
    if (find(ChangeKind::Cancelled) != entries.end())
        return;
    if (const auto added = find(ChangeKind::New); added != entries.end()) {
        follow(*added, record);
        return;
    }
    auto same = find(record.kind);
    if (same == entries.end()) {
        entries.append(entryOf(record));
        // Appending may move the list's storage, so the iterator is taken afresh.
        same = std::prev(entries.end());
    } else {
        follow(*same, record);
    }
    // Room A to B, then B to A, leaves A on both sides and the entry goes.
    if (undone(*same))
        entries.erase(same);
}

} // namespace

QList<ChangeEntry> summariseChanges(const QList<ProgrammeChange>& records) {
    QList<std::uint32_t> sessions;
    QHash<std::uint32_t, QList<ChangeEntry>> bySession;
    for (const ProgrammeChange& record : records) {
        if (record.sessionID == 0)
            continue;
        // Asked before `bySession[...]` below, which inserts the key; the hash keeps no order, so
        // `sessions` does.
        if (!bySession.contains(record.sessionID))
            sessions.append(record.sessionID);
        fold(bySession[record.sessionID], record);
    }
    QList<ChangeEntry> out;
    for (const std::uint32_t session : sessions) {
        QList<ChangeEntry> entries = bySession.value(session);
        std::stable_sort(entries.begin(), entries.end(),
                         [](const ChangeEntry& a, const ChangeEntry& b) { return a.kind < b.kind; });
        out += entries;
    }
    return out;
}
