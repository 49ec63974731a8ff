#pragma once

#include "CommandLineRules.h"

#include <QString>
#include <QStringList>

// The words after a subcommand's name, read by the rules every command line of the house
// follows (CommandLineRules), with its options. Fails with the exit status the command ends
// with at once: 0 once `usage` is shown for --help, 2 once a refused line is told on standard
// error as "quillon-admin COMMAND: PROBLEM".
platform::Outcome<platform::ParsedCommandLine, int>
readCommandWords(const QString& command, const char* usage, const QStringList& words,
                 const QList<platform::CommandLineOption>& options, platform::Arguments arguments);

// Writes "quillon-admin COMMAND: PROBLEM" to standard error and gives the exit status of bad
// input, 2.
int badInput(const QString& command, const QString& problem);
// The same line for a problem found while working; gives `status`.
int failed(const QString& command, const QString& problem, int status);
// "quillon-admin COMMAND: warning: TEXT" on standard error, for what the work went on past.
void warn(const QString& command, const QString& text);
