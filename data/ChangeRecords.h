#pragma once

#include "ChangeSummary.h"
#include "ProgrammeChange.h"
#include "sql/SqlValue.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

namespace platform {
class SqlConnection;
struct SqlError;
} // namespace platform

// The change records: what each update did to each session, kept in sessions.db itself, in the
// table `programme_changes`, so that a record commits with the change it tells of. The session
// connection's own triggers (temporary: only the app's connection writes records, and nothing but
// an update does) compare each session before and after the updater's statement and write the
// records inside that statement's transaction: a kill at any moment leaves records that match
// what was applied, and applying the same update file again records nothing. A change of the
// star alone is no change.
//
// The triggers are made when an update is about to apply its session actions, not before, so a
// start without an update spends nothing on them. The records of an update to a file that no
// start has shown yet (one freshly installed from the package: a first run, or a restore) are
// written as seen: nobody saw the programme before them. The load marks the file as shown.
//
// Completion contracts: `load` and `starCancelled` each end in exactly one call of their
// hand-over, and every hand-over to `whenReady` runs exactly once, whatever fails; a failure is
// one diagnostic line, and the app goes on without the records (or without those that fail). A
// record that cannot be read is set aside, in `programme_changes_set_aside` of the same file,
// with one line for all of them.
class ChangeRecords {
public:
    ChangeRecords(platform::SqlConnection& sessions, std::function<void(const QString&)> log);

    // The session file has opened, for writing too or for reading only (then no record is made
    // and the records there are still read).
    void opened(bool writable) { m_writable = writable; }
    // Before the updater's session actions: the records' table made when missing, and the
    // connection's triggers; `then` runs once they are in place (or cannot be), at once for a file
    // that can only be read.
    void whenReady(std::function<void()> then);
    // A favourite that an update cancelled, starred again in the record of its cancellation (the
    // restore's favourites, by their keys as a JSON list).
    void starCancelled(const platform::SqlValue& ids, const std::function<void()>& then);
    // Once the updates are in: the records still to tell (unseen, the last update's, cancelled
    // sessions) read into memory; the file counts as shown from now on.
    void load(const std::function<void()>& loaded);

    // The statements the updater runs on the session connection around its session actions:
    // the records they write belong to the next update number.
    static const QString kBeginUpdate;
    static const QString kEndUpdate;

    // What is read, in the order written.
    const QList<ProgrammeChange>& records() const { return m_records; }
    // The number of the latest update that changed anything; 0 before any.
    qint64 lastUpdate() const { return m_lastUpdate; }
    // Every change not yet seen on the changes screen, one entry a session and kind; an entry is
    // `seen` once its session has been opened since.
    QList<ChangeEntry> unseen() const;
    // Whether the session has a change that the attendee has seen neither by opening it nor on
    // the changes screen (its row's "Changed" badge).
    bool changedUnopened(std::uint32_t sessionID) const;
    // What the changes screen tells: the last update's changes and those before not yet seen,
    // and every starred session cancelled, for the rest of the conference.
    QList<ChangeEntry> toTell() const;

    // The attendee has opened the session, or seen the changes screen: its records are opened
    // (all records listed) from now on, in memory at once and in the file as the statement ends
    // (a failure is one line; the records stay seen in memory).
    void markSeen(std::uint32_t sessionID);
    void markAllSeen();

private:
    void prepare();
    void createTriggers();
    void ready();
    void setAside(const QList<qint64>& damaged);
    void markInFile(const QList<qint64>& ids, int seen);
    void fail(const QString& what, const platform::SqlError& error);

    platform::SqlConnection& m_sessions;
    std::function<void(const QString&)> m_log;
    bool m_writable = false;
    enum class Triggers { None, Making, Made } m_triggers = Triggers::None;
    QList<std::function<void()>> m_waiting; // for the triggers
    QList<ProgrammeChange> m_records;
    qint64 m_lastUpdate = 0;
};
