/*
 * Reads a folder of JSON layouts into one map of screens and one of symbols, and builds element
 * trees from them. load() has to run first: it fills the palette and both maps, and building
 * relies on its checks instead of repeating them. A build walks the nodes recursively and ends
 * each element with its size rules, which are stored on the element together with its reference
 * place. A later change of screen size works from those stored rules alone and does not go back to
 * the JSON.
 */
#include "display/Layouts.h"

#include "OneLine.h"
#include "display/AccessibleDeclaration.h"
#include "display/LayoutNeeds.h"
#include "display/Look.h"
#include "display/Picture.h"
#include "display/PictureLibrary.h"
#include "display/TextField.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace platform {

namespace {

// Keys that are missing leave the defaults of TextFormat for family, size and colour; a missing or
// unknown alignment means left, and bold is off unless set.
TextFormat parseFormat(const QJsonObject& font, const Look& look) {
    TextFormat f;
    f.font = font.value("family").toString(f.font);
    f.size = font.value("size").toDouble(f.size);
    if (font.contains("color")) {
        const QString colour = font.value("color").toString();
        if (Palette::isRoleName(colour)) {
            // The role's name is kept beside its present colour, because the colour alone would
            // not tell which role it came from once the scheme changes.
            f.colorRole = colour;
            // Checked when the layouts were loaded.
            f.color = look.colour(colour);
        } else {
            f.color = QColor(colour);
        }
    }
    f.bold = font.value("bold").toBool(false);
    const QString align = font.value("align").toString("left");
    f.align = align == "center" ? TextAlign::Center : align == "right" ? TextAlign::Right : TextAlign::Left;
    return f;
}

constexpr double kReferenceWidth = 480;
constexpr double kReferenceHeight = 800;

struct Placement {
    double x;
    double width;
    double y;
};

// Where the rules place an element laid out at `reference` on the 480 x 800 screen, on a
// screen of the size. A widened or filled width comes before the x rule, so that a middle
// placement takes it; a covering width comes after it.
Placement adapted(const QJsonObject& rules, Placement reference, QSizeF screen) {
    Placement p = reference;
    // Negative on a screen narrower than 480. On one 600 wide it is 120, so an element at x 100
    // goes to 160 with "center" and to 220 with "shift".
    const double widening = screen.width() - kReferenceWidth;
    const QString w = rules.value("width").toString();
    if (w == QLatin1String("widen"))
        p.width += widening;
    else if (w == QLatin1String("fill"))
        p.width = screen.width();
    // "middle" reads the width set just above: an element 200 wide that widens on a 600 wide
    // screen becomes 320 wide and stands at (600 - 320) / 2 = 140.
    const QString x = rules.value("x").toString();
    if (x == QLatin1String("center"))
        p.x += widening / 2;
    else if (x == QLatin1String("shift"))
        p.x += widening;
    else if (x == QLatin1String("middle"))
        p.x = (screen.width() - p.width) / 2;
    if (w == QLatin1String("cover")) {
        // A background drawn wider than the reference screen, whose right end meets the
        // screen's: on a screen wider than the drawing it stops at the left edge and grows to
        // the right one instead of leaving the left part of its row bare.
        p.x = std::min(p.x, 0.0);
        // Take a drawing 700 wide at x -220 with the "shift" rule. On a 600 wide screen it stands
        // at -100 and keeps its 700, which just reaches the right edge; on a 900 wide one x would
        // be 200, is held at 0, and the width grows to 900.
        p.width = std::max(p.width, screen.width() - p.x);
    }
    if (rules.value("y").toString() == QLatin1String("bottom"))
        p.y += screen.height() - kReferenceHeight;
    return p;
}

void place(Element& element, const QJsonObject& rules, Placement to) {
    // The width is written only where a rule governs it, so that a group which takes its width
    // from its children is not given a fixed one.
    if (rules.contains("width"))
        element.setWidth(to.width);
    element.setPos(to.x, to.y);
}

// The rules applied as the tree is built; the element keeps them, with where it stood on the
// reference screen, to be laid out again when the screen's size changes.
void adapt(Element& element, const QJsonObject& rules, QSizeF screen) {
    // Nothing is stored for an element without rules, and readaptTree() takes the empty rules as a
    // sign to leave it where it is.
    if (rules.isEmpty())
        return;
    // Read before place() changes the element; taken afterwards, these values would already hold
    // the adaptation, and a later change of size would count it twice.
    const Placement reference{element.x(), element.width(), element.y()};
    place(element, rules, adapted(rules, reference, screen));
    QJsonObject kept = rules;
    kept.insert("referenceX", reference.x);
    kept.insert("referenceWidth", reference.width);
    kept.insert("referenceY", reference.y);
    element.setSizeRules(kept);
}

void readaptTree(Element& element, QSizeF from, QSizeF to) {
    // Children come first, so that a group measuring them already has its new width when its own
    // rules are worked out. They are visited even if this element has no rules.
    for (Element* child : element.children())
        readaptTree(*child, from, to);
    const QJsonObject& rules = element.sizeRules();
    if (rules.isEmpty())
        return;
    Placement reference{rules.value("referenceX").toDouble(), rules.value("referenceWidth").toDouble(),
                        rules.value("referenceY").toDouble()};
    // A group that measures its children for its width has taken theirs as they are now.
    if (!rules.contains("width"))
        reference.width = element.width();
    // Only the difference between the two results is applied. From 480 to 600 wide, a centred
    // element with reference x 100 gives 100 before and 160 after; if the code has moved it to 130
    // meanwhile, it ends at 190.
    const Placement before = adapted(rules, reference, from);
    const Placement after = adapted(rules, reference, to);
    // What the code did to the element since (a list scrolled, a block moved) stays done.
    place(element, rules,
          {element.x() + after.x - before.x, element.width() + after.width - before.width,
           element.y() + after.y - before.y});
    // A field that only moved needs no new fit. The cast relies on isTextField() being true just
    // for TextField objects.
    if (element.isTextField() && after.width != before.width)
        static_cast<TextField&>(element).refit();
}

// Must be kept in step with adapted(), which passes over a rule it does not know without a word;
// this check is what turns a misspelt rule into a reported problem. A value that is no string
// arrives here as an empty one and is refused.
bool isKnownRule(const QString& key, const QString& rule, bool symbol) {
    if (key == QLatin1String("x"))
        return rule == "center" || rule == "shift" || rule == "middle";
    if (key == QLatin1String("width"))
        return rule == "widen" || rule == "fill" || rule == "cover";
    if (key == QLatin1String("y"))
        return !symbol && rule == "bottom";
    return false;
}

// A missing value or one that is not an array gives an empty list.
QStringList stringList(const QJsonValue& v) {
    QStringList out;
    for (const auto& item : v.toArray())
        out << item.toString();
    return out;
}

// `out` is written only on success and `problem` only on failure.
bool readJson(const QString& path, QJsonObject& out, QString& problem) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // JSON whose top level is an array parses without an error, so the object test is needed as
    // well.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        problem = QStringLiteral("%1: not a layout (%2 at offset %3)")
                      .arg(path, error.errorString())
                      .arg(error.offset);
        return false;
    }
    out = doc.object();
    return true;
}

} // namespace

// m_ownLook is declared before m_look in the class and so is set first, which the last initializer
// depends on. A look passed in is not owned and must outlive this object, as must the picture
// library.
Layouts::Layouts(QString layoutsDir, PictureLibrary& pictures, Look* look)
    : m_dir(std::move(layoutsDir))
    , m_pictures(pictures)
    , m_ownLook(look ? nullptr : std::make_unique<Look>())
    , m_look(look ? look : m_ownLook.get()) {}

// Defined here, where Look is a complete type, because the unique_ptr to it cannot be destroyed
// with the forward declaration in the header.
Layouts::~Layouts() = default;

// Only a missing folder ends the load early. After other problems it goes on, so that one run
// reports as many as it can find.
QStringList Layouts::load() {
    QStringList problems;
    const QDir dir(m_dir);
    if (!dir.exists())
        return {QStringLiteral("%1: layouts folder missing").arg(m_dir)};
    // The palette is read ahead of the checks below, which ask it whether the colour roles named
    // in the layouts exist.
    QFile paletteFile(dir.filePath(QLatin1String(kPaletteFile)));
    if (!paletteFile.open(QIODevice::ReadOnly)) {
        problems << QStringLiteral("%1: %2").arg(paletteFile.fileName(), paletteFile.errorString());
    } else if (auto palette = Palette::parse(paletteFile.readAll()); !palette) {
        problems << QStringLiteral("%1: %2").arg(paletteFile.fileName(), palette.problem());
    } else {
        m_look->setPalette(std::move(palette).value());
    }
    auto readAll = [&](const QDir& d, QHash<QString, QJsonObject>& into) {
        for (const QString& file : d.entryList({"*.json"}, QDir::Files, QDir::Name)) {
            // Comparing the addresses of the maps tells the two passes apart: the palette's file
            // name is skipped among the screens but not among the symbols.
            if (file == QLatin1String(kPaletteFile) && &into == &m_screens)
                continue;
            QJsonObject node;
            QString problem;
            // The map's key is the file name without its five characters ".json", so "menu.json"
            // is found as "menu".
            if (readJson(d.filePath(file), node, problem))
                into.insert(file.chopped(5), node);
            else
                problems << problem;
        }
    };
    readAll(dir, m_screens);
    readAll(QDir(dir.filePath("symbols")), m_symbols);
    // Checking starts only when both maps are full, since screens and symbols alike may use a
    // symbol from any file.
    for (auto it = m_screens.cbegin(); it != m_screens.cend(); ++it)
        check(it.value(), it.key() + ".json", false, problems);
    for (auto it = m_symbols.cbegin(); it != m_symbols.cend(); ++it)
        check(it.value(), "symbols/" + it.key() + ".json", true, problems);
    // Names and values quoted from the files can contain line breaks, while callers are promised
    // one line for each problem.
    for (QString& problem : problems)
        problem = oneLine(problem);
    return problems;
}

void Layouts::check(const QJsonObject& node, const QString& file, bool symbol, QStringList& problems) const {
    const QString name = node.value("name").toString();
    // The parsed declaration is thrown away here; only whether it parses matters, and build()
    // parses it again for each element.
    if (node.contains("accessible")) {
        QString problem;
        if (!AccessibleDeclaration::parse(node.value("accessible"), problem))
            problems << QStringLiteral("%1: %2: %3").arg(file, name, problem);
    }
    const QJsonObject rules = node.value("adapt").toObject();
    for (auto it = rules.begin(); it != rules.end(); ++it) {
        if (!isKnownRule(it.key(), it.value().toString(), symbol))
            problems << QStringLiteral("%1: %2 has the unknown size rule %3: %4")
                            .arg(file, name, it.key(), it.value().toString());
    }
    // An entry that uses a symbol takes its type, looks and font from the symbol's own file, which
    // load() checks separately, so the checks below do not apply to it.
    if (node.contains("symbol")) {
        if (!m_symbols.contains(node.value("symbol").toString()))
            problems << QStringLiteral("%1: %2 uses the unknown symbol %3")
                            .arg(file, name, node.value("symbol").toString());
        return;
    }
    const QString type = node.value("type").toString("group");
    if (type != "group" && type != "picture" && type != "text")
        problems << QStringLiteral("%1: %2 has the unknown type %3").arg(file, name, type);
    // toInt() falls back to 0 for a fraction or a string, so 2.5 and "3" are refused just like 0.
    if (node.contains("maxLines") && node.value("maxLines").toInt(0) < 1)
        problems
            << QStringLiteral("%1: the maxLines of %2 must be a whole number of at least 1").arg(file, name);
    for (const QString& look : stringList(node.value("looks"))) {
        if (!m_pictures.exists(look))
            problems << QStringLiteral("%1: %2 shows the missing picture %3").arg(file, name, look);
    }
    const QJsonObject font = node.value("font").toObject();
    if (font.contains("color")) {
        const QString colour = font.value("color").toString();
        // QColor would also accept names such as "red"; the test for the leading # leaves only the
        // hexadecimal forms.
        const bool known = Palette::isRoleName(colour)
                               ? m_look->palette().hasRole(colour)
                               : QColor::isValidColorName(colour) && colour.startsWith('#');
        if (!known)
            problems << QStringLiteral(
                            "%1: %2 has the colour %3, which is neither #rrggbb nor a role of the palette")
                            .arg(file, name, colour);
    }
    for (const auto& child : node.value("children").toArray())
        check(child.toObject(), file, symbol, problems);
}

void Layouts::collectTypes(const QJsonObject& node, QHash<QString, QString>& types) const {
    // For an entry that uses a symbol, the name comes from the entry but the type and the children
    // come from the symbol's file, as in the tree that build() makes.
    const QJsonObject* own = &node;
    const auto symbol = m_symbols.constFind(node.value("symbol").toString());
    if (node.contains("symbol") && symbol != m_symbols.cend())
        own = &symbol.value();
    const QString name = node.value("name").toString();
    // An element is entered before its children are walked, which is what makes the first of two
    // equal names win.
    if (!types.contains(name))
        types.insert(name, own->value("type").toString("group"));
    for (const auto& child : own->value("children").toArray())
        collectTypes(child.toObject(), types);
}

QStringList Layouts::check(const LayoutNeeds& needs) const {
    const QHash<QString, QJsonObject>& files = needs.symbol ? m_symbols : m_screens;
    const QString file = (needs.symbol ? QStringLiteral("symbols/") : QString()) + needs.layout + ".json";
    const auto layout = files.constFind(needs.layout);
    if (layout == files.cend())
        return {QStringLiteral("%1: layout missing").arg(file)};
    QHash<QString, QString> types;
    collectTypes(*layout, types);
    QStringList problems;
    for (const NeededElement& needed : needs.elements) {
        const QString type = types.value(needed.name);
        // Null for ElementKind::Any, for which it is enough that the name exists.
        const char* wanted = needed.kind == ElementKind::Picture ? "picture"
                             : needed.kind == ElementKind::Text  ? "text"
                             : needed.kind == ElementKind::Group ? "group"
                                                                 : nullptr;
        if (type.isEmpty())
            problems << QStringLiteral("%1: lacks the element %2").arg(file, needed.name);
        else if (wanted && type != QLatin1String(wanted))
            problems << QStringLiteral("%1: %2 must be a %3, not a %4").arg(file, needed.name, wanted, type);
    }
    return problems;
}

// `from` must be the size the tree is laid out for at present, because the moves are differences
// from it. Equal sizes leave the tree untouched.
void Layouts::readapt(Element& tree, QSizeF from, QSizeF to) {
    if (from != to)
        readaptTree(tree, from, to);
}

Element* Layouts::buildScreen(const QString& name, QSizeF screen) const {
    auto it = m_screens.find(name);
    return it == m_screens.end() ? nullptr : build(*it, screen);
}

// The height passed on is the reference height, so a "bottom" rule would move nothing inside a
// symbol; isKnownRule() refuses it there.
Element* Layouts::create(const QString& symbol, double width) const {
    auto it = m_symbols.find(symbol);
    return it == m_symbols.end() ? nullptr : build(*it, QSizeF(width, kReferenceHeight));
}

Element* Layouts::build(const QJsonObject& node, QSizeF screen) const {
    Element* element = nullptr;
    const QString name = node.value("name").toString();
    if (node.contains("symbol")) {
        // The instance comes back with its children in place and its own rules applied for the
        // same width. The steps after this branch then lay the entry's values over the symbol's
        // root.
        element = create(node.value("symbol").toString(), screen.width());
        element->setName(name);
    } else {
        const QString type = node.value("type").toString("group");
        if (type == "picture") {
            auto* picture = new Picture(m_pictures, name, stringList(node.value("looks")));
            picture->setLook(node.value("look").toInt(1));
            element = picture;
        } else if (type == "text") {
            auto* text = new TextField(name, parseFormat(node.value("font").toObject(), *m_look),
                                       node.value("multiline").toBool(false),
                                       node.value("autoSize").toBool(false), &m_pictures, m_look);
            text->setWidth(node.value("width").toDouble(100));
            // Without a height the field gets 1.4 times its font size, so 28 for a size of 20.
            text->setHeight(node.value("height").toDouble(text->format().size * 1.4));
            text->setLineLimit(node.value("maxLines").toInt(0));
            // If a node has both, "html" wins and "text" is ignored.
            if (node.contains("html"))
                text->setHtml(node.value("html").toString());
            else
                text->setText(node.value("text").toString());
            element = text;
        } else {
            element = new Element(name);
        }
    }
    // Falling back on the present position lets a symbol's root keep its own coordinate wherever
    // the entry gives none.
    element->setPos(node.value("x").toDouble(element->x()), node.value("y").toDouble(element->y()));
    // Text fields received their size above, defaults included. Any other element keeps the size
    // it has unless the node gives one.
    if (node.contains("width") && !element->isTextField())
        element->setWidth(node.value("width").toDouble());
    if (node.contains("height") && !element->isTextField())
        element->setHeight(node.value("height").toDouble());
    // These three fall back on fixed defaults, not on the element's present state: an entry
    // without "opacity" shows its symbol at 1.0, whatever the symbol's root declares.
    element->setShown(node.value("visible").toBool(true));
    element->setOpacity(node.value("opacity").toDouble(1.0));
    element->setTouchable(node.value("touchable").toBool(true));
    if (node.contains("accessible")) {
        // Checked when the layouts were loaded.
        QString problem;
        element->setAccessibleDeclaration(AccessibleDeclaration::parse(node.value("accessible"), problem));
    }
    for (const auto& child : node.value("children").toArray())
        element->addChild(build(child.toObject(), screen));
    // An entry without rules of its own returns early from this call, so the rules its symbol's
    // root has stored remain in force.
    adapt(*element, node.value("adapt").toObject(), screen);
    return element;
}

} // namespace platform
