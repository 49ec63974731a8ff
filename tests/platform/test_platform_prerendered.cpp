// Pictures drawn at build time: what the real prerenderer writes and the library reads back is
// exactly what drawing the SVG gives, and a damaged pixel file, or a size other than the natural
// one, still shows the picture, drawn from its SVG. After prerendering, each case replaces the
// SVG by one of another colour, so that the pixels tell which of the two the library drew from.

#include "Pixels.h"
#include "display/Fonts.h"
#include "display/PictureLibrary.h"
#include "display/PictureRaster.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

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

// Expected images go through the same rasterise() that the display code offers, so they can be
// compared pixel for pixel.
QImage drawnFromSvg(const QString& path, QSize size) {
    QSvgRenderer svg(path);
    return platform::rasterise(svg, size);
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
        QTest::addColumn<QString>("svg");
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<int>("scale");
        // True when the library should show the stored pixels, and so the first colour; false when
        // it should draw the SVG anew, in the second colour.
        QTest::addColumn<bool>("fromPixels");
        QTest::newRow("opaque, read back") << QString(opaqueSvg) << Damage::None << 1 << true;
        QTest::newRow("semi-transparent, read back") << QString(translucentSvg) << Damage::None << 1 << true;
        QTest::newRow("truncated file") << QString(opaqueSvg) << Damage::Truncated << 1 << false;
        QTest::newRow("wrong magic") << QString(opaqueSvg) << Damage::WrongMagic << 1 << false;
        QTest::newRow("size not that of the pixels") << QString(opaqueSvg) << Damage::WrongSize << 1 << false;
        // The file is intact, but 128 by 80 is asked for where 64 by 40 is stored, so the SVG has
        // to be drawn.
        QTest::newRow("another size") << QString(opaqueSvg) << Damage::None << 2 << false;
    }

    void picturesComeFromTheirPixelsOrTheirSvg() {
        QFETCH(QString, svg);
        QFETCH(Damage, damage);
        QFETCH(int, scale);
        QFETCH(bool, fromPixels);
        QTemporaryDir dir;
        const QString pictures = dir.filePath("pictures");
        const QString prerendered = dir.filePath("prerendered");
        const QString picture = QStringLiteral("menu/button.svg");
        const QString svgPath = pictures + '/' + picture;
        write(svgPath, svg.arg("#2a6f97").toUtf8());
        const ToolRun run = runPrerenderer(dir.path(), {"pictures", "prerendered"});
        QVERIFY2(run.succeeded, run.errors.constData());
        const QSize natural = QSvgRenderer(svgPath).defaultSize();
        const QSize size = natural * scale;
        // Drawn while the SVG still has the first colour, so it has to stay above the next write.
        const QImage prerenderedColour = drawnFromSvg(svgPath, size);
        write(svgPath, svg.arg("#c0392b").toUtf8());
        damageFile(prerendered + '/' + picture + ".pixels", damage);

        PictureLibrary library(pictures, prerendered);
        // The natural size has to hold in the damaged rows too: with the width raised to 65 in the
        // pixel file it is still 64 by 40.
        QCOMPARE(library.naturalSize(picture), QSizeF(natural));
        const QImage shown = library.pixmap(picture, size).toImage();
        const QImage expected = fromPixels ? prerenderedColour : drawnFromSvg(svgPath, size);
        QCOMPARE(shown.format(), expected.format());
        // Two blank images would compare equal, so this makes sure that there is a picture to
        // compare.
        QVERIFY(!isBlank(expected));
        QCOMPARE(shown, expected);
    }

    void badInputIsOneLineAndAFailure_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("svg");
        // An empty svg column means that no picture is written, and then there is no pictures
        // folder either.
        QTest::newRow("no folders") << QStringList() << QByteArray();
        QTest::newRow("missing pictures folder") << QStringList{"missing", "out"} << QByteArray();
        QTest::newRow("unreadable picture") << QStringList{"pictures", "out"} << QByteArray("<svg width=");
        QTest::newRow("missing named folder")
            << QStringList{"pictures", "out", "nowhere"} << QByteArray(translucentSvg).replace("%1", "#000");
    }

    void namedFoldersAloneAreDrawn() {
        QTemporaryDir dir;
        for (const char* picture :
             {"pictures/menu/a.svg", "pictures/menu/deeper/b.svg", "pictures/photos/c.svg"})
            write(dir.filePath(picture), QByteArray(translucentSvg).replace("%1", "#000"));
        // Arguments after the two folders name subfolders of the first and limit the run to them.
        // With "menu", the nested deeper/b.svg is drawn as well and photos is left out.
        const ToolRun run = runPrerenderer(dir.path(), {"pictures", "out", "menu"});
        QVERIFY2(run.succeeded, run.errors.constData());
        QVERIFY(QFile::exists(dir.filePath("out/menu/a.svg.pixels")));
        QVERIFY(QFile::exists(dir.filePath("out/menu/deeper/b.svg.pixels")));
        QVERIFY(!QFile::exists(dir.filePath("out/photos/c.svg.pixels")));
    }

    void badInputIsOneLineAndAFailure() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, svg);
        QTemporaryDir dir;
        if (!svg.isEmpty())
            write(dir.filePath("pictures/broken.svg"), svg);
        const ToolRun run = runPrerenderer(dir.path(), arguments);
        QVERIFY(!run.succeeded);
        // One line break in all means one finished line, without extra output from the tool or its
        // libraries.
        QCOMPARE(run.errors.count('\n'), 1);
    }
};

// Pixmaps and fonts need a GUI application object, which the guiless main would not create.
QTEST_MAIN(PrerenderedTest)
#include "test_platform_prerendered.moc"
