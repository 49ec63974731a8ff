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
        QStringLiteral(
            "CREATE TABLE session_keys (position INTEGER PRIMARY KEY, sessionID, day, stamp, room, "
            "time, title)"),
        QStringLiteral(
            "CREATE VIRTUAL TABLE session_text USING fts5(title, details, speakers, track, room, %1)")
            .arg(kOptions),
        QStringLiteral("CREATE TABLE speaker_keys (position INTEGER PRIMARY KEY, speaker_id, first, last)"),
        QStringLiteral("CREATE VIRTUAL TABLE speaker_text USING fts5(name, %1)").arg(kOptions)};
}

QStringList dropTables() {
    return {QStringLiteral("DROP TABLE IF EXISTS session_keys"),
            QStringLiteral("DROP TABLE IF EXISTS session_text"),
            QStringLiteral("DROP TABLE IF EXISTS speaker_keys"),
            QStringLiteral("DROP TABLE IF EXISTS speaker_text")};
}

QStringList fillSessions(bool changedOnly) {
    // The days, their order and the order within a day as the load reads them: the schedule
    // lists a day by time stamp, then room, and sessions that share both as they are stored.
    const QString from =
        QStringLiteral(" FROM %1.sessions WHERE day IN ('Sunday', 'Monday', 'Tuesday', 'Wednesday')%2")
            .arg(kSessionsSchema, changedOnly ? changedKeys(QStringLiteral("sessionID")) : QString());
    return {QStringLiteral(
                "INSERT INTO session_keys (position, sessionID, day, stamp, room, time, title) SELECT "
                "rowid, sessionID, CASE day WHEN 'Sunday' THEN 0 WHEN 'Monday' THEN 1 WHEN 'Tuesday' THEN 2 "
                "ELSE 3 END, timestamp, %1, time, %2")
                    .arg(textOnly(QStringLiteral("room")), textOnly(QStringLiteral("title"))) +
                from,
            QStringLiteral(
                "INSERT INTO session_text (rowid, title, details, speakers, track, room) SELECT rowid, %1, "
                "iif(typeof(details) = 'text', %2(details), NULL), %3, %4, %5")
                    .arg(textOnly(QStringLiteral("title")), kTextFunction,
                         textOnly(QStringLiteral("speaker")), textOnly(QStringLiteral("trackName")),
                         textOnly(QStringLiteral("room"))) +
                from};
}

QStringList fillSpeakers(bool changedOnly) {
    const QString from =
        QStringLiteral(" FROM %1.speakers WHERE 1%2")
            .arg(kSpeakersSchema, changedOnly ? changedKeys(QStringLiteral("speaker_id")) : QString());
    return {QStringLiteral(
                "INSERT INTO speaker_keys (position, speaker_id, first, last) SELECT rowid, speaker_id, "
                "speaker_firstname, speaker_lastname") +
                from,
            QStringLiteral(
                "INSERT INTO speaker_text (rowid, name) SELECT rowid, ifnull(speaker_firstname, '') || ' ' "
                "|| ifnull(speaker_lastname, '')") +
                from};
}

QStringList forgetSessions() {
    return {QStringLiteral(
                "DELETE FROM session_text WHERE rowid IN (SELECT position FROM session_keys WHERE 1%1)")
                .arg(changedKeys(QStringLiteral("sessionID"))),
            QStringLiteral("DELETE FROM session_keys WHERE 1") + changedKeys(QStringLiteral("sessionID"))};
}

QStringList forgetSpeakers() {
    return {QStringLiteral(
                "DELETE FROM speaker_text WHERE rowid IN (SELECT position FROM speaker_keys WHERE 1%1)")
                .arg(changedKeys(QStringLiteral("speaker_id"))),
            QStringLiteral("DELETE FROM speaker_keys WHERE 1") + changedKeys(QStringLiteral("speaker_id"))};
}

QString query() {
    // The keys the rows are ordered by stay inside: only what names a record comes back.
    return QStringLiteral(
        "SELECT kind, sessionID, day, title, time, room FROM ("
        "SELECT 0 AS kind, k.sessionID, k.day, iif(k.sessionID = 0, k.title, NULL) AS title, "
        "iif(k.sessionID = 0, k.time, NULL) AS time, iif(k.sessionID = 0, k.room, NULL) AS room, k.stamp AS "
        "first, "
        "k.room AS second, k.position FROM session_text JOIN session_keys AS k ON k.position = "
        "session_text.rowid "
        "WHERE session_text MATCH :match "
        "UNION ALL SELECT 1, p.speaker_id, NULL, NULL, NULL, NULL, p.first, p.last, p.position FROM "
        "speaker_text "
        "JOIN speaker_keys AS p ON p.position = speaker_text.rowid WHERE speaker_text MATCH :match) "
        "ORDER BY kind, day, first, second, position");
}

} // namespace search_schema
