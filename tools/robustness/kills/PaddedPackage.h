#pragma once

#include "Outcome.h"

#include <QString>
#include <QTemporaryDir>

// A package folder like the built one whose two databases carry a table of padding, so that the
// first run's copy of them into storage takes long enough for a kill to land in the middle of it.
class PaddedPackage {
public:
    PaddedPackage(const QString& package, int paddingMiB);

    QString path() const { return m_dir.path(); }
    // Whether the package was made; failed with what went wrong.
    const platform::Done& made() const { return m_made; }

private:
    QTemporaryDir m_dir;
    platform::Done m_made;
};
