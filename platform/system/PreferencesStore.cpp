/*
 * Keeps typed values in a JSON object in memory and mirrors it to one file. The constructor fills
 * the object from the file; the getters read memory alone and compare an entry's type tag before
 * its value. A setter changes memory first and then has `flush` rewrite the whole file, so a
 * failed write loses nothing until the process ends.
 */
#include "system/PreferencesStore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <cmath>
#include <limits>

namespace platform {

namespace {

const QString kNumber = QStringLiteral("number");
const QString kDateTime = QStringLiteral("dateTime");
const QString kTexts = QStringLiteral("texts");

// JSON numbers carry every finite value exactly but not the sign of zero, NaN or the
// infinities: those are written as their names.
const QString kNotANumber = QStringLiteral("NaN");
const QString kInfinity = QStringLiteral("Infinity");
const QString kMinusInfinity = QStringLiteral("-Infinity");
const QString kMinusZero = QStringLiteral("-0");

QJsonValue numberValue(double value) {
    if (std::isnan(value))
        return kNotANumber;
    if (std::isinf(value))
        return value > 0 ? kInfinity : kMinusInfinity;
    // -0.0 compares equal to 0, so the sign bit alone tells them apart; a plain 0 goes on to be
    // written as a number.
    if (value == 0 && std::signbit(value))
        return kMinusZero;
    return value;
}

// The inverse of `numberValue`; a text that is none of the four names gives nothing rather than a
// guess.
std::optional<double> numberOf(const QJsonValue& value) {
    if (value.isDouble())
        return value.toDouble();
    // Earlier versions wrote NaN (and the infinities) as null.
    if (value.isNull() || value == kNotANumber)
        return std::numeric_limits<double>::quiet_NaN();
    if (value == kInfinity)
        return std::numeric_limits<double>::infinity();
    if (value == kMinusInfinity)
        return -std::numeric_limits<double>::infinity();
    if (value == kMinusZero)
        return -0.0;
    return std::nullopt;
}

} // namespace

PreferencesStore::PreferencesStore(const QString& storageDir, const QString& name)
    : m_path(storageDir + '/' + name + QStringLiteral(".store")) {
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        m_opened =
            Done::failure(QStringLiteral("the store %1 cannot be read: %2").arg(m_path, file.errorString()));
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // Closed before the rename further down, which some platforms refuse while the file is open.
    file.close();
    // Parsing without an error is not enough: a file holding `[1, 2]` is valid JSON, but it has no
    // keys and is set aside too.
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        m_values = doc.object();
        return;
    }
    const QString aside = m_path + QStringLiteral(".unreadable");
    // `QFile::rename` does not overwrite, so a file set aside earlier has to go first; just the
    // latest one is kept.
    QFile::remove(aside);
    QFile::rename(m_path, aside);
    m_opened = Done::failure(
        QStringLiteral("the store %1 was unreadable and has been set aside as %2").arg(m_path, aside));
}

std::optional<double> PreferencesStore::number(const QString& key) const {
    // A missing key gives an empty object, whose type is an empty text, so an absent key and one
    // of another kind both end in the same test.
    const QJsonObject entry = m_values.value(key).toObject();
    if (entry.value("type").toString() != kNumber || !entry.contains("value"))
        return std::nullopt;
    return numberOf(entry.value("value"));
}

std::optional<QDateTime> PreferencesStore::dateTime(const QString& key) const {
    const QJsonObject entry = m_values.value(key).toObject();
    if (entry.value("type").toString() != kDateTime)
        return std::nullopt;
    const QDateTime value = QDateTime::fromString(entry.value("value").toString(), Qt::ISODateWithMs);
    return value.isValid() ? std::optional<QDateTime>(value) : std::nullopt;
}

std::optional<QStringList> PreferencesStore::texts(const QString& key) const {
    const QJsonObject entry = m_values.value(key).toObject();
    if (entry.value("type").toString() != kTexts || !entry.value("value").isArray())
        return std::nullopt;
    // One element that is not a text rejects the whole list, while an empty array gives an empty
    // list, not nothing.
    QStringList texts;
    for (const QJsonValue text : entry.value("value").toArray()) {
        if (!text.isString())
            return std::nullopt;
        texts << text.toString();
    }
    return texts;
}

Done PreferencesStore::setNumber(const QString& key, double value) {
    m_values.insert(key, QJsonObject{{"type", kNumber}, {"value", numberValue(value)}});
    return flush();
}

Done PreferencesStore::setDateTime(const QString& key, const QDateTime& value) {
    // Written with its offset from UTC, so that a time in the hour that repeats when the clocks
    // go back reads back as the same moment.
    const QDateTime withOffset = value.toOffsetFromUtc(value.offsetFromUtc());
    // 02:30 in Berlin's repeated hour is written with +02:00 the first time round and +01:00 the
    // second. What reads back has that fixed offset, not the zone it was set in.
    m_values.insert(key, QJsonObject{{"type", kDateTime}, {"value", withOffset.toString(Qt::ISODateWithMs)}});
    return flush();
}

Done PreferencesStore::setTexts(const QString& key, const QStringList& value) {
    m_values.insert(key, QJsonObject{{"type", kTexts}, {"value", QJsonArray::fromStringList(value)}});
    return flush();
}

Done PreferencesStore::remove(const QString& key) {
    // Removing an absent key succeeds without touching the disk.
    if (!m_values.contains(key))
        return {};
    m_values.remove(key);
    return flush();
}

Done PreferencesStore::flush() {
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return Done::failure(file.errorString());
    // The result of `write` needs no test here: `QSaveFile` remembers a write error, and `commit`
    // then fails and leaves the old file in place.
    file.write(QJsonDocument(m_values).toJson(QJsonDocument::Indented));
    if (!file.commit())
        return Done::failure(file.errorString());
    return {};
}

} // namespace platform
