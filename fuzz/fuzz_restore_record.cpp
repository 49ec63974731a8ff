// The record of a programme restore that a stop cut short, as the next start reads it: whatever
// it holds, it is taken for a restore still under way (with the files and favourites it names) or
// removed with one line that says so.

#include "FuzzInput.h"
#include "ProgrammeRestore.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Left for the exit to take: the devices and fonts the run made are let go after it.
    static auto* app = new QCoreApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path =
        fuzz::scratchFile(QStringLiteral("programme-restore.json"), fuzz::bytesOf(data, size));
    const QString storage = QFileInfo(path).path();
    QStringList lines;
    ProgrammeRestore restore(platform::AppFolders(storage, storage),
                             [&lines](const QString& line) { lines << line; });
    restore.resume();
    for (const QString& line : lines) {
        if (line.contains('\n'))
            qFatal("a line about the record is not one line: %s", qPrintable(line));
    }
    if (restore.underWay() != QFile::exists(path))
        qFatal("a record was kept without a restore under way, or removed with one");
    if (!restore.underWay() && (lines.size() != 1 || !restore.favourites().isEmpty()))
        qFatal("an unreadable record was not told in one line, or gave favourites");
    restore.told();
    if (QFile::exists(path))
        qFatal("the record stayed after the restore was told");
    return 0;
}
