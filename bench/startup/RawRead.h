#pragma once

// The benchmark binary also reads a programme straight through SQLite, as raw SQLite's cost of
// the app's load: every row of every table of the package's two databases, each value in its
// storage class, texts as the bytes stored. main() calls this first; it returns -1 when the
// command line is not a reading's ("--read-programme PACKAGE_DIR"), else the exit status.
int runAsRawRead(int argc, char** argv);
