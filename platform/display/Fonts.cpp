/*
 * Registers the family substitution in Qt's font table, which the whole process shares.
 */
#include "display/Fonts.h"

#include <QFont>

namespace platform {

void substituteFonts() {
    QFont::insertSubstitution(QStringLiteral("Droid Sans"), QStringLiteral("Open Sans"));
}

} // namespace platform
