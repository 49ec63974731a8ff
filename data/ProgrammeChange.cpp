/*
 * Turns the stored row of a change record into a ProgrammeChange, or into a failure that says why
 * it cannot be one. changeFromRow checks the numbers and the kind before it fills anything in,
 * then has sessionFromRow read the session's key and texts. A cancelled session also needs the
 * JSON of its last record, which lastKnownRecord turns back into a row and passes through that
 * same conversion. Nothing is kept between calls except constant tables.
 */
#include "ProgrammeChange.h"

#include "RowConversion.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <array>
#include <cmath>

using platform::SqlRow;
using platform::SqlValue;

namespace {

using Problem = platform::Outcome<ProgrammeChange>;

// Searched in both directions. A kind added to the enum needs a pair here, or its name comes out
// empty and its rows are refused.
constexpr std::array<std::pair<ChangeKind, const char*>, 6> kKindNames{
    {{ChangeKind::New, "new"},
     {ChangeKind::Time, "time"},
     {ChangeKind::Room, "room"},
     {ChangeKind::Title, "title"},
     {ChangeKind::Details, "details"},
     {ChangeKind::Cancelled, "cancelled"}}};

// A JSON value as the SQLite value json_object was given: whole numbers as integers.
SqlValue sqlValueOf(const QJsonValue& v) {
    if (v.isString())
        return SqlValue::fromText(v.toString());
    if (v.isDouble()) {
        const double d = v.toDouble();
        // 9.0e15 lies just below 2^53, so a whole double under it is exact and fits the cast: 12.0
        // becomes the integer 12, while 2.5 stays real.
        if (d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return SqlValue::fromInteger(static_cast<std::int64_t>(d));
        return SqlValue::fromReal(d);
    }
    // Booleans, arrays, objects and absent keys end here as well as JSON null.
    return SqlValue::null();
}

// The session's place, from the record's columns of one side ("old" or "new"), read as the load
// reads a session's texts: anything but a text is empty.
SessionPlace placeOf(const platform::SqlRowAccess& row, const QString& side) {
    const SessionVO read = sessionFromRow(SqlRow{{"day", row.column(side + "Day")},
                                                 {"time", row.column(side + "Time")},
                                                 {"room", row.column(side + "Room")},
                                                 {"title", row.column(side + "Title")}});
    return {read.day, read.time, read.room, read.title};
}

} // namespace

std::optional<SessionVO> lastKnownRecord(const SqlValue& value) {
    if (!value.isText())
        return std::nullopt;
    // Text that does not parse gives a null document, so it fails the object test just as a JSON
    // array does.
    const QJsonDocument document = QJsonDocument::fromJson(value.text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject record = document.object();
    SqlRow row;
    // A key that the object lacks still enters the row, as null; even an empty object therefore
    // gives a record.
    for (const QString& column : lastKnownColumns())
        row.insert(column, sqlValueOf(record.value(column)));
    return sessionFromRow(row);
}

QString changeKindName(ChangeKind kind) {
    for (const auto& [k, name] : kKindNames) {
        if (k == kind)
            return QString::fromLatin1(name);
    }
    return {};
}

std::optional<ChangeKind> changeKindNamed(const QString& name) {
    for (const auto& [kind, n] : kKindNames) {
        if (name == QLatin1String(n))
            return kind;
    }
    return std::nullopt;
}

const QStringList& lastKnownColumns() {
    // These names serve both as keys of the JSON object and as columns of the row, so a name must
    // suit both.
    static const QStringList columns{"sessionID", "time",         "day",     "timestamp", "title",
                                     "speaker",   "speakerID",    "details", "room",      "trackName",
                                     "hasChild",  "speakerCount", "favorite"};
    return columns;
}

platform::Outcome<ProgrammeChange> changeFromRow(const platform::SqlRowAccess& row) {
    ProgrammeChange change;
    const SqlValue id = row.column("changeID");
    const SqlValue update = row.column("updateNumber");
    const SqlValue seen = row.column("seen");
    if (id.type != SqlValue::Type::Integer || update.type != SqlValue::Type::Integer || update.integer < 1)
        return Problem::failure(QStringLiteral("its numbers are not whole numbers"));
    if (seen.type != SqlValue::Type::Integer || seen.integer < 0 || seen.integer > 2)
        return Problem::failure(QStringLiteral("whether it was seen is neither 0, 1 nor 2"));
    // A kind that is null or a number is refused like an unknown word.
    const std::optional<ChangeKind> kind =
        row.column("kind").isText() ? changeKindNamed(row.column("kind").text) : std::nullopt;
    if (!kind)
        return Problem::failure(QStringLiteral("its kind is none the app knows"));
    change.changeID = id.integer;
    change.updateNumber = update.integer;
    // 0 gives neither flag, 2 gives seen alone, 1 gives both: a listed change is also seen.
    change.seen = seen.integer != 0;
    change.listed = seen.integer == 1;
    change.kind = *kind;
    // The session's key as the load reads it.
    change.sessionID = sessionFromRow(SqlRow{{"sessionID", row.column("sessionID")}}).sessionID;
    change.before = placeOf(row, QStringLiteral("old"));
    change.after = placeOf(row, QStringLiteral("new"));
    if (change.kind == ChangeKind::Cancelled) {
        change.lastKnown = lastKnownRecord(row.column("lastKnown"));
        if (!change.lastKnown)
            return Problem::failure(QStringLiteral("the cancelled session's last record cannot be read"));
    }
    return change;
}
