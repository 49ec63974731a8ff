/*
 * Flattens the element tree into one JSON array, a parent before its children. `walk` carries down
 * what a child cannot know by itself: the path, the scene position and whether everything above it
 * is shown. The root supplies the first position and visibility but gets no entry.
 */
#include "driver/TreeDump.h"

#include "display/Element.h"
#include "display/TextField.h"

#include <QJsonObject>

namespace platform {

namespace {

// Null means that the element is no text field, or that a field has no HTML; an empty text stays
// an empty string.
QJsonValue textOrNull(const Element& e, bool html) {
    if (!e.isTextField())
        return QJsonValue::Null;
    const QString h = e.htmlText();
    if (html)
        return h.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(h);
    return e.plainText();
}

void walk(const Element& e, const QString& prefix, QPointF origin, bool shownAbove, QJsonArray& out) {
    e.forEachListed([&](const Element& listed) {
        const Element* c = &listed;
        // Positions simply add up: a child at (5, 5) in a parent at (10, 20) has the scene
        // position (15, 25).
        const QPointF scenePos = origin + c->pos();
        const bool shown = shownAbove && c->isShown();
        // Unnamed containers (the screen layer, a screen's root) do not appear in paths.
        QString path = prefix;
        if (!c->name().isEmpty()) {
            path = prefix.isEmpty() ? c->name() : prefix + '/' + c->name();
            QJsonObject o;
            o["path"] = path;
            o["name"] = c->name();
            o["x"] = c->x();
            o["y"] = c->y();
            o["sceneX"] = scenePos.x();
            o["sceneY"] = scenePos.y();
            o["width"] = c->width();
            o["height"] = c->height();
            // False also when only an ancestor is hidden, whereas the opacity below is the
            // element's own.
            o["visible"] = shown;
            o["opacity"] = c->opacity();
            o["look"] = c->look() > 0 ? QJsonValue(c->look()) : QJsonValue(QJsonValue::Null);
            o["text"] = textOrNull(*c, false);
            o["html"] = textOrNull(*c, true);
            const auto* field = qobject_cast<const TextField*>(c);
            o["color"] = field ? QJsonValue(field->format().color.name(QColor::HexRgb)) : QJsonValue();
            out.append(o);
        }
        // Unnamed elements are walked too, passing on the path they were given, so a named child
        // does not lose its place.
        walk(*c, path, scenePos, shown, out);
    });
}

} // namespace

QJsonArray dumpTree(const Element& root) {
    QJsonArray out;
    walk(root, QString(), root.pos(), root.isShown(), out);
    return out;
}

} // namespace platform
