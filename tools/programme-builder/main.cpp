// Builds the two programme databases that ship with the app from the readable source under
// assets/data: speakers.json and sessions.json become speakers.db and sessions.db, with the
// column types that the app's load expects (a room number, for one, must come back as text).
//
// usage: quillon-programme-builder SOURCE_DIR OUTPUT_DIR

#include "ProgrammeSource.h"
#include "ProgrammeWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fputs("usage: quillon-programme-builder SOURCE_DIR OUTPUT_DIR\n", stderr);
        return 2;
    }
    const auto programme = readProgramme(args.at(1));
    QDir().mkpath(args.at(2));
    const platform::Done written = programme ? writeProgramme(programme.value(), args.at(2))
                                             : platform::Done::failure(programme.problem());
    if (!written) {
        std::fprintf(stderr, "quillon-programme-builder: %s\n", written.problem().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
