/*
 * Keeps typed values in a JSON object in memory and mirrors it to one file. The constructor loads
 * the file, the getters read memory only, and each setter changes memory and then rewrites the
 * whole file through flush. An entry is an object with a type and a value, so a getter can tell a
 * number from a date and time.
 */
#include "system/PreferencesStore.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace platform {

namespace {
const QString kNumber = QStringLiteral("number");
const QString kDateTime = QStringLiteral("dateTime");
} // namespace

PreferencesStore::PreferencesStore(const QString& storageDir, const QString& name)
    : m_path(storageDir + '/' + name + QStringLiteral(".store")) {
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        m_problem = QStringLiteral("the store %1 cannot be read: %2").arg(m_path, file.errorString());
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        m_values = doc.object();
        return;
    }
    // The earlier set-aside file has to go first, because QFile::rename does not overwrite an
    // existing file. Only the latest unreadable store is therefore kept.
    const QString aside = m_path + QStringLiteral(".unreadable");
    QFile::remove(aside);
    QFile::rename(m_path, aside);
    m_problem = QStringLiteral("the store %1 was unreadable and has been set aside as %2").arg(m_path, aside);
}

std::optional<double> PreferencesStore::number(const QString& key) const {
    // An absent key gives an empty object here, which then fails the type test, so absent and
    // wrongly typed entries both end as nullopt.
    const QJsonObject entry = m_values.value(key).toObject();
    if (entry.value("type").toString() != kNumber || !entry.value("value").isDouble())
        return std::nullopt;
    return entry.value("value").toDouble();
}

std::optional<QDateTime> PreferencesStore::dateTime(const QString& key) const {
    const QJsonObject entry = m_values.value(key).toObject();
    if (entry.value("type").toString() != kDateTime)
        return std::nullopt;
    const QDateTime value = QDateTime::fromString(entry.value("value").toString(), Qt::ISODateWithMs);
    return value.isValid() ? std::optional<QDateTime>(value) : std::nullopt;
}

Done PreferencesStore::setNumber(const QString& key, double value) {
    // Inserting replaces the whole entry, so a key that held a date and time becomes a number.
    m_values.insert(key, QJsonObject{{"type", kNumber}, {"value", value}});
    return flush();
}

Done PreferencesStore::setDateTime(const QString& key, const QDateTime& value) {
    // Written with its offset from UTC, so that a time in the hour that repeats when the clocks
    // go back reads back as the same moment.
    const QDateTime withOffset = value.toOffsetFromUtc(value.offsetFromUtc());
    // The later of two 02:30 readings, for instance, is stored with +01:00 and the earlier with
    // +02:00.
    m_values.insert(key, QJsonObject{{"type", kDateTime}, {"value", withOffset.toString(Qt::ISODateWithMs)}});
    return flush();
}

Done PreferencesStore::flush() {
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return Done::failure(file.errorString());
    // The result of the write needs no test of its own: QSaveFile remembers a write error and
    // commit then fails, leaving the old file in place.
    file.write(QJsonDocument(m_values).toJson(QJsonDocument::Indented));
    if (!file.commit())
        return Done::failure(file.errorString());
    return {};
}

} // namespace platform
