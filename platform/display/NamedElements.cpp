/*
 * Compares the root's own name before searching below it, and ends in qFatal rather than returning
 * null.
 */
#include "display/NamedElements.h"

namespace platform {

Element& requiredElement(Element& root, const QString& layout, const QString& name) {
    Element* found = root.name() == name ? &root : root.find(name);
    if (!found)
        qFatal("layout %s: %s is missing", qPrintable(layout), qPrintable(name));
    return *found;
}

} // namespace platform
