// quillon-admin, the organisers' tool: update files from two programme versions and checks of a
// programme source.

#include "Commands.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

const char* const kUsage =
    "Usage: quillon-admin COMMAND [ARGUMENTS]\n"
    "The organisers' tool for the Quillon 2012 guide.\n"
    "\n"
    "  diff OLD NEW --out DIR    the update file (updates.xml, timecheck.xml) that takes the\n"
    "                            programme OLD to NEW\n"
    "  check SOURCE              the problems of a programme source, one line each\n"
    "\n"
    "quillon-admin COMMAND --help tells more of each. A bad command line is one line on standard\n"
    "error and exit status 2.\n";

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList words = QCoreApplication::arguments().mid(1);
    if (words.isEmpty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const QString command = words.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == QLatin1String("diff"))
        return runDiff(words);
    if (command == QLatin1String("check"))
        return runCheck(words);
    std::fprintf(stderr, "quillon-admin: unknown command '%s' (see --help)\n",
                 command.toLocal8Bit().constData());
    return 2;
}
