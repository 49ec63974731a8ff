#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The words of one subcommand: its positional arguments and its options, each given as
// "--name value" or "--name=value". `problem` is the one line that tells what is wrong.
struct CommandLine {
    QStringList positional;
    QHash<QString, QString> options;
    bool help = false;
    QString problem;
};

// Reads the words after the subcommand's name; only the named options are known, and each
// takes a value.
CommandLine parseCommandLine(const QStringList& words, const QSet<QString>& optionNames);

// Writes "quillon-admin COMMAND: PROBLEM" to standard error and gives the exit status of bad
// input, 2.
int badInput(const QString& command, const QString& problem);
// The same line for a problem found while working; gives `status`.
int failed(const QString& command, const QString& problem, int status);
