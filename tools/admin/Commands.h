#pragma once

#include <QStringList>

// The subcommands of quillon-admin, each given the words after its name; each returns the
// program's exit status.
int runDiff(const QStringList& words);
int runCheck(const QStringList& words);
int runImport(const QStringList& words);
int runExport(const QStringList& words);
int runReport(const QStringList& words);
