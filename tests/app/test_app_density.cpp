// The guide on screens of several densities, through the real app under its driver: `--scale`
// gives screenshots in device pixels while the driver's coordinates, `dump`, `state` and the
// accessible tree stay in the layout's pixels; a bad ratio is refused. The differential pixel
// test: at a ratio of 2 the header, a track badge, a star and a map marker in the screenshot
// are their SVG drawn directly at twice the size, and clearly not the same SVG drawn at the
// layout's size and blown up.

#include "AppRun.h"
#include "Pixels.h"
#include "display/Fonts.h"
#include "display/Palette.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {

const QString kToSchedule = QStringLiteral("settle\ntap 125 225\n");

QString packageFile(const QString& relative) {
    return qEnvironmentVariable("QUILLON_PACKAGE") + '/' + relative;
}

// A package picture drawn straight from its SVG, its colour roles in the light scheme, at the
// given multiple of its natural size, on a transparent ground.
QImage drawnAt(const QString& picture, double times) {
    QFile paletteFile(packageFile("layouts/palette.json"));
    QFile svgFile(packageFile("pictures/" + picture));
    if (!paletteFile.open(QIODevice::ReadOnly) || !svgFile.open(QIODevice::ReadOnly))
        return {};
    const auto palette = platform::Palette::parse(paletteFile.readAll());
    if (!palette)
        return {};
    QSvgRenderer svg(palette->resolveSvg(svgFile.readAll(), platform::ColorScheme::Light));
    QImage image(svg.defaultSize() * times, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    return image;
}

// The picture drawn at its layout size, then blown up to twice that: what a display of ratio 2
// shows of a picture drawn for a ratio of 1.
QImage blownUp(const QString& picture) {
    const QImage plain = drawnAt(picture, 1);
    return plain.scaled(plain.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The mean difference of a colour channel, out of 255, between the screenshot at a layout
// position (in device pixels at a ratio of 2) and the reference, over the reference's opaque
// pixels within `within` (in the reference's pixels; the whole reference when empty).
double difference(const QImage& shot, QPointF layoutPos, const QImage& reference, QRect within = {}) {
    const QImage s = shot.convertToFormat(QImage::Format_ARGB32);
    const QImage r = reference.convertToFormat(QImage::Format_ARGB32);
    const QRect area = within.isEmpty() ? r.rect() : within & r.rect();
    const QPoint at(static_cast<int>(std::lround(layoutPos.x() * 2)),
                    static_cast<int>(std::lround(layoutPos.y() * 2)));
    double sum = 0;
    qint64 count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb ref = r.pixel(x, y);
            if (qAlpha(ref) != 255 || !s.rect().contains(at + QPoint(x, y)))
                continue;
            const QRgb got = s.pixel(at + QPoint(x, y));
            sum += std::abs(qRed(got) - qRed(ref)) + std::abs(qGreen(got) - qGreen(ref)) +
                   std::abs(qBlue(got) - qBlue(ref));
            ++count;
        }
    }
    return count == 0 ? 255 : sum / (3.0 * double(count));
}

QImage over(const QImage& under, const QImage& above) {
    QImage out = under;
    QPainter painter(&out);
    painter.drawImage(0, 0, above);
    return out;
}

QJsonObject dumpedElement(const AppResult& r, int dump, const QString& pathOrName) {
    return element(r.dumps().at(dump), pathOrName);
}

QPointF placeOf(const QJsonObject& e) {
    return {e.value("sceneX").toDouble(), e.value("sceneY").toDouble()};
}

} // namespace

class DensityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { platform::substituteFonts(); }

    void screenshotsAreInDevicePixels_data() {
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QSize>("size");
        QTest::newRow("1") << "1" << QSize(480, 800);
        QTest::newRow("1.5") << "1.5" << QSize(720, 1200);
        QTest::newRow("2") << "2" << QSize(960, 1600);
        QTest::newRow("3") << "3" << QSize(1440, 2400);
    }

    void screenshotsAreInDevicePixels() {
        QFETCH(QString, scale);
        QFETCH(QSize, size);
        QTemporaryDir storage;
        AppOptions options(storage.path());
        options.extra = {"--scale", scale};
        const QString shot = storage.filePath("menu.png");
        const AppResult r = runApp(options, "settle\nscreenshot " + shot + "\nquit\n");
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QImage(shot).size(), size);
    }

    // The same script at ratios 1 and 3: the same screens, elements, fields and objects, at the
    // same places; the touches land where they did.
    void everythingButTheScreenshotIsInLayoutPixels() {
        const QString script = kToSchedule +
                               "dump\nstate\naccessible\ndrag 240 700 240 400 300\nadvance 2000\n"
                               "dump\nstate\nkey back\ndump\n";
        QTemporaryDir plainStorage;
        QTemporaryDir denseStorage;
        const AppResult plain = runApp(AppOptions(plainStorage.path()), script);
        AppOptions dense(denseStorage.path());
        dense.extra = {"--scale", "3"};
        const AppResult sharp = runApp(dense, script);
        QCOMPARE(sharp.exitCode, 0);
        QCOMPARE(sharp.lines.size(), plain.lines.size());
        QCOMPARE(sharp.dumps().first().value("screen").toString(), QStringLiteral("schedule"));
        for (qsizetype i = 0; i < plain.lines.size(); ++i)
            QCOMPARE(sharp.lines.at(i), plain.lines.at(i));
    }

    // Without --screen, the guide fills a screen narrower than it is tall, at the size and the
    // density the screen reports; on a desktop's screen it opens at 480 x 800.
    void theScreenGivesTheSizeAndTheDensity_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QSize>("layout");
        QTest::newRow("a phone") << QSize(540, 960) << 2.0 << QSize(540, 960);
        QTest::newRow("a phone of 2.5") << QSize(432, 936) << 2.5 << QSize(432, 936);
        QTest::newRow("a desktop") << QSize(1280, 800) << 1.0 << QSize(480, 800);
    }

    void theScreenGivesTheSizeAndTheDensity() {
        QFETCH(QSize, screen);
        QFETCH(double, ratio);
        QFETCH(QSize, layout);
        QTemporaryDir dir;
        QFile config(dir.filePath("screens.json"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(
            QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2,
                                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": %3}]})")
                .arg(screen.width())
                .arg(screen.height())
                .arg(ratio)
                .toUtf8());
        config.close();
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
        const QString shot = dir.filePath("menu.png");
        const AppResult r =
            runAppRaw({"--script", "-", "--network", "none", "--storage", dir.filePath("storage"),
                       "--package", qEnvironmentVariable("QUILLON_PACKAGE")},
                      "settle\ndump\nscreenshot " + shot + "\n");
        qputenv("QT_QPA_PLATFORM", platform);
        QCOMPARE(r.exitCode, 0);
        const QJsonObject dump = r.dumps().first();
        QCOMPARE(element(dump, "headerBand").value("width").toDouble(), double(layout.width()));
        QCOMPARE(element(dump, "schedule_mc").value("x").toDouble(), 20 + (layout.width() - 480) / 2.0);
        QCOMPARE(QImage(shot).size(), (QSizeF(layout) * ratio).toSize());
    }

    void aBadRatioIsRefused_data() {
        QTest::addColumn<QString>("scale");
        QTest::newRow("below 1") << "0.75";
        QTest::newRow("above 4") << "5";
        QTest::newRow("not a number") << "double";
        QTest::newRow("negative") << "-2";
    }

    void aBadRatioIsRefused() {
        QFETCH(QString, scale);
        QTemporaryDir storage;
        const AppResult r = runAppRaw({"--offscreen", "--storage", storage.path(), "--scale", scale});
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.errors.count('\n'), 1);
        QVERIFY2(r.errors.contains("--scale") && r.errors.contains(scale), qPrintable(r.errors));
    }

    void picturesAreDrawnAtTheRatio() {
        QTemporaryDir storage;
        AppOptions options(storage.path());
        options.extra = {"--scale", "2"};
        // With an interface up the map button opens the live map; its tiles fail, its markers show.
        options.network = "WIFI:up";
        const QString menu = storage.filePath("menu.png");
        const QString schedule = storage.filePath("schedule.png");
        const QString details = storage.filePath("details.png");
        const QString map = storage.filePath("map.png");
        const AppResult r =
            runApp(options, "settle\nscreenshot " + menu + "\ntap 125 225\ndump\nscreenshot " + schedule +
                                "\ntap 240 330\ntap 441 144\nsettle\ndump\nscreenshot " + details +
                                "\nkey back\nkey back\ntap 125 445\nadvance 2000\nsettle\ndump\nscreenshot " +
                                map + "\nquit\n");
        QCOMPARE(r.exitCode, 0);

        struct Case {
            const char* what;
            QImage shot;
            QPointF at;
            QImage sharp;
            QImage blurred;
            QRect within;
        };
        // The second row of Monday's schedule, a talk, and the star of its details turned on.
        const QJsonObject badge = dumpedElement(r, 0, "sessionList_mc/session1/sessionRowType_mc");
        const QString badgePicture = QStringLiteral("schedule/badge_%1.svg").arg(badge.value("look").toInt());
        const QJsonObject star = dumpedElement(r, 1, "favoriteStatus_mc");
        QCOMPARE(star.value("look").toInt(), 2);
        // The restaurant farthest up the map, clear of the notice in its middle.
        QJsonObject marker;
        for (const auto& v : r.dumps().at(2).value("elements").toArray()) {
            const QJsonObject e = v.toObject();
            if (e.value("name").toString().startsWith("marker") &&
                e.value("name") != QLatin1String("marker0") &&
                (marker.isEmpty() || e.value("sceneY").toDouble() < marker.value("sceneY").toDouble()))
                marker = e;
        }
        QVERIFY(!marker.isEmpty());
        const std::vector<Case> cases{
            // The band and the conference's name, left of the extras button.
            {"the header",
             QImage(menu),
             {0, 0},
             over(drawnAt("header/band.svg", 2), drawnAt("header/logo.svg", 2)),
             over(blownUp("header/band.svg"), blownUp("header/logo.svg")),
             QRect(0, 0, 636, 204)},
            {"a track badge",
             QImage(schedule),
             placeOf(badge),
             drawnAt(badgePicture, 2),
             blownUp(badgePicture),
             {}},
            {"a star",
             QImage(details),
             placeOf(star),
             drawnAt("schedule/star_2.svg", 2),
             blownUp("schedule/star_2.svg"),
             {}},
            {"a marker",
             QImage(map),
             placeOf(marker),
             drawnAt("map/FoodMarker.svg", 2),
             blownUp("map/FoodMarker.svg"),
             {}},
        };
        for (const Case& c : cases) {
            QVERIFY2(!isBlank(c.sharp) && !c.shot.isNull(), c.what);
            const double toSharp = difference(c.shot, c.at, c.sharp, c.within);
            const double toBlurred = difference(c.shot, c.at, c.blurred, c.within);
            const QByteArray said = QByteArray(c.what) + ": " + QByteArray::number(toSharp) +
                                    " from the sharp drawing, " + QByteArray::number(toBlurred) +
                                    " from the blown-up one";
            QVERIFY2(toSharp < 0.5, said.constData());
            QVERIFY2(toBlurred > 2.0, said.constData());
        }
    }
};

QTEST_MAIN(DensityTest)
#include "test_app_density.moc"
