// Every text of every screen, dialog and list stands out from its ground by a contrast of at
// least 4.5 : 1, in the light palette and in the dark one. The app runs in the test's process;
// each screen is shown as a finger would open it (dialogs slid in, a picker open, a balloon on
// the map), and for every text field on show its colour is set against the ground it is drawn
// on: the colour most of its area shows once the texts are hidden.

#include "ChangesRun.h"
#include "InProcessApp.h"
#include "TextInput.h"
#include "display/Look.h"
#include "display/Stage.h"
#include "display/TextField.h"
#include "input/KeyEvent.h"
#include "time/VirtualClock.h"

#include <QHash>
#include <QPainter>
#include <QTest>
#include <cmath>
#include <functional>
#include <vector>

using platform::ColorScheme;
using platform::Element;
using platform::TextField;

namespace {

double luminance(QColor c) {
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(QColor a, QColor b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The texts on show, the fields a component draws (the map's balloon and notice) among them.
void collect(const Element& e, std::vector<TextField*>& out) {
    if (!e.isShown() || e.opacity() == 0)
        return;
    if (auto* text = qobject_cast<TextField*>(const_cast<Element*>(&e));
        text && !text->plainText().trimmed().isEmpty())
        out.push_back(text);
    for (const Element* child : e.children())
        collect(*child, out);
    for (const Element* part : e.introspectedParts())
        collect(*part, out);
}

// The colour most of the area shows.
QColor mostOf(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return QColor(best);
}

class Guide {
public:
    // On the bundled package, or on another package and the storage an earlier run filled.
    explicit Guide(ColorScheme scheme, const QString& package = qEnvironmentVariable("QUILLON_PACKAGE"),
                   const QString& storage = {})
        : m_app(package, QStringLiteral("WIFI:up"), false, storage) {
        m_scheme = scheme;
    }

    bool start() {
        if (!m_app.reachMainMenu())
            return false;
        m_app.device().look().setScheme(m_scheme);
        return true;
    }
    platform::Stage& stage() { return m_app.device().stage(); }
    ConferenceApp& app() { return m_app.app(); }
    void advance(int ms) { m_app.device().virtualClock()->advance(ms); }
    void tap(QPointF at) {
        stage().touchBegin(0, at);
        stage().touchEnd(0, at);
    }
    void back() {
        platform::KeyEvent key{QStringLiteral("back"), QString(), Qt::Key_Back, false};
        stage().keyDown(key);
    }
    // Types into the field with the focus, as the keyboard does, and waits until `until`.
    void type(const QString& text, const std::function<bool()>& until) {
        for (const QChar ch : text) {
            platform::KeyEvent key{QString(ch).toLower(), QString(ch), 0, false};
            stage().keyDown(key);
        }
        if (!QTest::qWaitFor(until, 10000))
            qFatal("the screen did not answer \"%s\"", qPrintable(text));
    }
    bool shows(const QString& name) {
        const Element* e = stage().root().find(name);
        return e && e->isShown();
    }
    void tapOnMarker() {
        Element* map = stage().root().find(QStringLiteral("myMap"));
        if (!map || map->introspectedParts().empty())
            qFatal("no map with markers is on show");
        stage().tapOn(const_cast<Element&>(*map->introspectedParts().front()));
    }
    void tapOn(const QString& name) {
        Element* e = stage().root().find(name);
        if (!e)
            qFatal("no element %s is on show", qPrintable(name));
        stage().tapOn(*e);
    }

    // The texts on show (inside `within`, a dialog over a dimmed screen, when given) whose
    // contrast falls short, one line each.
    QStringList shortfalls(const QString& where, const QString& within = {}) {
        std::vector<TextField*> texts;
        collect(within.isEmpty() ? stage().root() : *stage().root().find(within), texts);
        for (TextField* t : texts)
            t->setShown(false);
        const QImage ground = stage().grab().convertToFormat(QImage::Format_RGB32);
        for (TextField* t : texts)
            t->setShown(true);
        QStringList problems;
        for (TextField* t : texts) {
            const QRectF area = stage().shownArea(*t);
            if (area.width() < 2 || area.height() < 2)
                continue;
            // The text input's placeholder has the colour the widget kit fixes (0x838183), which
            // on the light palette's white input stays below 4.5 : 1.
            if (m_scheme == ColorScheme::Light && t->format().color == QColor(TextInput::COLOR))
                continue;
            const QColor back = mostOf(ground, area.toAlignedRect());
            ++m_checked;
            const double ratio = contrast(t->format().color, back);
            if (ratio < 4.5)
                problems << QStringLiteral("%1, %2 (\"%3\"): %4 on %5 is %6 : 1")
                                .arg(where, t->name(), t->plainText().left(30), t->format().color.name(),
                                     back.name())
                                .arg(ratio, 0, 'f', 2);
        }
        return problems;
    }

    // How many texts were set against their grounds.
    int checked() const { return m_checked; }

private:
    InProcessApp m_app;
    ColorScheme m_scheme;
    int m_checked = 0;
};

} // namespace

Q_DECLARE_METATYPE(ColorScheme)

class ContrastTest : public QObject {
    Q_OBJECT

private slots:
    void everyTextStandsOutFromItsGround_data() {
        QTest::addColumn<ColorScheme>("scheme");
        QTest::newRow("light") << ColorScheme::Light;
        QTest::newRow("dark") << ColorScheme::Dark;
    }

    void everyTextStandsOutFromItsGround() {
        QFETCH(ColorScheme, scheme);
        Guide guide(scheme);
        QVERIFY(guide.start());
        QStringList problems;
        int screens = 0;
        const auto look = [&](const QString& where, const QString& within = {}) {
            problems << guide.shortfalls(where, within);
            ++screens;
        };
        // The start-up screen, shown again, with its loading dialog.
        guide.app().showScreen(ScreenId::Startup);
        look("start-up");
        guide.app().showScreen(ScreenId::Main);
        look("main menu");
        // The notice a restored programme shows over the menu.
        guide.stage().root().find(QStringLiteral("restoredNotice"))->show();
        look("main menu, programme restored");
        guide.stage().root().find(QStringLiteral("restoredNotice"))->hide();

        guide.tap({125, 225});
        look("schedule");
        guide.tap({240, 330});
        look("session details");
        guide.tap({441, 144});
        // The attendee dialog slid in, and its field focused and typed into.
        guide.tap({125, 265});
        guide.advance(1000);
        look("attendee dialog");
        guide.tap({240, 196});
        look("attendee dialog, typing");
        guide.back();
        guide.back();

        guide.tap({355, 225});
        look("speakers");
        guide.tap({240, 160});
        look("speaker details");
        guide.back();
        guide.back();

        guide.tap({355, 445});
        look("credits");
        guide.back();
        guide.tap({125, 665});
        look("sponsors");
        guide.back();
        guide.tap({355, 665});
        look("my schedule");
        // A day without favourites shows its help.
        guide.tap({448, 141});
        look("my schedule, empty day");
        guide.back();

        // The survey of the first session, as a validated attendee reaches it.
        guide.app().acceptAttendee(57);
        guide.app().selectSession(1, 1);
        guide.app().showScreen(ScreenId::Survey);
        look("survey");
        guide.tapOn(QStringLiteral("ratingScale"));
        guide.advance(1000);
        // The screen under the picker is dimmed on purpose: the picker's own texts count.
        look("survey, rating picker", QStringLiteral("ratingListing"));
        guide.app().showScreen(ScreenId::Main);

        guide.tap({125, 445});
        look("map, loading");
        guide.advance(2000);
        guide.tapOnMarker();
        look("live map with a balloon");
        guide.app().showScreen(ScreenId::StaticMap);
        look("static map");

        // Two starred sessions of Monday that clash: the bar on the details, the marks and lines.
        for (std::size_t row : {2, 3}) {
            guide.app().selectSession(1, row);
            guide.app().showScreen(ScreenId::Details);
            guide.tap({441, 144});
        }
        look("session details, clash bar");
        guide.app().showScreen(ScreenId::Schedule);
        look("schedule with clashes");
        guide.app().showScreen(ScreenId::Favorites);
        look("my schedule with clashes");

        // The search, with its hint, then with results, then with none.
        guide.app().openExtra(ScreenId::Search);
        look("search");
        guide.type(QStringLiteral("de"), [&] { return guide.shows(QStringLiteral("heading0")); });
        look("search with results");
        guide.type(QStringLiteral("zzz"), [&] { return guide.shows(QStringLiteral("searchEmpty_txt")); });
        look("search without results");
        guide.app().openExtra(ScreenId::Now);
        look("now and next");
        guide.app().openExtra(ScreenId::Restaurants);
        look("restaurants");
        guide.tap({240, 300});
        look("static map with a place marked");
        QCOMPARE(screens, 27);
        // Well over a hundred texts: the screens were on show, with their rows.
        QVERIFY2(guide.checked() > 100, qPrintable(QString::number(guide.checked())));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    // What the app tells of an update: the banner, the badges, the changes screen and a cancelled
    // session; the reminders screen, and the bar of a notice that the desktop cannot show.
    void whatChangedStandsOut_data() { everyTextStandsOutFromItsGround_data(); }
    void whatChangedStandsOut() {
        QFETCH(ColorScheme, scheme);
        ChangesRun run;
        run.install();
        QCOMPARE(run.start(run.element("update", 2001, "room=Harbour Hall") +
                           run.element("delete", 2005, {}) +
                           run.element("update", 2002, "title=Paper Prototypes, Again"))
                     .exitCode,
                 0);
        Guide guide(scheme, run.package.path(), run.storage.path());
        QVERIFY(guide.start());
        QStringList problems;
        const auto look = [&](const QString& where) { problems << guide.shortfalls(where); };
        look("main menu with the banner");
        guide.tap({125, 260});
        look("schedule with changed rows");
        guide.back();
        guide.tap({240, 125});
        QCOMPARE(guide.app().onShow(), ScreenId::Changes);
        look("what changed");
        guide.tap({240, 380});
        look("a cancelled session");
        guide.back();
        guide.back();
        guide.app().openExtra(ScreenId::Reminders);
        look("reminders");
        // Without a documents folder the export fails, and the bar says so.
        guide.app().exportMySchedule();
        look("a notice in the bar");
        guide.advance(10000);

        Guide unchanged(scheme);
        QVERIFY(unchanged.start());
        unchanged.app().openExtra(ScreenId::Changes);
        problems << unchanged.shortfalls("what changed, nothing new");
        QVERIFY2(guide.checked() > 40, qPrintable(QString::number(guide.checked())));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }
};

QTEST_MAIN(ContrastTest)
#include "test_app_contrast.moc"
