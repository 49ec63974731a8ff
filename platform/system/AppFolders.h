#pragma once

#include "Outcome.h"

#include <QString>

namespace platform {

// The app package's read-only folder and the app's private storage folder, and the user's
// documents folder, where the app puts what it hands to other apps.
class AppFolders {
public:
    // The cache folder holds what can be fetched again (the map's tiles); empty for none.
    AppFolders(QString packageDir, QString storageDir, QString cacheDir = {}, QString documentsDir = {})
        : m_package(std::move(packageDir))
        , m_storage(std::move(storageDir))
        , m_cache(std::move(cacheDir))
        , m_documents(std::move(documentsDir)) {}

    const QString& packageDir() const { return m_package; }
    const QString& storageDir() const { return m_storage; }
    const QString& cacheDir() const { return m_cache; }
    // Empty when the app has none.
    const QString& documentsDir() const { return m_documents; }
    QString packagePath(const QString& name) const { return m_package + '/' + name; }
    QString storagePath(const QString& name) const { return m_storage + '/' + name; }

    bool existsInStorage(const QString& name) const;
    // Copies a package file into storage, synchronously. The copy appears under its name only
    // once it is complete, so a run that stops half-way never leaves a partial file behind that
    // a later run would take for an installed one.
    Done copyToStorage(const QString& name) const;

    // Checks at start that the package can be read and the storage created and written;
    // a problem is one line.
    Done checkPackage(const QStringList& required) const;
    Done prepareStorage() const;

private:
    QString m_package;
    QString m_storage;
    QString m_cache;
    QString m_documents;
};

} // namespace platform
