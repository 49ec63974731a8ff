#include "SearchSchema.h"

namespace search_schema {

namespace {

// What the index makes of each text: words folded to lower case, diacritics removed from every
// letter ("Müller" is found by "muller"), and the prefixes of 2 and 3 characters indexed too, so
// that the first keys typed do not go through every word that begins with them.
const QString kOptions = QStringLiteral("tokenize = 'unicode61 remove_diacritics 2', prefix = '2 3'");

// A text column as a record reads it: any other value is no text.
QString textOnly(const QString& column) {
    return QStringLiteral("iif(typeof(%1) = 'text', %1, NULL)").arg(column);
}

QString changedKeys(const QString& column) {
    return QStringLiteral(" AND %1 IN (SELECT value FROM json_each(:changed))").arg(column);
}

} // namespace

QStringList createTables() {
    return {
        QStringLiteral("CREATE VIRTUAL TABLE session_text USING fts5(title, details, speakers, track, room, "
                       "sessionID UNINDEXED, day UNINDEXED, stamp UNINDEXED, time UNINDEXED, "
                       "position UNINDEXED, %1)")
            .arg(kOptions),
        QStringLiteral("CREATE VIRTUAL TABLE speaker_text USING fts5(name, speaker_id UNINDEXED, "
                       "first UNINDEXED, last UNINDEXED, position UNINDEXED, %1)")
            .arg(kOptions)};
}

QStringList dropTables() {
    return {QStringLiteral("DROP TABLE IF EXISTS session_text"),
            QStringLiteral("DROP TABLE IF EXISTS speaker_text")};
}

QString fillSessions(bool changedOnly) {
    // The days, their order and the order within a day as the load reads them: the schedule
    // lists a day by time stamp, then room, and sessions that share both as they are stored.
    return QStringLiteral(
               "INSERT INTO session_text (title, details, speakers, track, room, sessionID, day, stamp, "
               "time, position) SELECT %1, iif(typeof(details) = 'text', %2(details), NULL), %3, %4, %5, "
               "sessionID, CASE day WHEN 'Sunday' THEN 0 WHEN 'Monday' THEN 1 WHEN 'Tuesday' THEN 2 "
               "ELSE 3 END, timestamp, time, rowid FROM %6.sessions "
               "WHERE day IN ('Sunday', 'Monday', 'Tuesday', 'Wednesday')%7")
        .arg(textOnly("title"), kTextFunction, textOnly("speaker"), textOnly("trackName"), textOnly("room"),
             kSessionsSchema, changedOnly ? changedKeys("sessionID") : QString());
}

QString fillSpeakers(bool changedOnly) {
    return QStringLiteral("INSERT INTO speaker_text (name, speaker_id, first, last, position) "
                          "SELECT ifnull(speaker_firstname, '') || ' ' || ifnull(speaker_lastname, ''), "
                          "speaker_id, speaker_firstname, speaker_lastname, rowid FROM %1.speakers WHERE 1%2")
        .arg(kSpeakersSchema, changedOnly ? changedKeys("speaker_id") : QString());
}

QString forgetSessions() {
    return QStringLiteral("DELETE FROM session_text WHERE 1") + changedKeys("sessionID");
}

QString forgetSpeakers() {
    return QStringLiteral("DELETE FROM speaker_text WHERE 1") + changedKeys("speaker_id");
}

QString query() {
    return QStringLiteral(
        "SELECT 0 AS kind, sessionID, day, iif(sessionID = 0, title, NULL) AS title, "
        "iif(sessionID = 0, time, NULL) AS time, iif(sessionID = 0, room, NULL) AS room, stamp AS first, "
        "room AS second, position FROM session_text WHERE session_text MATCH :match "
        "UNION ALL SELECT 1, speaker_id, NULL, NULL, NULL, NULL, first, last, position FROM speaker_text "
        "WHERE speaker_text MATCH :match ORDER BY kind, day, first, second, position");
}

} // namespace search_schema
