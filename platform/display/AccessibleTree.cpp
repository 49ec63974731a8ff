/*
 * Works out, from the display tree and its declarations, which elements are objects for a screen
 * reader, in what order they are read, what they are called, what state they are in and how much
 * of them is uncovered. Walks down go through children and, for objects and named parts,
 * introspected parts too; walks up go through containerOf, so that a part drawn by a component
 * still finds its surroundings. Nothing is kept between calls: each answer comes from the tree as
 * it stands.
 */
#include "display/AccessibleTree.h"

#include "display/AccessibleDeclaration.h"
#include "display/Element.h"

#include <QRegion>
#include <algorithm>

namespace platform::accessibleTree {

namespace {

const AccessibleDeclaration* declarationOf(const Element& e) {
    return e.accessibleDeclaration().get();
}

// The element that holds this one: its parent, or for a part that a component draws, the
// element of that component.
const Element* containerOf(const Element& e) {
    return e.parentElement() ? e.parentElement() : e.drawnBy();
}

bool namedFromParts(const Element& e) {
    const AccessibleDeclaration* declaration = declarationOf(e);
    return declaration && !declaration->nameFrom.isEmpty();
}

bool isExcluded(const Element& e) {
    const AccessibleDeclaration* declaration = declarationOf(e);
    return declaration && declaration->excluded;
}

bool isShownText(const Element& e) {
    return e.isTextField() && !e.plainText().trimmed().isEmpty();
}

// An object by its own right, whatever its containers are.
bool isObjectItself(const Element& e, bool textsCount) {
    // A declaration decides alone, so a declared text stays an object even inside a row that is
    // named from its texts; `textsCount` matters only to undeclared ones.
    if (const AccessibleDeclaration* declaration = declarationOf(e))
        return !declaration->excluded;
    return textsCount && isShownText(e);
}

std::vector<const Element*> partsOf(const Element& e) {
    std::vector<const Element*> parts(e.children().begin(), e.children().end());
    for (const Element* part : e.introspectedParts())
        parts.push_back(part);
    return parts;
}

// Stops at each object it finds, leaving what is inside to a call for that object, and looks
// through elements that are none. `textsCount` can go down unchanged: an element with "nameFrom"
// has a declaration, so it is either skipped or an object, and is never looked through.
void collect(const Element& container, bool textsCount, std::vector<Element*>& out) {
    for (const Element* part : partsOf(container)) {
        // The parts that a component draws itself (a map's markers) are not on the screen as
        // elements of their own.
        if (isExcluded(*part) || !isPlaced(*part))
            continue;
        if (isObjectItself(*part, textsCount))
            out.push_back(const_cast<Element*>(part));
        else
            collect(*part, textsCount, out);
    }
}

// Depth first: everything inside one part is searched before the next part, and the first match
// wins when a name occurs twice.
const Element* findPart(const Element& e, const QString& name) {
    for (const Element* part : partsOf(e)) {
        if (part->name() == name)
            return part;
        if (const Element* inside = findPart(*part, name))
            return inside;
    }
    return nullptr;
}

bool holds(const Element& e, const std::optional<AccessibleDeclaration::StateRule>& rule) {
    if (!rule)
        return false;
    if (rule->look > 0)
        return e.look() == rule->look;
    const Element* part = findPart(e, rule->shownPart);
    return part && part->isShown();
}

bool isAncestor(const Element& above, const Element& e) {
    for (const Element* p = containerOf(e); p; p = containerOf(*p)) {
        if (p == &above)
            return true;
    }
    return false;
}

// Where an element and its shown parts are drawn, in screen pixels: a dialog's ground may reach
// beyond the dialog's own rectangle, to the left of it.
QRectF extentOf(const Element& e) {
    // A dialog from x 100 to 300 with a ground from 80 to 320 gives 80 to 320. The union is one
    // rectangle, so gaps between parts count as well.
    QRectF extent(e.screenPosition(), QSizeF(e.width(), e.height()));
    for (const Element* part : e.children()) {
        if (part->isShown())
            extent |= extentOf(*part);
    }
    return extent;
}

// The opaque elements drawn after `element` (above it), outside its own subtree.
void coversAbove(const Element& from, const Element& element, bool& passed, QRegion& covered) {
    // `passed` is shared by the whole recursion: it turns true at `element`, and from then on
    // whatever the walk meets, at any depth, is drawn later. The order of children() must
    // therefore stay the drawing order.
    for (const Element* part : from.children()) {
        if (part == &element) {
            passed = true;
            continue;
        }
        if (!part->isShown())
            continue;
        const auto& declaration = part->accessibleDeclaration();
        if (passed && declaration && declaration->opaque && !isAncestor(*part, element))
            covered += extentOf(*part).toAlignedRect();
        coversAbove(*part, element, passed, covered);
    }
}

} // namespace

QRectF seenArea(const Element& element, const QRectF& shownArea) {
    if (shownArea.isEmpty())
        return {};
    const Element* root = &element;
    while (containerOf(*root))
        root = containerOf(*root);
    bool passed = false;
    QRegion covered;
    coversAbove(*root, element, passed, covered);
    // With a shown area of 480x800 at the origin and an opaque header 100 high, the area from y
    // 100 to 800 is left. A cover in the middle changes nothing, since the bounding rectangle of
    // the rest is the full area again. The final intersection takes off what rounding to whole
    // pixels added.
    const QRegion seen = QRegion(shownArea.toAlignedRect()) - covered;
    return seen.isEmpty() ? QRectF() : QRectF(seen.boundingRect()) & shownArea;
}

bool isPlaced(const Element& element) {
    return element.isOnScreen() || (element.drawnBy() && element.drawnBy()->isOnScreen());
}

// Looks at the containers all the way up, since an exclusion or a "nameFrom" far above counts as
// much as one on the parent.
bool isObject(const Element& element) {
    bool textsCount = true;
    for (const Element* above = containerOf(element); above; above = containerOf(*above)) {
        if (isExcluded(*above))
            return false;
        if (namedFromParts(*above))
            textsCount = false;
    }
    return isObjectItself(element, textsCount);
}

std::vector<Element*> objectsUnder(const Element& container) {
    std::vector<Element*> out;
    collect(container, !namedFromParts(container), out);
    // Read from the top of the screen down and left to right, as a sighted person reads it:
    // the header first, a question before its answers, whatever order they were drawn in.
    std::stable_sort(out.begin(), out.end(), [](const Element* a, const Element* b) {
        // Heights are compared exactly: an element at (300, 100) comes before one at (10, 101).
        // Equal positions keep the order in which collect found them.
        const QPointF pa = a->screenPosition();
        const QPointF pb = b->screenPosition();
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return out;
}

// For an element inside an excluded part, this climbs past the exclusion to the object around it.
Element* objectAbove(const Element& element) {
    for (const Element* above = containerOf(element); above; above = containerOf(*above)) {
        if (isObject(*above))
            return const_cast<Element*>(above);
    }
    return nullptr;
}

Element* objectAt(Element& element) {
    return isObject(element) ? &element : objectAbove(element);
}

// The order is that of "nameFrom", not of the tree. Missing, hidden and blank parts leave no stray
// comma: "Opening", a blank time and "Hall 2" give "Opening, Hall 2".
QString partsText(const Element& element) {
    const AccessibleDeclaration* declaration = declarationOf(element);
    if (!declaration)
        return {};
    QStringList texts;
    for (const QString& partName : declaration->nameFrom) {
        const Element* part = findPart(element, partName);
        if (part && part->isShown() && isShownText(*part))
            texts << part->plainText().simplified();
    }
    return texts.join(QStringLiteral(", "));
}

QString name(const Element& element) {
    if (QString fromParts = partsText(element); !fromParts.isEmpty())
        return fromParts;
    const AccessibleDeclaration* declaration = declarationOf(element);
    if (declaration && !declaration->name.isEmpty())
        return declaration->name;
    return element.isTextField() ? element.plainText().simplified() : QString();
}

// An object without a declaration can only be a text field with a text, hence the fallback.
QString role(const Element& element) {
    const AccessibleDeclaration* declaration = declarationOf(element);
    return declaration ? declaration->role : QStringLiteral("StaticText");
}

bool isCheckable(const Element& element) {
    const AccessibleDeclaration* declaration = declarationOf(element);
    return declaration && declaration->checked.has_value();
}

// False also for an element that has no "checked" rule; isCheckable tells the two apart.
bool isChecked(const Element& element) {
    const AccessibleDeclaration* declaration = declarationOf(element);
    return declaration && holds(element, declaration->checked);
}

bool isPressed(const Element& element) {
    const AccessibleDeclaration* declaration = declarationOf(element);
    return declaration && holds(element, declaration->pressed);
}

// One hidden or fully transparent container is enough to hide everything inside it.
bool isShown(const Element& element) {
    for (const Element* e = &element; e; e = containerOf(*e)) {
        if (!e->isShown() || e->opacity() <= 0)
            return false;
    }
    return true;
}

} // namespace platform::accessibleTree
