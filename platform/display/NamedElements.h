#pragma once

#include "display/Element.h"
#include "display/LayoutNeeds.h"

namespace platform {

// Finds a named descendant that the code has declared and the layout was checked to hold. A
// name that is missing, of the wrong kind or not declared is a fault of the code: it stops the
// app at once with the names involved, so that tests catch it rather than a screen doing
// nothing.
Element& requiredElement(Element& root, const LayoutNeeds& needs, const QString& name);

template <typename T> T& required(Element& root, const LayoutNeeds& needs, const QString& name) {
    Element& found = requiredElement(root, needs, name);
    T* typed = qobject_cast<T*>(&found);
    if (!typed)
        qFatal("layout %s: %s is not a %s", qPrintable(needs.layout), qPrintable(name),
               T::staticMetaObject.className());
    return *typed;
}

} // namespace platform
