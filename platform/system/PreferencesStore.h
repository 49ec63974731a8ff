#pragma once

#include "Outcome.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// The app's persistent key-value store: one small file in storage per store name. Every write
// goes to disk at once through a temporary file that replaces the old one only when complete,
// so a crash mid-write leaves the previous store whole.
class PreferencesStore {
public:
    // Opens (reads) the store; an absent file is an empty store. A file that cannot be read
    // as a store is set aside under a ".unreadable" name before anything is written over it.
    PreferencesStore(const QString& storageDir, const QString& name);

    // How the opening went: failed, with the problem in one line, when the file could not be
    // read (the store is then empty, and usable all the same).
    const Done& opened() const { return m_opened; }

    // True when the key holds a value of any kind.
    bool contains(const QString& key) const { return m_values.contains(key); }
    // A number reads back exactly as it was set: every double, NaN, the infinities and the sign
    // of zero included. Nothing when the key holds another kind of value.
    std::optional<double> number(const QString& key) const;
    std::optional<QDateTime> dateTime(const QString& key) const;
    // A list of texts; nothing when the key holds another kind of value (a list that holds
    // anything but texts among them).
    std::optional<QStringList> texts(const QString& key) const;
    // The value is kept in memory whether or not the write to disk works.
    Done setNumber(const QString& key, double value);
    Done setDateTime(const QString& key, const QDateTime& value);
    Done setTexts(const QString& key, const QStringList& value);
    // The key is gone from memory whether or not the write to disk works.
    Done remove(const QString& key);

private:
    Done flush();

    QString m_path;
    QJsonObject m_values;
    Done m_opened;
};

} // namespace platform
