#pragma once

#include <QHash>
#include <QJsonObject>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>

namespace platform {

class Element;
class Look;
class PictureLibrary;
struct LayoutNeeds;

// Screen layouts and reusable symbols, read from the package's layouts folder.
//
// A layout file holds one element tree: every element has a "name", a "type" ("group",
// "picture" or "text"), its reference position "x"/"y" for the 480 x 800 layout, and per type
// "looks" (picture files, look 1 first), or "text"/"html" with a "font", whose "color" is a
// role of the look's palette ("text.primary") or "#rrggbb". A "symbol" entry
// instantiates layouts/symbols/<symbol>.json in its place. All files are parsed once, up front,
// so that a broken package is found at start and every later build is cheap.
//
// An element declares how it follows a screen of another size than the 480 x 800 reference,
// W x H, in "adapt": "x": "center" moves it right by (W - 480) / 2 (a block centred on the
// screen), "x": "shift" moves it right by W - 480 (it keeps its distance to the right edge),
// "x": "middle" places it so that its horizontal middle stands at W / 2, whatever its width;
// "width": "widen" makes it W - 480 wider, "width": "fill" makes it exactly W wide, and
// "width": "cover" keeps a background drawn wider than the screen covering it from the left
// edge to the right one (after its "x" rule, it stops at the left edge and grows to reach the
// right); "y": "bottom" moves it down by H - 800 (it keeps its distance to the bottom edge).
// The rules are applied as the tree is built for a size, once the element's children are in
// place, so every showing starts adapted. A symbol is placed by the screen that uses it, so it
// has no "y" rule.
//
// What an element is to a screen reader (its role, its name, the looks or parts that make its
// states) is declared in "accessible" (see AccessibleDeclaration); a screen that uses a symbol may
// declare it anew for its instance.
class Layouts {
public:
    // The palette of the folder's palette.json goes into the look, whose scheme the colours of
    // the trees built follow; without a look the layouts keep one of their own, in the light
    // scheme.
    Layouts(QString layoutsDir, PictureLibrary& pictures, Look* look = nullptr);
    ~Layouts();

    // Reads the palette and every layout and checks them; returns the problems found, one line
    // each.
    QStringList load();
    // The name of the palette's file in the layouts folder, which is no screen.
    static constexpr const char* kPaletteFile = "palette.json";

    // Checks that a layout holds every element the code needs, of the kind it needs; returns
    // the problems found, one line each (a missing layout is one).
    QStringList check(const LayoutNeeds& needs) const;

    bool hasScreen(const QString& name) const { return m_screens.contains(name); }
    // A fresh element tree for a screen, laid out for a screen of that size; nullptr for an
    // unknown name.
    Element* buildScreen(const QString& name, QSizeF screen) const;
    // A fresh instance of a symbol, laid out for a screen `width` wide; nullptr for an unknown
    // name.
    Element* create(const QString& symbol, double width) const;
    // Lays the elements of a tree built from the layouts out again for a screen of another size,
    // by the rules they were built with: each moves and grows by what its rules give on the new
    // screen beyond what they gave on the old one, so that what the code did to it since (a
    // list scrolled, a dialog slid in) stays.
    static void readapt(Element& tree, QSizeF from, QSizeF to);

private:
    Element* build(const QJsonObject& node, QSizeF screen) const;
    void check(const QJsonObject& node, const QString& file, bool symbol, QStringList& problems) const;
    // The type ("group", "picture", "text") of each element name in a layout tree, looking into
    // the symbols it uses; where a name is given twice, the first in the tree's order. One walk
    // serves all the names a screen needs, which start-up checks for every screen.
    void collectTypes(const QJsonObject& node, QHash<QString, QString>& types) const;

    QString m_dir;
    PictureLibrary& m_pictures;
    std::unique_ptr<Look> m_ownLook;
    Look* m_look;
    QHash<QString, QJsonObject> m_screens;
    QHash<QString, QJsonObject> m_symbols;
};

} // namespace platform
