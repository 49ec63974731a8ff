/*
 * Turns the server's parsed XML into an update decision and into SQL. serverTimeStamp reads the
 * server's time and updateNeeded compares it with the one applied; actionOf sorts an element by
 * its action child, and the builders pair fixed SQL with parameters that number and text take from
 * the element's children. Nothing here runs a statement or keeps state, so choosing the builder
 * and acting on a lookup's result rest with the caller.
 */
#include "UpdateFile.h"

#include "NumberText.h"

#include <cmath>
#include <limits>

using platform::SqlValue;

namespace {

// A value "taken as a number": the element's text read as a decimal number, 0 when the
// element is missing. Whole numbers go to the database as integers.
SqlValue number(const XmlElement& e, const QString& child) {
    const double v = e.child(child) ? numberFromText(e.childValue(child)) : 0.0;
    // Below 9.0e15 a double holds whole numbers exactly and the cast to 64 bits fits, so 12.0 goes
    // out as integer 12 while 12.5 falls through.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.0e15)
        return SqlValue::fromInteger(static_cast<std::int64_t>(v));
    // NaN becomes SQL NULL; fractions, infinities and larger whole numbers stay real.
    return std::isnan(v) ? SqlValue::null() : SqlValue::fromReal(v);
}

// A missing child gives the same empty text as an empty one. A child that holds elements gives its
// markup, own tags included, so HTML in a description is kept as written.
SqlValue text(const XmlElement& e, const QString& child) {
    return SqlValue::fromText(e.childValue(child));
}

} // namespace

std::optional<QDateTime> serverTimeStamp(const XmlElement& root) {
    // Empty parts are skipped, so several blanks between date and time still give two parts.
    const QStringList parts =
        root.childValue(QStringLiteral("timestamp")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return std::nullopt;
    const QStringList date = parts.at(0).split(QLatin1Char('-'));
    const QStringList time = parts.at(1).split(QLatin1Char(':'));
    // A missing part counts as 0: a time of 9:30 gets 0 seconds, but a date of 2012-04 gets day 0,
    // which is not valid.
    auto part = [](const QStringList& list, int i) {
        const double v = i < list.size() ? numberFromText(list.at(i)) : 0.0;
        // A number beyond any int is no part of a date: -1 makes the date invalid, as a text does.
        return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<int>::max() ? static_cast<int>(v) : -1;
    };
    return QDateTime(QDate(part(date, 0), part(date, 1), part(date, 2)),
                     QTime(part(time, 0), part(time, 1), part(time, 2)), Qt::LocalTime);
}

// With nothing applied yet the answer is true, even for an invalid server time. Equal stamps give
// false: 09:30:00 applied against 09:30:00 needs no update, against 09:30:01 it does.
bool updateNeeded(const std::optional<QDateTime>& applied, const QDateTime& server) {
    // A server time that is no date at all cannot be later than anything applied.
    return !applied || (server.isValid() && *applied < server);
}

// The match is exact and case-sensitive; a missing action gives Other, as an unknown word does.
UpdateAction actionOf(const XmlElement& element) {
    const QString action = element.childValue(QStringLiteral("action"));
    if (action == QLatin1String("add"))
        return UpdateAction::Add;
    if (action == QLatin1String("update"))
        return UpdateAction::Update;
    if (action == QLatin1String("delete"))
        return UpdateAction::Delete;
    return UpdateAction::Other;
}

// Overwrites each listed column, so a missing child sets its column to 0 or empty text instead of
// keeping the old value. favorite is not listed, so a stored mark survives the update.
UpdateStatement sessionUpdate(const XmlElement& s) {
    // Parameter names follow the placeholders, not the columns: trackName is bound as :track.
    return {QStringLiteral(
                "UPDATE sessions SET time = :time, day = :day, timestamp = :timestamp, title = :title, "
                "speaker = :speaker, speakerID = :speakerID, speakerCount = :speakerCount, details = "
                ":details, room = :room, trackName = :track, displayOrder = :order, haschild = :haschild, "
                "externalURL = :url, endPos = :endpos WHERE sessionID = :sessionID"),
            {{":sessionID", number(s, "sessionID")},
             {":time", text(s, "time")},
             {":day", text(s, "day")},
             {":timestamp", text(s, "timestamp")},
             {":title", text(s, "title")},
             {":speaker", text(s, "speaker")},
             {":speakerID", text(s, "speakerID")},
             {":speakerCount", number(s, "speakerCount")},
             {":details", text(s, "details")},
             {":room", text(s, "room")},
             {":track", text(s, "trackName")},
             {":order", number(s, "displayOrder")},
             {":haschild", text(s, "hasChild")},
             {":url", text(s, "externalURL")},
             {":endpos", number(s, "endPos")}}};
}

UpdateStatement sessionDelete(const XmlElement& s) {
    return {QStringLiteral("DELETE FROM sessions WHERE sessionID = :sessionID"),
            {{":sessionID", number(s, "sessionID")}}};
}

// Converts the ID just as sessionInsert does, so both mean the same row.
UpdateStatement sessionLookup(const XmlElement& s) {
    return {QStringLiteral("SELECT * FROM sessions WHERE sessionID = :sessionID"),
            {{":sessionID", number(s, "sessionID")}}};
}

// A new row starts with favorite 0, whatever the element holds. A missing endPos is stored as 0,
// not as SessionVO's default of 500.
UpdateStatement sessionInsert(const XmlElement& s) {
    return {QStringLiteral(
                "INSERT INTO sessions (sessionID, time, day, timestamp, trackName, room, speakerCount, "
                "speaker, speakerID, title, details,displayOrder, hasChild, favorite, externalURL, "
                "endPos)VALUES (:sessionID, :time, :day, :timestamp, :trackName, :room, :speakerCount, "
                ":speaker, :speakerID, :title, :details,:displayOrder, :hasChild, :favorite, "
                ":externalURL, :endPos)"),
            {{":sessionID", number(s, "sessionID")},
             {":time", text(s, "time")},
             {":day", text(s, "day")},
             {":timestamp", text(s, "timestamp")},
             {":trackName", text(s, "trackName")},
             {":room", text(s, "room")},
             {":speakerCount", number(s, "speakerCount")},
             {":speaker", text(s, "speaker")},
             {":speakerID", text(s, "speakerID")},
             {":title", text(s, "title")},
             {":details", text(s, "details")},
             {":displayOrder", number(s, "displayOrder")},
             {":hasChild", text(s, "hasChild")},
             {":favorite", SqlValue::fromInteger(0)},
             {":externalURL", text(s, "externalURL")},
             {":endPos", number(s, "endPos")}}};
}

// speaker_id only selects the row; an ID without a row changes nothing.
UpdateStatement speakerUpdate(const XmlElement& s) {
    return {
        QStringLiteral("UPDATE speakers SET speaker_firstname = :speaker_firstname, speaker_lastname = "
                       ":speaker_lastname, speaker_photo = :speaker_photo, speaker_bio = :speaker_bio WHERE "
                       "speaker_id = :speaker_id"),
        {{":speaker_id", number(s, "speaker_id")},
         {":speaker_firstname", text(s, "speaker_firstname")},
         {":speaker_lastname", text(s, "speaker_lastname")},
         {":speaker_photo", text(s, "speaker_photo")},
         {":speaker_bio", text(s, "speaker_bio")}}};
}

UpdateStatement speakerDelete(const XmlElement& s) {
    return {QStringLiteral("DELETE FROM speakers WHERE speaker_id = :speaker_id"),
            {{":speaker_id", number(s, "speaker_id")}}};
}

UpdateStatement speakerLookup(const XmlElement& s) {
    return {QStringLiteral("SELECT * FROM speakers WHERE speaker_id = :speaker_id"),
            {{":speaker_id", number(s, "speaker_id")}}};
}

// Names five columns; others in the table take their defaults.
UpdateStatement speakerInsert(const XmlElement& s) {
    return {QStringLiteral(
                "INSERT INTO speakers (speaker_id, speaker_firstname, speaker_lastname, speaker_photo, "
                "speaker_bio)VALUES (:speaker_id, :speaker_firstname, :speaker_lastname, :speaker_photo, "
                ":speaker_bio)"),
            {{":speaker_id", number(s, "speaker_id")},
             {":speaker_firstname", text(s, "speaker_firstname")},
             {":speaker_lastname", text(s, "speaker_lastname")},
             {":speaker_photo", text(s, "speaker_photo")},
             {":speaker_bio", text(s, "speaker_bio")}}};
}
