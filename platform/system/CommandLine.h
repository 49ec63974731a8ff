#pragma once

#include "Outcome.h"

#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// The app's command line, read by the rules every command line of the house follows
// (CommandLineRules); `parse` fails with a one-line problem for a bad option or value.
struct CommandLine {
    QSize screen{480, 800};
    bool screenGiven = false;    // --screen was given: the window keeps that size
    std::optional<double> scale; // the --scale device pixel ratio; what the screen reports when absent
    QString storageDir;
    QString packageDir;
    QString settingsFile;
    std::optional<QString> network; // the --network text, already checked
    QDateTime now;                  // invalid when not given
    QString script;                 // a file, "-" for standard input, or empty
    bool show = false;
    bool offscreen = false;
    bool help = false;

    static Outcome<CommandLine> parse(const QStringList& arguments);
    static QString usage();
};

} // namespace platform
