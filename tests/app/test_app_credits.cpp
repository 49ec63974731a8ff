// The credits through the real app: the blocks standing by their middles on two screen sizes,
// the links' addresses from the settings, the URI each tap hands to the system, and Back.

#include "AppRun.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kBlog = QStringLiteral("http://blog.example.invalid/notes/");
const QString kEmail = QStringLiteral("someone@example.invalid");
const QString kTwitter = QStringLiteral("http://twitter.invalid/someone");
const QString kMailUri = QStringLiteral("mailto:someone@example.invalid?subject=Quillon 2012 App");

// Centres of the three links: they stand by their middles at the middle of the screen.
struct LinkSpot {
    const char* name;
    int y;
};
constexpr LinkSpot kEmailLink{"contactEmail", 352};
constexpr LinkSpot kBlogLink{"contactBlog", 432};
constexpr LinkSpot kTwitterLink{"contactTwitter", 512};

int screenWidth(const QString& screen) {
    return screen.section('x', 0, 0).toInt();
}

QString tap(const QString& screen, const LinkSpot& link) {
    return QStringLiteral("tap %1 %2\n").arg(screenWidth(screen) / 2).arg(link.y);
}

AppResult onCredits(const QString& screen, const QString& script) {
    QTemporaryDir storage;
    QFile settings(storage.filePath("settings.ini"));
    settings.open(QIODevice::WriteOnly);
    settings.write(
        QStringLiteral("[credits]\nblog=%1\nemail=%2\ntwitter=%3\n").arg(kBlog, kEmail, kTwitter).toUtf8());
    settings.close();
    AppOptions options(storage.path());
    options.screen = screen;
    options.extra = {"--settings", settings.fileName()};
    // The about button of the main menu, wherever the menu stands centred.
    const int x = 355 + (screenWidth(screen) - 480) / 2;
    return runApp(options, QStringLiteral("settle\ntap %1 445\n").arg(x) + script + "quit\n");
}

struct Opened {
    QString uri;
    QJsonValue target;
};

QList<Opened> opened(const AppResult& r) {
    QList<Opened> out;
    for (const QJsonObject& line : r.lines) {
        if (line.value("event").toString() == QLatin1String("openURI"))
            out.append({line.value("uri").toString(), line.value("target")});
    }
    return out;
}

} // namespace

class CreditsTest : public QObject {
    Q_OBJECT

private slots:
    void sizes_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<double>("middle");
        QTest::addColumn<double>("footerY");
        QTest::newRow("480 x 800") << "480x800" << 240.0 << 650.0;
        QTest::newRow("540 x 960") << "540x960" << 270.0 << 810.0;
    }

    void blocksStandByTheirMiddles_data() { sizes_data(); }
    void blocksStandByTheirMiddles() {
        QFETCH(QString, screen);
        QFETCH(double, middle);
        QFETCH(double, footerY);
        const AppResult r = onCredits(screen, "state\ndump\n");
        QCOMPARE(r.states().first().value("screenID").toString(), QString("about"));
        const QJsonObject dump = r.dumps().first();
        for (const char* name :
             {"creditsHeader", "contactEmail", "contactBlog", "contactTwitter", "creditsFooter"}) {
            const QJsonObject block = element(dump, QLatin1String(name));
            QVERIFY2(block.value("width").toDouble() > 0, name);
            QCOMPARE(block.value("x").toDouble() + block.value("width").toDouble() / 2, middle);
        }
        QCOMPARE(element(dump, "creditsFooter").value("y").toDouble(), footerY);
        // The footer stays clear of the links above it and of the bottom of the screen.
        const QJsonObject footer = element(dump, "creditsFooter");
        const QJsonObject lastLink = element(dump, "contactTwitter");
        QVERIFY(lastLink.value("y").toDouble() + lastLink.value("height").toDouble() < footerY);
        QVERIFY(footerY + footer.value("height").toDouble() <= screen.section('x', 1, 1).toDouble());
        QCOMPARE(element(dump, "contactBlogAddress_txt").value("text").toString(), kBlog);
        QCOMPARE(element(dump, "contactEmailAddress_txt").value("text").toString(), kEmail);
        QCOMPARE(element(dump, "contactTwitterAddress_txt").value("text").toString(), kTwitter);
    }

    // Each tap hands its URI again, and the credits stay on show.
    void everyTapOpensItsLink_data() { sizes_data(); }
    void everyTapOpensItsLink() {
        QFETCH(QString, screen);
        const AppResult r =
            onCredits(screen, tap(screen, kBlogLink) + tap(screen, kEmailLink) + tap(screen, kTwitterLink) +
                                  tap(screen, kEmailLink) + tap(screen, kEmailLink) + tap(screen, kBlogLink) +
                                  "state\n");
        const QList<Opened> uris = opened(r);
        const QList<QString> expected{kBlog, kMailUri, kTwitter, kMailUri, kMailUri, kBlog};
        QCOMPARE(uris.size(), expected.size());
        for (qsizetype i = 0; i < uris.size(); ++i) {
            QCOMPARE(uris.at(i).uri, expected.at(i));
            // The web pages open in a new window; the mail composer takes no window name.
            if (expected.at(i) == kMailUri)
                QVERIFY(uris.at(i).target.isNull());
            else
                QCOMPARE(uris.at(i).target.toString(), QString("_blank"));
        }
        QCOMPARE(r.states().first().value("screenID").toString(), QString("about"));
    }

    // A link opens only when the finger lifts over the link it went down on.
    void touchThatEndsOnAnotherLinkOpensNothing() {
        const AppResult r = onCredits("480x800", "touch begin 240 352\ntouch end 240 432\n"
                                                 "touch begin 240 352\ntouch end 240 600\n");
        QVERIFY(opened(r).isEmpty());
    }

    void backLeavesTheLinksBehind_data() { sizes_data(); }
    void backLeavesTheLinksBehind() {
        QFETCH(QString, screen);
        const AppResult r =
            onCredits(screen, tap(screen, kTwitterLink) + "key back\nstate\n" + tap(screen, kEmailLink) +
                                  tap(screen, kBlogLink) + tap(screen, kTwitterLink) + "state\n");
        QCOMPARE(opened(r).size(), 1);
        QCOMPARE(r.states().at(0).value("screenID").toString(), QString("main"));
        QCOMPARE(r.states().at(1).value("screenID").toString(), QString("main"));
    }
};

QTEST_GUILESS_MAIN(CreditsTest)
#include "test_app_credits.moc"
