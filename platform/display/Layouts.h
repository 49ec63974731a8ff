#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace platform {

class Element;
class PictureLibrary;

// Screen layouts and reusable symbols, read from the package's layouts folder.
//
// A layout file holds one element tree: every element has a "name", a "type" ("group",
// "picture" or "text"), its reference position "x"/"y" for the 480 x 800 layout, and per type
// "looks" (picture files, look 1 first), or "text"/"html" with a "font". A "symbol" entry
// instantiates layouts/symbols/<symbol>.json in its place. All files are parsed once, up front,
// so that a broken package is found at start and every later build is cheap.
class Layouts {
public:
    Layouts(QString layoutsDir, PictureLibrary& pictures);

    // Reads and checks every file; returns the problems found, one line each.
    QStringList load();

    bool hasScreen(const QString& name) const { return m_screens.contains(name); }
    // A fresh element tree for a screen, at its laid-out state; nullptr for an unknown name.
    Element* buildScreen(const QString& name) const;
    // A fresh instance of a symbol; nullptr for an unknown name.
    Element* create(const QString& symbol) const;

private:
    Element* build(const QJsonObject& node) const;
    void check(const QJsonObject& node, const QString& file, QStringList& problems) const;

    QString m_dir;
    PictureLibrary& m_pictures;
    QHash<QString, QJsonObject> m_screens;
    QHash<QString, QJsonObject> m_symbols;
};

} // namespace platform
