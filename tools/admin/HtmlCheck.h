#pragma once

#include <QStringList>

// What in a description or a biography the app's HTML text fields cannot show, one short text
// each: a tag outside the rich text that the fields lay out (a script, a frame, a style sheet,
// a form...), a tag left open at its '<', and an image from outside the package, which the
// fields never load.
QStringList htmlProblems(const QString& html);
