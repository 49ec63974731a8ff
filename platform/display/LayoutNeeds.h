#pragma once

#include <QString>
#include <vector>

namespace platform {

// What a piece of code looks up by name in a layout: the element's name and the kind of
// element it must be. Code declares its needs once; the package's layouts are checked against
// them when the app starts, so a layout that lacks a name stops the app with a clear message
// instead of leaving a screen blank or crashing it later.
enum class ElementKind { Any, Group, Picture, Text };

struct NeededElement {
    QString name;
    ElementKind kind = ElementKind::Any;
};

struct LayoutNeeds {
    QString layout; // a screen layout, or a symbol under symbols/
    bool symbol = false;
    std::vector<NeededElement> elements;

    bool declares(const QString& name) const;
};

} // namespace platform
