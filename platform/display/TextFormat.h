#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace platform {

enum class TextAlign { Left, Center, Right };

struct TextFormat {
    QString font = QStringLiteral("Droid Sans");
    double size = 18;
    QColor color = QColor(0x1B1F24);
    // The palette role the colour comes from ("text.primary"), drawn anew when the scheme
    // changes; empty for a colour given as it is.
    QString colorRole;
    bool bold = false;
    // A line through the text (a session that no longer takes place).
    bool struckOut = false;
    TextAlign align = TextAlign::Left;

    QFont qfont() const;
};

} // namespace platform
