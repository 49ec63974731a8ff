// Draws the SVG pictures of the app package ahead of time, with the app's fonts, into raw pixel
// files that the app reads instead of parsing and drawing the SVG: one set per pixel ratio the
// package ships (1, 2 and 3: the picture's natural size times the ratio) and, with a palette,
// per colour scheme, the picture's colour roles drawn in each. "menu/schedule_1.svg" becomes
// OUT_DIR/menu/schedule_1.svg.pixels, ...svg@2x.pixels, ...svg.dark@3x.pixels and so on
// (PictureRaster.h). Without FOLDERs it draws every picture; with them, only the pictures in
// those folders of PICTURES_DIR. A picture that names a role the palette lacks, or any role
// without a palette, is refused.
//
// usage: quillon-picture-prerenderer [--palette PALETTE_JSON] PICTURES_DIR OUT_DIR [FOLDER...]

#include "display/Fonts.h"
#include "display/Palette.h"
#include "display/PictureRaster.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

using platform::ColorScheme;
using platform::Palette;

namespace {

constexpr const char* kUsage =
    "usage: quillon-picture-prerenderer [--palette PALETTE_JSON] PICTURES_DIR OUT_DIR "
    "[FOLDER...]\n";

int fail(const QString& problem) {
    std::fprintf(stderr, "quillon-picture-prerenderer: %s\n", problem.toLocal8Bit().constData());
    return 1;
}

QString prerender(const QString& svgPath, const QDir& out, const QString& picture,
                  const std::optional<Palette>& palette) {
    QFile file(svgPath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read the picture %1").arg(svgPath);
    const QByteArray bytes = file.readAll();
    std::vector<ColorScheme> schemes{ColorScheme::Light};
    if (palette)
        schemes.push_back(ColorScheme::Dark);
    else if (Palette::namesRoles(bytes))
        return QStringLiteral("the picture %1 names colour roles, and no palette was given").arg(svgPath);
    for (const ColorScheme scheme : schemes) {
        QStringList unknown;
        QSvgRenderer svg(palette ? palette->resolveSvg(bytes, scheme, &unknown) : bytes);
        if (!unknown.isEmpty())
            return QStringLiteral("the picture %1 names the colours %2, which the palette lacks")
                .arg(svgPath, unknown.join(QStringLiteral(", ")));
        if (!svg.isValid() || svg.defaultSize().isEmpty())
            return QStringLiteral("cannot read the picture %1").arg(svgPath);
        for (const int ratio : platform::kPrerenderedRatios) {
            const QString pixelsPath = out.filePath(platform::prerenderedName(picture, scheme, ratio));
            if (!QDir().mkpath(QFileInfo(pixelsPath).path()))
                return QStringLiteral("cannot make the folder of %1").arg(pixelsPath);
            QString problem =
                platform::writePixels(platform::rasterise(svg, svg.defaultSize() * ratio), pixelsPath);
            if (!problem.isEmpty())
                return problem;
        }
    }
    return {};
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
    QStringList args = QCoreApplication::arguments().mid(1);
    std::optional<Palette> palette;
    if (!args.isEmpty() && args.first() == QLatin1String("--palette")) {
        if (args.size() < 2) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        QFile file(args.at(1));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read the palette %1").arg(args.at(1)));
        auto parsed = Palette::parse(file.readAll());
        if (!parsed)
            return fail(QStringLiteral("%1: %2").arg(args.at(1), parsed.problem()));
        palette = std::move(parsed).value();
        args = args.mid(2);
    }
    if (args.size() < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Absolute, so that the paths found under it are relative to it alone.
    const QDir pictures(QFileInfo(args.at(0)).absoluteFilePath());
    if (!QFileInfo(args.at(0)).isDir())
        return fail(QStringLiteral("%1 is not a folder").arg(args.at(0)));
    const QDir out(args.at(1));
    if (!QDir().mkpath(out.path()))
        return fail(QStringLiteral("cannot make the folder %1").arg(out.path()));
    const QStringList folders = args.size() > 2 ? args.mid(2) : QStringList{QStringLiteral(".")};
    for (const QString& folder : folders) {
        if (!QFileInfo(pictures.filePath(folder)).isDir())
            return fail(QStringLiteral("%1 is not a folder").arg(pictures.filePath(folder)));
        QDirIterator it(pictures.filePath(folder), {QStringLiteral("*.svg")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString svgPath = QDir::cleanPath(it.next());
            const QString problem = prerender(svgPath, out, pictures.relativeFilePath(svgPath), palette);
            if (!problem.isEmpty())
                return fail(problem);
        }
    }
    return 0;
}
