/*
 * Looks up elements that code has declared by name, and ends the program through qFatal() on a
 * failure, so callers need no null test.
 */
#include "display/NamedElements.h"

#include <algorithm>

namespace platform {

bool LayoutNeeds::declares(const QString& name) const {
    return std::any_of(elements.begin(), elements.end(),
                       [&](const NeededElement& e) { return e.name == name; });
}

Element& requiredElement(Element& root, const LayoutNeeds& needs, const QString& name) {
    if (!needs.declares(name))
        qFatal("layout %s: the code looks up %s, which it does not declare", qPrintable(needs.layout),
               qPrintable(name));
    // The root is compared separately, so it can be asked for by name too.
    Element* found = root.name() == name ? &root : root.find(name);
    if (!found)
        qFatal("layout %s: %s is missing", qPrintable(needs.layout), qPrintable(name));
    return *found;
}

} // namespace platform
