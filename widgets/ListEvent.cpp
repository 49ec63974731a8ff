/*
 * Gives the type strings that tell a list's two events apart.
 */
#include "ListEvent.h"

const QString ListEvent::CLICK = QStringLiteral("listClick");
const QString ListEvent::RENDERED = QStringLiteral("listRendered");
