#pragma once

#include <QFont>
#include <QString>

namespace platform {

// The text that a plain text field shows when its text does not fit: the lines that fit the
// height, the last of them ending in an ellipsis ("…") where the text is cut. A single line
// (`wrap` false) is cut at the width; several lines wrap at the width and are cut after the
// last line whose baseline lies within the height, at least one, that line ending after its
// last whole word that fits (within a word only when its first is wider than the line). A text
// that fits comes back as it is.
QString cutToFit(const QString& text, const QFont& font, double width, double height, bool wrap);

// The height of the text wrapped at the width, counting its first `mostLines` lines at most
// (one at least).
double heightOfLines(const QString& text, const QFont& font, double width, int mostLines);

} // namespace platform
