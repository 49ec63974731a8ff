#pragma once

#include <QString>

// Fills a folder with a generated programme of the given size: DIR/source holds the generator's
// programme source and DIR/package the builder's two databases, beside links to the bundled
// package's layouts and pictures. Returns an empty text or what failed.
QString makeGeneratedPackage(const QString& generator, const QString& builder, const QString& bundledPackage,
                             int sessions, const QString& dir);
