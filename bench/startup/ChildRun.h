#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// One run of a program to its exit: the wall time from just before the start to the reap, the
// time at which its first line of output arrived, the CPU time of all its threads, and the peak
// resident memory that the kernel counted for the child.
struct ChildRun {
    double wallMs = 0;
    double cpuMs = 0;
    double firstLineMs = -1; // -1 when it wrote nothing
    double peakMiB = 0;
    int exitCode = -1; // the signal number, negated, when a signal ended it
    QString problem;   // why it could not be run or measured
};

// Runs the program with the given standard input (a few lines), its standard output and error
// going to the files.
ChildRun runChild(const QString& program, const QStringList& arguments, const QByteArray& input,
                  const QString& outputFile, const QString& errorFile, const QString& resultFile);

// The benchmark binary doubles as the small process that starts and reaps each measured run,
// because a child's peak memory counts the memory of the process it was forked from. main()
// calls this first; it returns -1 when the command line is not a launcher's.
int runAsLauncher(int argc, char** argv);
