// A screen layout file of the package: whatever it holds, reading and checking the layouts gives
// one-line problems or none, and a layout found sound builds into an element tree at several
// screen sizes.

#include "FuzzInput.h"
#include "display/Element.h"
#include "display/Layouts.h"
#include "display/PictureLibrary.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <memory>

namespace {

QString g_layouts;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Left for the exit to take: the devices and fonts the run made are let go after it.
    static auto* app = new QApplication(*argc, *argv);
    (void)app;
    // The fuzzed layout stands among the package's own symbols, which it may use.
    g_layouts = fuzz::scratchFolder() + "/layouts";
    const QDir symbols(QStringLiteral(QUILLON_SOURCE "/assets/layouts/symbols"));
    QDir().mkpath(g_layouts + "/symbols");
    for (const QString& file : symbols.entryList({"*.json"}, QDir::Files))
        QFile::copy(symbols.filePath(file), g_layouts + "/symbols/" + file);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::scratchFile("layouts/fuzzed.json", fuzz::bytesOf(data, size));
    platform::PictureLibrary pictures(QStringLiteral(QUILLON_SOURCE "/assets/pictures"));
    platform::Layouts layouts(g_layouts, pictures);
    const QStringList problems = layouts.load();
    for (const QString& problem : problems) {
        if (problem.isEmpty() || problem.contains('\n'))
            qFatal("a layout problem is not one line: %s", qPrintable(problem));
    }
    if (!problems.isEmpty() || !layouts.hasScreen(QStringLiteral("fuzzed")))
        return 0;
    for (const QSizeF screen : {QSizeF(480, 800), QSizeF(320, 480), QSizeF(1080, 1920)})
        std::unique_ptr<platform::Element>(layouts.buildScreen(QStringLiteral("fuzzed"), screen));
    return 0;
}
