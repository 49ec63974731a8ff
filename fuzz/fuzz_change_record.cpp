// A change record of sessions.db as the next start reads it, whatever its columns hold (one line a
// column, in the table's order: "i:7", "r:0.5", "t:text", "b:bytes", "n:" or no line for NULL): it
// is read as a record or refused as damaged, never a crash; a record read keeps what the changes
// screen relies on, and its summary and words are made whatever its places hold.

#include "ChangeSummary.h"
#include "ChangeWords.h"
#include "FuzzInput.h"
#include "ProgrammeChange.h"

#include <QCoreApplication>

using platform::SqlRow;
using platform::SqlValue;

namespace {

const QStringList kColumns{"changeID", "updateNumber", "sessionID", "kind",   "oldDay",
                           "oldTime",  "oldRoom",      "oldTitle",  "newDay", "newTime",
                           "newRoom",  "newTitle",     "lastKnown", "seen"};

SqlValue valueOf(const QByteArray& line) {
    const QByteArray rest = line.mid(2);
    if (line.startsWith("i:"))
        return SqlValue::fromInteger(rest.toLongLong());
    if (line.startsWith("r:"))
        return SqlValue::fromReal(rest.toDouble());
    if (line.startsWith("t:"))
        return SqlValue::fromText(QString::fromUtf8(rest));
    if (line.startsWith("b:")) {
        SqlValue blob;
        blob.type = SqlValue::Type::Blob;
        blob.blob = rest;
        return blob;
    }
    return SqlValue::null();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Left for the exit to take: the devices and fonts the run made are let go after it.
    static auto* app = new QCoreApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QList<QByteArray> lines = fuzz::bytesOf(data, size).split('\n');
    SqlRow row;
    for (qsizetype i = 0; i < kColumns.size(); ++i)
        row.insert(kColumns.at(i), valueOf(lines.value(i)));
    const platform::Outcome<ProgrammeChange> change = changeFromRow(row);
    if (!change) {
        if (change.problem().isEmpty())
            qFatal("a damaged record without a reason");
        return 0;
    }
    if (change->updateNumber < 1 || (change->kind == ChangeKind::Cancelled && !change->lastKnown))
        qFatal("a record read without what the changes screen relies on");
    if (change->listed && !change->seen)
        qFatal("a record seen on the changes screen and not seen");
    ProgrammeChange again = change.value();
    again.changeID += 1;
    again.seen = !again.seen;
    again.listed = again.seen;
    ProgrammeChange cancelled = change.value();
    cancelled.kind = ChangeKind::Cancelled;
    cancelled.lastKnown = SessionVO();
    for (const QList<ProgrammeChange>& run :
         {QList{change.value()}, QList{change.value(), again}, QList{change.value(), again, cancelled}}) {
        for (const ChangeEntry& entry : summariseChanges(run)) {
            if (entry.sessionID == 0 || changeWords(entry).isEmpty())
                qFatal("a change told of a session that never opens, or without words");
        }
    }
    return 0;
}
