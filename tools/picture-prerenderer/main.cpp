// Draws the SVG pictures of the app package ahead of time, at their natural size and with the
// app's fonts, into raw pixel files that the app reads instead of parsing and drawing the SVG:
// "menu/schedule_1.svg" becomes OUT_DIR/menu/schedule_1.svg.pixels. Without FOLDERs it draws
// every picture; with them, only the pictures in those folders of PICTURES_DIR.
//
// usage: quillon-picture-prerenderer PICTURES_DIR OUT_DIR [FOLDER...]

#include "display/Fonts.h"
#include "display/PictureRaster.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

int fail(const QString& problem) {
    std::fprintf(stderr, "quillon-picture-prerenderer: %s\n", problem.toLocal8Bit().constData());
    return 1;
}

QString prerender(const QString& svgPath, const QString& pixelsPath) {
    QSvgRenderer svg(svgPath);
    if (!svg.isValid() || svg.defaultSize().isEmpty())
        return QStringLiteral("cannot read the picture %1").arg(svgPath);
    if (!QDir().mkpath(QFileInfo(pixelsPath).path()))
        return QStringLiteral("cannot make the folder of %1").arg(pixelsPath);
    return platform::writePixels(platform::rasterise(svg, svg.defaultSize()), pixelsPath);
}

} // namespace

int main(int argc, char** argv) {
    // It only ever draws into memory, also on a build machine without a display or a session:
    // Qt's start warns of a missing or shared runtime folder, which the tool never uses, so it
    // gets a private one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QGuiApplication app(argc, argv);
    // A picture that cannot be read gets the tool's one line; the parser's own would only add to it.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.svg*=false"));
    platform::substituteFonts();
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fputs("usage: quillon-picture-prerenderer PICTURES_DIR OUT_DIR [FOLDER...]\n", stderr);
        return 2;
    }
    // Absolute, so that the paths found under it are relative to it alone.
    const QDir pictures(QFileInfo(args.at(1)).absoluteFilePath());
    if (!QFileInfo(args.at(1)).isDir())
        return fail(QStringLiteral("%1 is not a folder").arg(args.at(1)));
    const QDir out(args.at(2));
    if (!QDir().mkpath(out.path()))
        return fail(QStringLiteral("cannot make the folder %1").arg(out.path()));
    const QStringList folders = args.size() > 3 ? args.mid(3) : QStringList{QStringLiteral(".")};
    for (const QString& folder : folders) {
        if (!QFileInfo(pictures.filePath(folder)).isDir())
            return fail(QStringLiteral("%1 is not a folder").arg(pictures.filePath(folder)));
        QDirIterator it(pictures.filePath(folder), {QStringLiteral("*.svg")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString svgPath = QDir::cleanPath(it.next());
            const QString problem = prerender(
                svgPath, out.filePath(pictures.relativeFilePath(svgPath) + QStringLiteral(".pixels")));
            if (!problem.isEmpty())
                return fail(problem);
        }
    }
    return 0;
}
