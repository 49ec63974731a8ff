/*
 * Writes a programme's speakers and sessions as two JSON files in one folder. sourceFileText()
 * gives each record a fixed order of keys, and writeSourceFolder() writes both texts through
 * QSaveFile, which replaces the target only at commit(). Both files are written before the first
 * is committed, so an error while writing leaves the old pair as it was.
 */
#include "SourceWriter.h"

#include "JsonWriter.h"

#include <QDir>
#include <QJsonObject>
#include <QSaveFile>
#include <memory>

const QStringList& sessionKeyOrder() {
    // Built at the first call and kept until the program ends, so the reference, and the pointer
    // writeSourceFolder() takes to it, stay valid.
    static const QStringList keys = {"sessionID", "day",         "time",   "timestamp",    "title",
                                     "speakerID", "trackName",   "room",   "displayOrder", "hasChild",
                                     "details",   "externalURL", "endPos", "guid"};
    return keys;
}

const QStringList& speakerKeyOrder() {
    static const QStringList keys = {"speaker_id",      "speaker_firstname", "speaker_lastname",
                                     "speaker_company", "speaker_title",     "speaker_photo",
                                     "speaker_bio"};
    return keys;
}

QByteArray sourceFileText(const QJsonArray& records, const QStringList& keyOrder) {
    QByteArray out;
    JsonWriter json(out);
    json.beginArray();
    for (const auto& v : records) {
        const QJsonObject record = v.toObject();
        json.beginObject();
        for (const QString& key : keyOrder) {
            // A listed key that the record lacks is left out, not written as null.
            if (record.contains(key))
                json.field(key, record.value(key));
        }
        // Keys not in the list are kept and follow in QJsonObject's sorted order: with the order
        // day, title, a record of title, zone and day is written as day, title, zone.
        for (auto it = record.begin(); it != record.end(); ++it) {
            if (!keyOrder.contains(it.key()))
                json.field(it.key(), it.value());
        }
        json.endObject();
    }
    json.endArray();
    return out;
}

platform::Done writeSourceFolder(const Programme& programme, const QString& folder) {
    if (!QDir().mkpath(folder))
        return platform::Done::failure(QStringLiteral("cannot create the folder %1").arg(folder));
    const std::pair<QString, std::pair<const QJsonArray*, const QStringList*>> files[] = {
        {QStringLiteral("speakers.json"), {&programme.speakers, &speakerKeyOrder()}},
        {QStringLiteral("sessions.json"), {&programme.sessions, &sessionKeyOrder()}},
    };
    // Each file's text is made, written and let go in turn.
    std::unique_ptr<QSaveFile> saves[2];
    for (std::size_t i = 0; i < 2; ++i) {
        const QString path = QDir(folder).filePath(files[i].first);
        saves[i] = std::make_unique<QSaveFile>(path);
        QSaveFile& file = *saves[i];
        const QByteArray text = sourceFileText(*files[i].second.first, *files[i].second.second);
        // write() may take fewer bytes than given, so the count is compared with the whole size.
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return platform::Done::failure(
                QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    }
    for (auto& file : saves) {
        if (!file->commit())
            return platform::Done::failure(
                QStringLiteral("cannot write %1: %2").arg(file->fileName(), file->errorString()));
    }
    return {};
}
