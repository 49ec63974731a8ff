#pragma once

#include <QString>
#include <QTemporaryDir>

// A package folder like the built one whose two databases carry a table of padding, so that the
// first run's copy of them into storage takes long enough for a kill to land in the middle of it.
class PaddedPackage {
public:
    PaddedPackage(const QString& package, int paddingMiB);

    QString path() const { return m_dir.path(); }
    // Empty when the package was made; otherwise what failed.
    const QString& problem() const { return m_problem; }

private:
    QTemporaryDir m_dir;
    QString m_problem;
};
