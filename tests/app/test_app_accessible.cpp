// Every screen of the app as a screen reader reads it, in-process through Qt's accessibility
// interfaces: each object has a role and a name, stands inside the screen when it is shown, is
// a declared element or a text (nothing decorative), and the tree holds together (each child
// knows its parent).

#include "InProcessApp.h"
#include "display/AccessibleDeclaration.h"
#include "display/Element.h"
#include "display/Stage.h"
#include "sql/SqlConnection.h"

#include <QAccessible>
#include <QFile>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QTest>

// QTest keeps the values of a data column as meta types, so ScreenId has to be known to Qt for the
// "screen" column and for the QFETCH that reads it back.
Q_DECLARE_METATYPE(ScreenId)

namespace {

// What one walk gathers. An object that is invisible or off the screen is missing from `objects`,
// but it is still judged and can add to `problems`; an empty `problems` means that the whole tree
// held together.
struct Walk {
    QStringList objects; // "Role:Name" of every object shown
    QStringList problems;
};

// Gives the enum's own key, so a button reads as "Button", which is the first half of the labels
// that the tests expect. valueToKey answers null for a value without a key; "?" stands in, so that
// the label can still be built and printed.
QString roleKey(QAccessible::Role role) {
    const char* key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
    return key ? QString::fromLatin1(key) : QStringLiteral("?");
}

// Goes depth first, adding to the same `out` at each level. Only children are judged: the object
// handed in at the top, the window, gets no label and no check of its own.
void walk(QAccessibleInterface& parent, const QRect& screen, Walk& out) {
    for (int i = 0; i < parent.childCount(); ++i) {
        QAccessibleInterface* child = parent.child(i);
        // There is nothing to ask of a null child, so it is noted by its index and the walk goes
        // on with the next one.
        if (!child) {
            out.problems << QStringLiteral("no child %1 under %2").arg(i).arg(parent.text(QAccessible::Name));
            continue;
        }
        const QString name = child->text(QAccessible::Name);
        const QString label = roleKey(child->role()) + ':' + name;
        const QAccessible::State state = child->state();
        if (!child->isValid())
            out.problems << label + " is not valid";
        if (child->role() == QAccessible::NoRole)
            out.problems << label + " has no role";
        if (name.isEmpty())
            out.problems << label + " has no name";
        // The link is checked both ways, upwards by the parent pointer and downwards by the index.
        // Pointers are compared, so a child that answers with a different interface for its parent
        // fails, even if that one has the same name.
        if (child->parent() != &parent || parent.indexOfChild(child) != i)
            out.problems << label + " does not know its place under " + parent.text(QAccessible::Name);
        // A text field passes without a declaration; other elements need one. The cast gives null
        // for an interface with no object or with an object of another class, and that is reported
        // as decoration as well.
        const auto* element = qobject_cast<const platform::Element*>(child->object());
        if (!element || (!element->isTextField() && !element->accessibleDeclaration()))
            out.problems << label + " is decoration";
        // Place matters only for what is shown. The attendee dialog, for one, waits above the
        // screen by design and would fail the test of its rectangle.
        if (!state.invisible && !state.offscreen) {
            // The whole rectangle must fit, so an object that is cut by an edge fails. Both
            // rectangles are in the coordinates of the desktop; the message takes off the corner
            // of the window, so that its numbers are those of the layout.
            if (!screen.contains(child->rect()))
                out.problems << QStringLiteral("%1 at %2,%3 %4x%5 lies outside the screen")
                                    .arg(label)
                                    .arg(child->rect().x() - screen.x())
                                    .arg(child->rect().y() - screen.y())
                                    .arg(child->rect().width())
                                    .arg(child->rect().height());
            out.objects << label;
        }
        // The children of a hidden object are walked too, and each is judged by its own state, not
        // by that of its parent.
        walk(*child, screen, out);
    }
}

// The name of a schedule row: title, time, room and speaker in one string. The rows of the
// schedule and of My Schedule must both read exactly so.
const char* const kKeynote =
    "Keynote: Building for the Next Six Million, 9:00 AM to 10:00 AM, Harbour Hall, with "
    "Thandiwe Mokoena";

} // namespace

// The tests share one running app and depend on their order, which in Qt Test is that of
// declaration. statesFollowTheScreen leaves the keynote starred, nothingOutOfViewIsActedOn must
// leave that star as it found it, and the "my schedule" row of everyScreenReads then expects the
// keynote in the list. A test put between them has to restore the star if it changes it.
class AccessibleScreensTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the other tests. If the main menu is not reached, the QVERIFY fails here
    // and Qt Test skips the rest, which would have no screen to read.
    void initTestCase() {
        m_running = std::make_unique<InProcessApp>(qEnvironmentVariable("QUILLON_PACKAGE"));
        QVERIFY(m_running->reachMainMenu());
    }

    // The star is a check box that its action toggles, the pressed look of a menu button is
    // pressed, and the attendee dialog's status, hidden until it has something to say, is
    // invisible.
    void statesFollowTheScreen() {
        ConferenceApp& app = m_running->app();
        app.showScreen(ScreenId::Main);
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&m_running->device().view());
        QAccessibleInterface* schedule = find(*window, "Schedule");
        QVERIFY(!schedule->state().pressed);
        // The middle of the Schedule button: it starts at 20,125 and measures 210 by 200, which
        // gives 125,225.
        m_running->device().stage().touchBegin(0, QPointF(125, 225));
        QVERIFY(schedule->state().pressed);
        // The finger leaves the button before it lifts, 700 being far below the button's lower
        // edge at 325. The pressed state has to end although no release reaches the button.
        m_running->device().stage().touchMove(0, QPointF(125, 700));
        m_running->device().stage().touchEnd(0, QPointF(125, 700));
        QVERIFY(!schedule->state().pressed);

        m_running->openSession(1, 1);
        // Clears a star that may be there already, so that the check box starts unchecked and the
        // one toggle below has a known result.
        if (app.currentSession().favorite)
            app.toggleFavorite([] {}, [](const platform::SqlError&) {});
        app.showScreen(ScreenId::Details);
        QAccessibleInterface* star = find(*window, "Favourite");
        QCOMPARE(star->role(), QAccessible::CheckBox);
        QVERIFY(star->state().checkable);
        QVERIFY(!star->state().checked);
        // Toggled through the accessibility interface alone. The check box and the session are
        // both asked afterwards: a box that changed only its own look would pass the first check
        // and fail the second.
        star->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(star->state().checked);
        QVERIFY(app.currentSession().favorite);
        // `find` returns hidden objects as well, which is why the status can be looked up here and
        // asked whether it is invisible.
        QAccessibleInterface* status = find(*window, "Validating Attendee ID...");
        QVERIFY(status);
        QCOMPARE(status->role(), QAccessible::AlertMessage);
        QVERIFY(status->state().invisible);
    }

    // A screen reader acts where a finger could: not on the attendee dialog waiting above the
    // screen, nor on the details that the open dialog covers.
    void nothingOutOfViewIsActedOn() {
        ConferenceApp& app = m_running->app();
        m_running->openSession(1, 1);
        // Remembered rather than assumed, so the check below holds whether or not the session came
        // in with a star.
        const bool starred = app.currentSession().favorite;
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&m_running->device().view());
        QAccessibleInterface* save = find(*window, "Save");
        QVERIFY(save->state().offscreen);
        // The press must have no effect while the dialog is out of view. The status that is still
        // invisible is the evidence that no validation was begun.
        save->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(find(*window, "Validating Attendee ID...")->state().invisible);

        // Puts the dialog over the details directly, with no slide to wait for.
        m_running->element(QStringLiteral("attendeeInputDialog_mc")).setY(104);
        QAccessibleInterface* star = find(*window, "Favourite");
        // The star has not moved; it counts as off the screen because the dialog now covers it.
        QVERIFY(star->state().offscreen);
        star->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(app.currentSession().favorite, starred);
        QVERIFY(!find(*window, "Save")->state().offscreen);
    }

    // A row names some of the objects that its screen must show, as "Role:Name"; others may be
    // there too. The rows run in the order written here, in the same app, so what one leaves
    // behind is there for the next.
    void everyScreenReads_data() {
        QTest::addColumn<ScreenId>("screen");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("start-up") << ScreenId::Startup
                                  << QStringList{"Dialog:Quillon 2012", "AlertMessage:Starting..."};
        QTest::newRow("main") << ScreenId::Main
                              << QStringList{"Button:Schedule", "Button:Speakers",   "Button:Venue Map",
                                             "Button:About",    "Button:Sponsors",   "Button:My Schedule",
                                             "Button:Back",     "StaticText:9:30 AM"};
        QTest::newRow("schedule") << ScreenId::Schedule
                                  << QStringList{"List:Sessions", QStringLiteral("ListItem:") + kKeynote,
                                                 "StaticText:Monday, April 16", "Button:Previous day",
                                                 "Button:Next day"};
        // The label holds no state, so this row passes with the star set or cleared.
        QTest::newRow("details") << ScreenId::Details
                                 << QStringList{"StaticText:Keynote: Building for the Next Six Million",
                                                "CheckBox:Favourite", "StaticText:Harbour Hall",
                                                "Button:Rate this session", "StaticText:Thandiwe Mokoena"};
        // The keynote, starred through its check box above.
        QTest::newRow("my schedule") << ScreenId::Favorites
                                     << QStringList{"StaticText:Monday, April 16", "List:My sessions",
                                                    QStringLiteral("ListItem:") + kKeynote};
        QTest::newRow("speakers") << ScreenId::Speakers
                                  << QStringList{"List:Speakers", "ListItem:Bilal Haddad"};
        // Speaker 0, whom everyScreenReads opens before it shows the screen; the first and the
        // last name are two separate texts.
        QTest::newRow("speaker details")
            << ScreenId::SpeakerBio << QStringList{"StaticText:Aditi", "StaticText:Kulkarni"};
        // Each answer carries its question in its name, since a bare "Yes" would not tell a
        // listener what it answers.
        QTest::newRow("survey") << ScreenId::Survey
                                << QStringList{"StaticText:Keynote: Building for the Next Six Million",
                                               "StaticText:Was the speaker authoritative?",
                                               "RadioButton:Was the speaker authoritative? Yes",
                                               "RadioButton:Was the speaker authoritative? No",
                                               "ComboBox:Choose:"};
        // The ellipsis here is the single character, while "Starting..." on the start-up screen
        // has three dots. Names are compared exactly, so the two are not interchangeable.
        QTest::newRow("map loading") << ScreenId::MapLoading << QStringList{"AlertMessage:Loading Map\u2026"};
        QTest::newRow("static map") << ScreenId::StaticMap
                                    << QStringList{"Graphic:Map of the venue and the restaurants around it",
                                                   "Button:List"};
        QTest::newRow("search") << ScreenId::Search
                                << QStringList{
                                       "StaticText:Type at least 2 letters to find sessions and speakers.",
                                       "EditableText:Search sessions and speakers"};
        // The heading and the list have the same name; only the role in the label tells them
        // apart.
        QTest::newRow("now and next")
            << ScreenId::Now << QStringList{"StaticText:Now and next", "List:Now and next"};
        // The venue's row ends in "Venue" where a restaurant's row ends in its distance.
        QTest::newRow("restaurants") << ScreenId::Restaurants
                                     << QStringList{
                                            "List:Restaurants",
                                            "ListItem:Quillon, 1 Ropewalk Quay, Saltmere Docks, Venue",
                                            "ListItem:1, The Quayside Bistro, 12 Wharfside Parade, 130 m"};
        QTest::newRow("sponsors") << ScreenId::Sponsors << QStringList{"Graphic:Our sponsors"};
        QTest::newRow("credits") << ScreenId::About
                                 << QStringList{"StaticText:Quillon 2012 Guide", "Button:Back"};
        QTest::newRow("what changed, nothing new")
            << ScreenId::Changes
            << QStringList{"StaticText:What changed",
                           "StaticText:Nothing in the programme has changed since you last looked."};
        QTest::newRow("reminders") << ScreenId::Reminders
                                   << QStringList{"StaticText:Reminders",
                                                  "StaticText:Remind me before each starred session",
                                                  "RadioButton:Off", "RadioButton:10 minutes",
                                                  "RadioButton:30 minutes"};
        // Last: the live map lies on the root, above the screens shown after it.
        QTest::newRow("live map") << ScreenId::LiveMap
                                  << QStringList{"Button:Quillon, 1 Ropewalk Quay, Saltmere Docks",
                                                 "Button:Casa Alvarado, 5 Sailmaker Street",
                                                 "StatusBar:Loading map\u2026"};
    }

    // A speaker and a session are opened first, because the speaker details, the session details
    // and the survey need one to show. The row's own screen is shown last, so that it is the one
    // read.
    void everyScreenReads() {
        QFETCH(ScreenId, screen);
        QFETCH(QStringList, expected);
        ConferenceApp& app = m_running->app();
        app.openSpeaker(0, ScreenId::Speakers);
        m_running->openSession(1, 1);
        app.showScreen(screen);

        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&m_running->device().view());
        QVERIFY(window);
        Walk read;
        // The bounds are the layout's size set at the window's corner, since the objects give
        // their rectangles in desktop coordinates.
        walk(*window, QRect(window->rect().topLeft(), m_running->device().stage().layoutSize()), read);
        QVERIFY2(read.problems.isEmpty(), qPrintable(read.problems.join('\n')));
        for (const QString& object : expected)
            QVERIFY2(read.objects.contains(object),
                     qPrintable(object + " is not among\n" + read.objects.join('\n')));
    }

    // The sponsors' page is one picture: its description names every sponsor that it shows.
    void theSponsorsPageIsDescribed() {
        m_running->app().showScreen(ScreenId::Sponsors);
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&m_running->device().view());
        const QString description = find(*window, "Our sponsors")->text(QAccessible::Description);
        QFile page(qEnvironmentVariable("QUILLON_PACKAGE") + "/pictures/sponsors/page.svg");
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString svg = QString::fromUtf8(page.readAll());
        QStringList named;
        // The description reads like "Gold: A, B. Silver: C." and splits into "Gold: A, B" and
        // "Silver: C."; what follows ": " is the list of names. A name that itself held ". " or ",
        // " would be cut in two.
        for (const QString& tier : description.split(". ", Qt::SkipEmptyParts)) {
            for (QString sponsor : tier.section(": ", 1).split(", ")) {
                // Only the last tier still has its full stop, as no space follows it to split on:
                // "C." becomes "C".
                sponsor.remove(QRegularExpression("\\.$"));
                named << sponsor;
                // The brackets make the name match the full text of an element, so a name that is
                // only part of a longer one on the page does not pass.
                QVERIFY2(svg.contains('>' + sponsor + '<'), qPrintable(sponsor + " is not on the page"));
            }
        }
        // The loop goes from the description to the page only, and would pass on an empty
        // description. The count catches a sponsor that the description leaves out.
        QCOMPARE(named.size(), 28);
    }

private:
    // Depth first, each child before its own children, and the first exact match wins. Objects
    // that are hidden or off the screen are found too; `parent` itself is not compared. Null when
    // no name matches.
    static QAccessibleInterface* find(QAccessibleInterface& parent, const QString& name) {
        for (int i = 0; i < parent.childCount(); ++i) {
            QAccessibleInterface* child = parent.child(i);
            if (child->text(QAccessible::Name) == name)
                return child;
            if (QAccessibleInterface* inside = find(*child, name))
                return inside;
        }
        return nullptr;
    }

    // QTEST_MAIN makes the application before the test object, so this is destroyed while the
    // application still exists.
    std::unique_ptr<InProcessApp> m_running;
};

QTEST_MAIN(AccessibleScreensTest)
#include "test_app_accessible.moc"
