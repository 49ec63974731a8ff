#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The words of one subcommand: its positional arguments, its options, each given as
// "--name value" or "--name=value", and its flags ("--name" alone). `problem` is the one line
// that tells what is wrong.
struct CommandLine {
    QStringList positional;
    QHash<QString, QString> options;
    QSet<QString> flags;
    bool help = false;
    QString problem;
};

// Reads the words after the subcommand's name; only the named options, each of which takes a
// value, and the named flags are known.
CommandLine parseCommandLine(const QStringList& words, const QSet<QString>& optionNames,
                             const QSet<QString>& flagNames = {});

// Writes "quillon-admin COMMAND: PROBLEM" to standard error and gives the exit status of bad
// input, 2.
int badInput(const QString& command, const QString& problem);
// The same line for a problem found while working; gives `status`.
int failed(const QString& command, const QString& problem, int status);
// "quillon-admin COMMAND: warning: TEXT" on standard error, for what the work went on past.
void warn(const QString& command, const QString& text);
