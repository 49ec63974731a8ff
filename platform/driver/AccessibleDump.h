#pragma once

#include <QJsonArray>
#include <QPoint>
#include <QString>

class QAccessibleInterface;

namespace platform {

// The accessible objects under an interface, read through Qt's accessibility API as a screen
// reader reads them: each with "role" (the key of QAccessible::Role), "name", "rect" ([x, y,
// width, height] from `origin`, the screen's top left corner), "states" (those that are true),
// "actions" and "children".
QJsonArray dumpAccessible(QAccessibleInterface& root, QPoint origin);

// The first object under `root`, depth first, of that name that is on the screen, or else the
// first of that name (shown elsewhere, or hidden); nullptr when none has it.
QAccessibleInterface* findAccessible(QAccessibleInterface& root, const QString& name);

} // namespace platform
