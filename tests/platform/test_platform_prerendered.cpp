// Pictures drawn at build time: what the real prerenderer writes and the library reads back is
// exactly what drawing the SVG gives, at each pixel ratio (from the nearest set at or above it)
// and in each colour scheme, and a damaged pixel file, a ratio above every set or a size other
// than the natural one still shows the picture, drawn from the next set or from its SVG. After prerendering,
// each case replaces the SVG by one of another colour, so that the pixels tell which of the two the library
// drew from.

#include "Pixels.h"
#include "display/Fonts.h"
#include "display/Look.h"
#include "display/PictureLibrary.h"
#include "display/PictureRaster.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

using platform::ColorScheme;
using platform::Look;
using platform::Palette;
using platform::PictureLibrary;

namespace {

// Text in the font that the app substitutes, on a ground without a see-through pixel.
const char* const opaqueSvg = "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='40'>"
                              "<rect width='64' height='40' fill='%1'/>"
                              "<text x='6' y='28' font-family='Droid Sans' font-size='20' font-weight='bold' "
                              "fill='#ffffff'>Ab</text></svg>";
// The circle leaves the corners fully transparent and its inside half so, which puts the alpha
// channel to the test. The %1 takes the fill colour.
const char* const translucentSvg = "<svg xmlns='http://www.w3.org/2000/svg' width='30' height='30'>"
                                   "<circle cx='15' cy='15' r='12' fill='%1' fill-opacity='0.5'/></svg>";

const QByteArray kPalette = R"({"roles": {"test.ground": {"light": "#2a6f97", "dark": "#113355"}}})";

// What damageFile() does to a pixel file between prerendering and reading it back.
enum class Damage { None, Truncated, WrongMagic, WrongSize };

// QVERIFY leaves the enclosing function with a plain return, so a helper that uses it has to
// return void. The file is closed on return, so the tool and the library find all its bytes.
void write(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

void damageFile(const QString& path, Damage how) {
    QFile file(path);
    // ReadWrite keeps the existing bytes, where WriteOnly alone would empty the file.
    QVERIFY(file.open(QIODevice::ReadWrite));
    switch (how) {
    case Damage::None:
        break;
    case Damage::Truncated:
        // The header still announces the full size, but the last seven bytes of the pixels are
        // gone.
        QVERIFY(file.resize(file.size() - 7));
        break;
    case Damage::WrongMagic:
        // The position after opening is 0, so this overwrites the first byte of the magic and
        // leaves the length as it was.
        file.write("X");
        break;
    case Damage::WrongSize: {
        // The width follows the eight-byte magic and the version; one more is a row too short.
        quint32 width = 0;
        // Eight bytes of magic and four of version put the width at offset 12. Raising it from 64
        // to 65 on a picture 40 rows high asks for 40 pixels more than the file holds.
        file.seek(12);
        file.read(reinterpret_cast<char*>(&width), sizeof width);
        ++width;
        // Reading moved the position to 16, so without this second seek the new width would land
        // in the field after it.
        file.seek(12);
        file.write(reinterpret_cast<const char*>(&width), sizeof width);
        break;
    }
    }
}

struct ToolRun {
    bool succeeded;
    QByteArray errors;
};

// Run in the given folder, with the folders named relative to it.
ToolRun runPrerenderer(const QString& workingDir, const QStringList& arguments) {
    QProcess tool;
    tool.setWorkingDirectory(workingDir);
    // The environment variable must hold the path of the prerenderer's executable when this test
    // is run.
    tool.start(qEnvironmentVariable("QUILLON_PRERENDERER"), arguments);
    const bool finished = tool.waitForFinished(30000);
    // The exit code means something only after a normal exit, and waitForFinished() is also false
    // when the tool did not start or took over 30 seconds, so all three conditions are needed.
    return {finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0,
            tool.readAllStandardError()};
}

} // namespace

// This lets Damage be a column of test data. The macro has to stand outside every namespace, hence
// its place here.
Q_DECLARE_METATYPE(Damage)

class PrerenderedTest : public QObject {
    Q_OBJECT

private slots:
    // This must come before anything is drawn. It acts on this process only; the prerenderer runs
    // in its own.
    void initTestCase() { platform::substituteFonts(); }

    void picturesComeFromTheirPixelsOrTheirSvg_data() {
        // Each picture is prerendered from its role's colour and then given a colour of its own,
        // so the pixels tell which set, or the SVG, the library drew from.
        QTest::addColumn<QString>("svg");
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<int>("damagedSet");
        QTest::addColumn<int>("scale");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("dark");
        // The set the picture is read from, or 0 for its SVG.
        QTest::addColumn<int>("fromSet");
        const QString opaque(opaqueSvg);
        QTest::newRow("opaque, read back") << opaque << Damage::None << 1 << 1 << 1.0 << false << 1;
        QTest::newRow("semi-transparent, read back")
            << QString(translucentSvg) << Damage::None << 1 << 1 << 1.0 << false << 1;
        // A damaged file gives way to the next set up, drawn down to the size.
        QTest::newRow("truncated file") << opaque << Damage::Truncated << 1 << 1 << 1.0 << false << 2;
        QTest::newRow("wrong magic") << opaque << Damage::WrongMagic << 1 << 1 << 1.0 << false << 2;
        QTest::newRow("size not that of the pixels")
            << opaque << Damage::WrongSize << 1 << 1 << 1.0 << false << 2;
        QTest::newRow("another size") << opaque << Damage::None << 1 << 2 << 1.0 << false << 0;
        QTest::newRow("ratio 2 from its set") << opaque << Damage::None << 1 << 1 << 2.0 << false << 2;
        QTest::newRow("ratio 3 from its set") << opaque << Damage::None << 1 << 1 << 3.0 << false << 3;
        QTest::newRow("ratio 1.5 from the set above")
            << opaque << Damage::None << 1 << 1 << 1.5 << false << 2;
        QTest::newRow("ratio 2.5 from the set above")
            << opaque << Damage::None << 1 << 1 << 2.5 << false << 3;
        QTest::newRow("ratio 4, above every set") << opaque << Damage::None << 1 << 1 << 4.0 << false << 0;
        QTest::newRow("damaged set 2 gives way to set 3")
            << opaque << Damage::Truncated << 2 << 1 << 2.0 << false << 3;
        QTest::newRow("damaged set 3 gives way to the SVG")
            << opaque << Damage::WrongMagic << 3 << 1 << 3.0 << false << 0;
        QTest::newRow("another size at ratio 2") << opaque << Damage::None << 1 << 2 << 2.0 << false << 0;
        QTest::newRow("dark, read back") << opaque << Damage::None << 1 << 1 << 1.0 << true << 1;
        QTest::newRow("dark at ratio 2") << opaque << Damage::None << 1 << 1 << 2.0 << true << 2;
        QTest::newRow("dark, damaged") << opaque << Damage::Truncated << 1 << 1 << 1.0 << true << 2;
    }

    void picturesComeFromTheirPixelsOrTheirSvg() {
        QFETCH(QString, svg);
        QFETCH(Damage, damage);
        QFETCH(int, damagedSet);
        QFETCH(int, scale);
        QFETCH(double, ratio);
        QFETCH(bool, dark);
        QFETCH(int, fromSet);
        QTemporaryDir dir;
        const QString pictures = dir.filePath("pictures");
        const QString prerendered = dir.filePath("prerendered");
        const QString picture = QStringLiteral("menu/button.svg");
        const QString svgPath = pictures + '/' + picture;
        write(dir.filePath("palette.json"), kPalette);
        const auto palette = Palette::parse(kPalette);
        QVERIFY(palette.ok());
        const ColorScheme scheme = dark ? ColorScheme::Dark : ColorScheme::Light;
        // The prerendered sets are drawn from the picture's role; it then takes a colour of its own.
        const QByteArray drawn = svg.arg("test.ground").toUtf8();
        write(svgPath, drawn);
        const ToolRun run =
            runPrerenderer(dir.path(), {"--palette", "palette.json", "pictures", "prerendered"});
        QVERIFY2(run.succeeded, run.errors.constData());
        const QByteArray replaced = svg.arg("#c0392b").toUtf8();
        write(svgPath, replaced);
        damageFile(prerendered + '/' + platform::prerenderedName(picture, scheme, damagedSet), damage);

        QSvgRenderer drawnSvg(palette->resolveSvg(drawn, scheme));
        const QSize natural = drawnSvg.defaultSize();
        const QSize size = natural * scale;
        const QSize device = (QSizeF(size) * ratio).toSize();
        QImage expected;
        if (fromSet == 0) {
            QSvgRenderer replacedSvg(replaced);
            expected = platform::rasterise(replacedSvg, device);
        } else {
            expected = platform::rasterise(drawnSvg, natural * fromSet);
            if (expected.size() != device)
                expected = platform::rasterise(expected, device);
        }
        expected.setDevicePixelRatio(ratio);

        Look look;
        look.setPalette(palette.value());
        look.setScheme(scheme);
        PictureLibrary library(pictures, prerendered, &look);
        QCOMPARE(library.naturalSize(picture), QSizeF(natural));
        const QPixmap pixmap = library.pixmap(picture, size, ratio);
        QCOMPARE(pixmap.devicePixelRatio(), ratio);
        const QImage shown = pixmap.toImage();
        QCOMPARE(shown.format(), expected.format());
        QVERIFY(!isBlank(expected));
        QCOMPARE(shown, expected);
    }

    void aRasterPictureIsDrawnFromItsVariantAtOrAboveTheRatio_data() {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QString>("variant");
        QTest::newRow("ratio 1: the picture") << 1.0 << "";
        QTest::newRow("ratio 1.5: the 2x variant") << 1.5 << "@2x";
        QTest::newRow("ratio 2: the 2x variant") << 2.0 << "@2x";
        // No 3x variant is there: the largest one is drawn up.
        QTest::newRow("ratio 3: the largest variant") << 3.0 << "@2x";
    }

    void aRasterPictureIsDrawnFromItsVariantAtOrAboveTheRatio() {
        QFETCH(double, ratio);
        QFETCH(QString, variant);
        QTemporaryDir dir;
        const QString pictures = dir.filePath("pictures");
        QDir().mkpath(pictures + "/map");
        QImage plain(4, 3, QImage::Format_RGB32);
        plain.fill(QColor("#2a6f97"));
        QVERIFY(plain.save(pictures + "/map/area.png"));
        QImage twice(8, 6, QImage::Format_RGB32);
        twice.fill(QColor("#c0392b"));
        QVERIFY(twice.save(pictures + "/map/area@2x.png"));
        PictureLibrary library(pictures);
        QCOMPARE(library.naturalSize("map/area.png"), QSizeF(4, 3));
        const QImage shown = library.pixmap("map/area.png", QSize(4, 3), ratio).toImage();
        QCOMPARE(shown.size(), (QSizeF(4, 3) * ratio).toSize());
        QCOMPARE(QColor(shown.pixel(1, 1)), QColor(variant.isEmpty() ? "#2a6f97" : "#c0392b"));
    }

    void badInputIsOneLineAndAFailure_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("svg");
        QTest::newRow("no folders") << QStringList() << QByteArray();
        QTest::newRow("missing pictures folder") << QStringList{"missing", "out"} << QByteArray();
        QTest::newRow("unreadable picture") << QStringList{"pictures", "out"} << QByteArray("<svg width=");
        QTest::newRow("missing named folder")
            << QStringList{"pictures", "out", "nowhere"} << QByteArray(translucentSvg).replace("%1", "#000");
        QTest::newRow("a role without a palette")
            << QStringList{"pictures", "out"} << QByteArray(translucentSvg).replace("%1", "test.ground");
        QTest::newRow("a role the palette lacks")
            << QStringList{"--palette", "palette.json", "pictures", "out"}
            << QByteArray(translucentSvg).replace("%1", "test.other");
        QTest::newRow("a missing palette") << QStringList{"--palette", "none.json", "pictures", "out"}
                                           << QByteArray(translucentSvg).replace("%1", "#000");
    }

    void namedFoldersAloneAreDrawn() {
        QTemporaryDir dir;
        for (const char* picture :
             {"pictures/menu/a.svg", "pictures/menu/deeper/b.svg", "pictures/photos/c.svg"})
            write(dir.filePath(picture), QByteArray(translucentSvg).replace("%1", "#000"));
        const ToolRun run = runPrerenderer(dir.path(), {"pictures", "out", "menu"});
        QVERIFY2(run.succeeded, run.errors.constData());
        QVERIFY(QFile::exists(dir.filePath("out/menu/a.svg.pixels")));
        QVERIFY(QFile::exists(dir.filePath("out/menu/a.svg@2x.pixels")));
        QVERIFY(QFile::exists(dir.filePath("out/menu/a.svg@3x.pixels")));
        // Without a palette, the light scheme alone.
        QVERIFY(!QFile::exists(dir.filePath("out/menu/a.svg.dark.pixels")));
        QVERIFY(QFile::exists(dir.filePath("out/menu/deeper/b.svg.pixels")));
        QVERIFY(!QFile::exists(dir.filePath("out/photos/c.svg.pixels")));
    }

    void badInputIsOneLineAndAFailure() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, svg);
        QTemporaryDir dir;
        if (!svg.isEmpty())
            write(dir.filePath("pictures/broken.svg"), svg);
        write(dir.filePath("palette.json"), kPalette);
        const ToolRun run = runPrerenderer(dir.path(), arguments);
        QVERIFY(!run.succeeded);
        QCOMPARE(run.errors.count('\n'), 1);
    }
};

// Pixmaps and fonts need a GUI application object, which the guiless main would not create.
QTEST_MAIN(PrerenderedTest)
#include "test_platform_prerendered.moc"
