/*
 * Reads the two JSON arrays of a programme folder and fills in what the sessions may leave out.
 * readProgramme gets the raw arrays from readProgrammeAsWritten and hands them to
 * completeProgramme, which looks up speaker ids in a table of names built from the first array.
 * The first problem met ends the work and goes up as a failed outcome with its message, so a
 * caller gets a whole programme or none.
 */
#include "ProgrammeSource.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A document that parses but has an object at the top is refused as well, so callers can rely on
// an array.
platform::Outcome<QJsonArray> readArray(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return platform::Outcome<QJsonArray>::failure(QStringLiteral("%1: %2").arg(path, file.errorString()));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return platform::Outcome<QJsonArray>::failure(QStringLiteral("%1: not a JSON array (%2 at offset %3)")
                                                          .arg(path, error.errorString())
                                                          .arg(error.offset));
    return doc.array();
}

} // namespace

platform::Outcome<Programme> readProgrammeAsWritten(const QString& sourceDir) {
    const auto speakers = readArray(sourceDir + "/speakers.json");
    if (!speakers)
        return platform::Outcome<Programme>::failure(speakers.problem());
    const auto sessions = readArray(sourceDir + "/sessions.json");
    if (!sessions)
        return platform::Outcome<Programme>::failure(sessions.problem());
    return Programme{speakers.value(), sessions.value()};
}

platform::Outcome<Programme> readProgramme(const QString& sourceDir) {
    auto written = readProgrammeAsWritten(sourceDir);
    if (!written)
        return written;
    return completeProgramme(written->speakers, written->sessions);
}

platform::Outcome<Programme> completeProgramme(const QJsonArray& speakers, const QJsonArray& sessions) {
    QHash<int, QString> names;
    for (const auto& v : speakers) {
        const QJsonObject s = v.toObject();
        // An id that is not a whole number is filed under 0, and when two speakers share an id the
        // later name replaces the earlier.
        names.insert(s.value("speaker_id").toInt(),
                     s.value("speaker_firstname").toString() + ' ' + s.value("speaker_lastname").toString());
    }
    Programme programme{speakers, {}};
    for (const auto& v : sessions) {
        QJsonObject s = v.toObject();
        if (!s.contains("favorite"))
            s.insert("favorite", 0);
        // A source that states the names and the count itself is taken as it stands.
        if (s.contains("speaker") && s.contains("speakerCount")) {
            programme.sessions.append(s);
            continue;
        }
        QStringList shown;
        // "3, 7," gives 3 and 7: the empty piece after the last comma is skipped and the space
        // before 7 is trimmed.
        for (const QString& id : s.value("speakerID").toString().split(',', Qt::SkipEmptyParts)) {
            const auto it = names.constFind(id.trimmed().toInt());
            if (it == names.cend())
                return platform::Outcome<Programme>::failure(
                    QStringLiteral("session %1 names the unknown speaker %2")
                        .arg(s.value("sessionID").toInt())
                        .arg(id));
            shown << *it;
        }
        // With no speakers the text is null, which the writer stores as SQL NULL, and the count
        // below becomes 0.
        if (!s.contains("speaker"))
            s.insert("speaker", shown.isEmpty() ? QJsonValue() : QJsonValue(shown.join(", ")));
        if (!s.contains("speakerCount"))
            s.insert("speakerCount", static_cast<int>(shown.size()));
        programme.sessions.append(s);
    }
    return programme;
}
