#pragma once

#include <QJsonArray>

namespace platform {

class Element;

// Every named element under the root, depth-first in drawing order, as the driver's `dump`
// lists them. Unnamed containers (the screen layer, a screen's root) are left out of the
// paths: screen elements appear by their own names, beside the app's shell elements.
QJsonArray dumpTree(const Element& root);

} // namespace platform
