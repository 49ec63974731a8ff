#pragma once

#include <QIODevice>
#include <optional>

// The most attributes an element of a schedule file may have. The files have a handful; Qt's XML
// reader takes time in the square of an element's attributes, so a file with one element of
// a hundred thousand would hold the import for many seconds, and a large file for hours.
constexpr int kMostAttributes = 256;

// The line of the first start tag of the document that has more than `kMostAttributes`
// attributes, or nothing; read in one pass from where the device stands, which it is left at the
// end of. Comments, character data, instructions and declarations are passed over; an attribute
// is counted by its '=' outside quotes, so a document that is not well-formed may be counted
// roughly, and its reader refuses it all the same.
std::optional<qint64> lineOfTooWideElement(QIODevice& file);
