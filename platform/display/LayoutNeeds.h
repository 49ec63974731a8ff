#pragma once

#include <QString>
#include <vector>

namespace platform {

// What a piece of code looks up by name in a layout: the element's name and the kind of
// element it must be. Code declares its needs once (see Needed in NamedElements.h); the
// package's layouts are checked against them when the app starts, so a layout that lacks a
// name stops the app with a clear message instead of leaving a screen blank or crashing it
// later.
enum class ElementKind { Any, Group, Picture, Text };

struct NeededElement {
    QString name;
    ElementKind kind = ElementKind::Any;
};

struct LayoutNeeds {
    // A screen layout, or with `symbol` a symbol under symbols/; its elements are declared after.
    explicit LayoutNeeds(QString layout, bool symbol = false)
        : layout(std::move(layout))
        , symbol(symbol) {}

    QString layout;
    bool symbol;
    std::vector<NeededElement> elements;
};

} // namespace platform
