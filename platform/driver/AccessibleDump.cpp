/*
 * Walks the tree of accessible objects under a window, either to write it out as JSON or to find
 * one object by name. The dump recurses through two functions: `dumpAccessible` lists the children
 * of an object, and `describe` turns one child into JSON and calls `dumpAccessible` again for what
 * lies below it. The search runs `find` up to twice over the same tree. In both, the root is a
 * starting point and is not itself listed or matched, and null children are skipped.
 */
#include "driver/AccessibleDump.h"

#include <QAccessible>
#include <QJsonObject>
#include <QMetaEnum>
#include <utility>

namespace platform {

namespace {

QJsonArray statesOf(const QAccessible::State& s) {
    const std::pair<const char*, bool> states[] = {
        {"invisible", s.invisible}, {"offscreen", s.offscreen}, {"disabled", s.disabled},
        {"focusable", s.focusable}, {"focused", s.focused},     {"checkable", s.checkable},
        {"checked", s.checked},     {"pressed", s.pressed},     {"editable", s.editable},
        {"readOnly", s.readOnly},   {"selected", s.selected},   {"modal", s.modal},
        {"busy", s.busy},
    };
    QJsonArray out;
    for (const auto& [name, on] : states) {
        if (on)
            out.append(QLatin1String(name));
    }
    return out;
}

QJsonObject describe(QAccessibleInterface& object, QPoint origin) {
    // Qt gives accessible rectangles in screen coordinates. With an origin of (100, 50), an object
    // at (130, 90) is written at (30, 40).
    const QRect r = object.rect().translated(-origin);
    QJsonArray actions;
    if (QAccessibleActionInterface* a = object.actionInterface()) {
        for (const QString& action : a->actionNames())
            actions.append(action);
    }
    // `valueToKey` returns null for a value without an enumerator, which must not reach
    // QLatin1String as a key.
    const char* role = QMetaEnum::fromType<QAccessible::Role>().valueToKey(object.role());
    return {{"role", role ? QLatin1String(role) : QLatin1String("NoRole")},
            {"name", object.text(QAccessible::Name)},
            {"rect", QJsonArray{r.x(), r.y(), r.width(), r.height()}},
            {"states", statesOf(object.state())},
            {"actions", actions},
            {"children", dumpAccessible(object, origin)}};
}

// Tests a child before its descendants, and those before its next sibling. A child of the right
// name that fails `shownOnly` is still searched inside.
QAccessibleInterface* find(QAccessibleInterface& root, const QString& name, bool shownOnly) {
    for (int i = 0; i < root.childCount(); ++i) {
        QAccessibleInterface* c = root.child(i);
        if (!c)
            continue;
        if (c->text(QAccessible::Name) == name &&
            (!shownOnly || (!c->state().invisible && !c->state().offscreen)))
            return c;
        if (QAccessibleInterface* inside = find(*c, name, shownOnly))
            return inside;
    }
    return nullptr;
}

} // namespace

QJsonArray dumpAccessible(QAccessibleInterface& root, QPoint origin) {
    QJsonArray out;
    for (int i = 0; i < root.childCount(); ++i) {
        if (QAccessibleInterface* c = root.child(i))
            out.append(describe(*c, origin));
    }
    return out;
}

QAccessibleInterface* findAccessible(QAccessibleInterface& root, const QString& name) {
    // Two full passes are needed: a hidden object early in the tree must not win over a shown one
    // of the same name further on.
    if (QAccessibleInterface* shown = find(root, name, true))
        return shown;
    return find(root, name, false);
}

} // namespace platform
