#pragma once

#include <QJsonArray>
#include <QString>
#include <QTemporaryDir>

// A package folder for a test: the built package's layouts and pictures, with programme
// databases of the test's own (small JSON arrays as in assets/data) or copies of the bundled ones.
class FixturePackage {
public:
    // Copies of the bundled databases.
    FixturePackage();
    FixturePackage(const QJsonArray& speakers, const QJsonArray& sessions);

    QString path() const { return m_dir.path(); }
    // Gives the package a copy of the layouts of its own, which the test may then damage, and
    // returns the path of one layout file in it ("details.json", "symbols/header.json").
    QString ownLayout(const QString& file);
    // The same for a file of another folder of the package ("pictures", "prerendered").
    QString ownFile(const QString& folder, const QString& file);
    QString database(const QString& name) const { return m_dir.filePath(name); }

private:
    void linkAssets();
    QTemporaryDir m_dir;
};

// The one speaker of the small programmes the tests write: Ines Mora, speaker 1, without a photo.
QJsonArray oneSpeaker();

// Runs SQL on a database file directly; returns an empty text or the error.
QString execSql(const QString& databaseFile, const QString& sql);
// The first column of the first row of a query, as text ("NULL" for NULL, "" when no row).
QString querySql(const QString& databaseFile, const QString& sql);
