/*
 * Defines the type strings that tell a footer's clicks apart.
 */
#include "FooterEvent.h"

const QString FooterEvent::OK = QStringLiteral("footerOk");
const QString FooterEvent::CANCEL = QStringLiteral("footerCancel");
const QString FooterEvent::OPTION = QStringLiteral("footerOption");
