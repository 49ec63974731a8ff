// The display tree as a screen reader sees it, on a small tree built by hand: which elements are
// objects, their names, roles and states, the actions that tap them, and the declarations that
// a layout may hold. The events that changes raise reach only a real screen reader's bridge
// (test_app_atspi).

#include "display/AccessibleDeclaration.h"
#include "display/Picture.h"
#include "display/PictureLibrary.h"
#include "display/Stage.h"
#include "display/TextField.h"
#include "display/ViewAccessible.h"
#include "input/DeviceView.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using platform::AccessibleDeclaration;
using platform::DeviceView;
using platform::Element;
using platform::InputKind;
using platform::Picture;
using platform::PictureLibrary;
using platform::Stage;
using platform::TextField;
using platform::TouchEvent;

namespace {

// Builds small display trees by hand and reads them back through Qt's accessibility interfaces,
// starting from the object for the device view. The helpers make elements, texts and parsed
// declarations, and look up objects by name. Each test hangs its elements under a fresh screen, or
// on the stage root when they must lie above it, then asks the view's object for children, states
// or actions. Changes to elements are made after an interface is fetched, so the tests also check
// that a held interface answers from the present state of its element.
std::shared_ptr<const AccessibleDeclaration> declaration(const char* json) {
    QString problem;
    // A JSON document in the classic Qt parser must have an array or object at its top. The
    // brackets let a bare false or a bare string through too, and at(0) takes the value out again.
    const QJsonValue value = QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0);
    auto parsed = AccessibleDeclaration::parse(value, problem);
    // A null result means the text was refused. Stopping here keeps a mistyped declaration from
    // showing up later as a puzzling missing object.
    if (!parsed)
        qFatal("bad declaration in the test: %s", qPrintable(problem));
    return parsed;
}

// The field gets a fixed size of 200 by 30, so a test gives only name, content and place. The name
// is what "nameFrom" refers to; the content is what becomes the accessible name.
TextField* text(const QString& name, const QString& content, QPointF at) {
    auto* field = new TextField(name, {}, false, false);
    field->setWidth(200);
    field->setHeight(30);
    field->setPos(at);
    field->setText(content);
    return field;
}

Element* box(const QString& name, QRectF area) {
    auto* e = new Element(name);
    e->setPos(area.topLeft());
    e->setWidth(area.width());
    e->setHeight(area.height());
    return e;
}

// Keeps the order in which the interface numbers its children, so a comparison with a list checks
// order as well as presence.
QStringList childNames(QAccessibleInterface* parent) {
    QStringList names;
    for (int i = 0; i < parent->childCount(); ++i)
        names << parent->child(i)->text(QAccessible::Name);
    return names;
}

// Gives the first child when several share the name, and null when none has it. Only direct
// children are searched.
QAccessibleInterface* childNamed(QAccessibleInterface* parent, const QString& name) {
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(QAccessible::Name) == name)
            return parent->child(i);
    }
    return nullptr;
}

} // namespace

// The test slots share one stage, view and screen, which init builds anew before each test
// function and each data row.
class AccessibleTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test, so the platform's interfaces are in place by the time a
    // test queries the view.
    void initTestCase() { platform::installAccessibility(); }

    void init() {
        m_stage = std::make_unique<Stage>(QSize(480, 800));
        m_view = std::make_unique<DeviceView>(*m_stage);
        m_view->show();
        // The unnamed screen is the parent for most test elements. It starts empty, so the
        // window's children come from what the test itself adds.
        m_screen = new Element(QString());
        m_stage->setScreen(m_screen);
    }

    void cleanup() {
        // The view was built on the stage, so it goes first and the stage outlives it.
        m_view.reset();
        m_stage.reset();
    }

    // An empty problem marks a row that must be accepted. The other rows hold the full message, so
    // changing its wording in the parser means changing it here.
    void declarationsAreCheckedWhenRead_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("problem");
        QTest::newRow("a button") << R"({"role": "Button", "name": "Next day"})"
                                  << "";
        // The value false is a valid declaration, not an absent one: parse must return an object
        // for it with no problem.
        QTest::newRow("left out") << "false"
                                  << "";
        QTest::newRow("named from its parts")
            << R"({"role": "ListItem", "nameFrom": ["a", "b"], "checked": {"shown": "star"}})"
            << "";
        // A missing role is reported like an unknown one, with an empty name between the quotes.
        QTest::newRow("no role") << R"({"name": "x"})"
                                 << "\"accessible\" has the unknown role \"\"";
        QTest::newRow("unknown role") << R"({"role": "Knob"})"
                                      << "\"accessible\" has the unknown role \"Knob\"";
        QTest::newRow("unknown key") << R"({"role": "Button", "label": "x"})"
                                     << "\"accessible\" has the unknown key label";
        // A state needs exactly one rule. This row gives none and the next gives two, and both end
        // in the same message.
        QTest::newRow("state without a rule")
            << R"({"role": "CheckBox", "checked": {}})"
            << "\"checked\" needs either a \"look\" number or a \"shown\" part";
        QTest::newRow("state with both rules")
            << R"({"role": "CheckBox", "pressed": {"look": 2, "shown": "down"}})"
            << "\"pressed\" needs either a \"look\" number or a \"shown\" part";
        QTest::newRow("another key") << R"({"role": "Button", "key": "menu"})"
                                     << "\"accessible\" names the key \"menu\"; only \"back\" is known";
        QTest::newRow("not an object") << R"("Button")"
                                       << "\"accessible\" must be an object or false";
    }

    void declarationsAreCheckedWhenRead() {
        QFETCH(QString, json);
        QFETCH(QString, problem);
        const QJsonValue value = QJsonDocument::fromJson("[" + json.toUtf8() + "]").array().at(0);
        QString found;
        const auto parsed = AccessibleDeclaration::parse(value, found);
        QCOMPARE(found, problem);
        // A declaration comes back exactly when there is no problem, which is what lets callers
        // test the pointer alone.
        QCOMPARE(parsed == nullptr, !problem.isEmpty());
    }

    // Of all the elements below, two become objects. The picture and the group have no
    // declaration, the blank text has nothing to read, and the row takes its texts into its own
    // name.
    void objectsAreDeclaredElementsAndTexts() {
        PictureLibrary pictures(QDir::tempPath(), QString());
        auto* decoration = new Picture(pictures, "decoration", {});
        decoration->setWidth(480);
        decoration->setHeight(100);
        m_screen->addChild(decoration);
        Element* group = box("group", {0, 100, 480, 200});
        group->addChild(text("title_txt", "Monday, April 16", {10, 10}));
        group->addChild(text("blank_txt", "  ", {10, 40}));
        Element* row = box("row", {0, 100, 480, 100});
        row->setAccessibleDeclaration(
            declaration(R"({"role": "ListItem", "nameFrom": ["name_txt", "room_txt", "gone_txt"]})"));
        row->addChild(text("name_txt", "Keynote", {10, 10}));
        row->addChild(text("room_txt", "Harbour Hall", {10, 40}));
        Element* gone = text("gone_txt", "hidden", {10, 70});
        // A hidden part is left out of the name, so the row reads "Keynote, Harbour Hall" with no
        // trailing comma or third part.
        gone->hide();
        row->addChild(gone);
        group->addChild(row);
        Element* secret = box("secret", {0, 0, 10, 10});
        // Declaring false removes the whole branch: the text inside would otherwise be an object
        // of its own.
        secret->setAccessibleDeclaration(declaration("false"));
        secret->addChild(text("debug_txt", "trace", {0, 0}));
        m_screen->addChild(group);
        m_screen->addChild(secret);

        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(m_view.get());
        QVERIFY(window);
        QCOMPARE(window->role(), QAccessible::Window);
        // The group is not an object, so its title and row appear directly under the window, in
        // tree order.
        QCOMPARE(childNames(window), QStringList({"Monday, April 16", "Keynote, Harbour Hall"}));
        QAccessibleInterface* item = childNamed(window, "Keynote, Harbour Hall");
        QCOMPARE(item->role(), QAccessible::ListItem);
        QCOMPARE(item->childCount(), 0);
        QCOMPARE(item->parent(), window);
        QCOMPARE(window->indexOfChild(item), 1);
        QCOMPARE(childNamed(window, "Monday, April 16")->role(), QAccessible::StaticText);
        // Accessible rectangles are in desktop coordinates. Taking off the window's corner leaves
        // stage coordinates: the row at y 100 inside the group at y 100 gives 200.
        const QRect origin(window->rect().topLeft(), QSize());
        QCOMPARE(item->rect().translated(-origin.topLeft()), QRect(0, 200, 480, 100));
    }

    void statesFollowLooksPartsAndPlaces() {
        PictureLibrary pictures(QDir::tempPath(), QString());
        auto* star = new Picture(pictures, "star", {"off.svg", "on.svg"});
        star->setWidth(48);
        star->setHeight(48);
        star->setPos(400, 120);
        // Looks count from 1, so look 2 is "on.svg" and the new picture, at look 1, is unchecked.
        star->setAccessibleDeclaration(
            declaration(R"({"role": "CheckBox", "name": "Favourite", "checked": {"look": 2}})"));
        Element* button = box("button", {0, 200, 200, 60});
        // The pressed state follows whether the part named "down" is shown; the name comes from
        // the text in "field".
        button->setAccessibleDeclaration(
            declaration(R"({"role": "Button", "nameFrom": ["field"], "pressed": {"shown": "down"}})"));
        Element* down = box("down", {0, 0, 200, 60});
        down->hide();
        button->addChild(down);
        button->addChild(text("field", "Save", {0, 0}));
        // Being on the root and added after the screen was set, the band lies over the top 100
        // rows of the screen.
        Element* band = box("band", {0, 0, 480, 100});
        band->setAccessibleDeclaration(declaration(R"({"role": "Button", "name": "Back", "opaque": true})"));
        // From y -500 with height 590 the dialog ends at y 90. Its last 90 rows are on the stage,
        // but within the band's 100.
        Element* slidOut = box("dialog", {0, -500, 480, 590});
        slidOut->setAccessibleDeclaration(declaration(R"({"role": "Dialog", "name": "Badge"})"));
        m_screen->addChild(star);
        m_screen->addChild(button);
        m_screen->addChild(slidOut);
        m_stage->root().addChild(band);

        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(m_view.get());
        QAccessibleInterface* favourite = childNamed(window, "Favourite");
        QVERIFY(favourite->state().checkable);
        QVERIFY(!favourite->state().checked);
        QCOMPARE(favourite->actionInterface()->actionNames(), QStringList{"Toggle"});
        // The interface was fetched before this change, so the check after it shows that the state
        // is worked out when asked for.
        star->setLook(2);
        QVERIFY(favourite->state().checked);

        QAccessibleInterface* save = childNamed(window, "Save");
        QCOMPARE(save->actionInterface()->actionNames(), QStringList{"Press"});
        QVERIFY(!save->state().pressed);
        down->show();
        QVERIFY(save->state().pressed);
        // A hidden element's interface still answers when held, and reports itself invisible.
        button->hide();
        QVERIFY(save->state().invisible);

        // The dialog waiting above the screen lies under the opaque band: nothing of it is seen.
        QVERIFY(childNamed(window, "Badge")->state().offscreen);
        // At y 100 the dialog begins just where the band ends, so it is in sight.
        slidOut->setY(100);
        QVERIFY(!childNamed(window, "Badge")->state().offscreen);
        QVERIFY(!childNamed(window, "Back")->state().offscreen);
    }

    void actionsTapAsAFingerWould() {
        PictureLibrary pictures(QDir::tempPath(), QString());
        auto* star = new Picture(pictures, "star", {"off.svg", "on.svg"});
        star->setWidth(48);
        star->setHeight(48);
        star->setPos(400, 120);
        star->setAccessibleDeclaration(
            declaration(R"({"role": "CheckBox", "name": "Favourite", "checked": {"look": 2}})"));
        Element* cover = box("cover", {0, 0, 480, 800});
        m_screen->addChild(star);
        QStringList heard;
        // Turns a kind into text, so that event kinds and the word "screen" fit in one list.
        const auto kind = [](InputKind k) { return QString::number(static_cast<int>(k)); };
        for (InputKind kind : {InputKind::TouchBegin, InputKind::Press, InputKind::TouchEnd,
                               InputKind::Release, InputKind::Tap, InputKind::Click}) {
            // The kind is captured by value because the loop variable is gone when the handler
            // runs. Inside the loop that variable also hides the lambda of the same name, hence
            // the cast written out again.
            star->listen(kind, "record", [&heard, kind, star](TouchEvent& e) {
                heard << QString::number(static_cast<int>(kind));
                // The tap lands on the star's centre: 400 + 24 and 120 + 24.
                QCOMPARE(e.screenPos, QPointF(424, 144));
                // The toggle is done by the listener, as an app would do it, so the look changes
                // only if the tap arrives.
                if (kind == InputKind::Tap)
                    star->setLook(star->look() == 1 ? 2 : 1);
            });
        }
        m_screen->listen(InputKind::Tap, "record", [&heard](TouchEvent&) { heard << "screen"; });
        // A finger would land on what lies above; the screen reader's tap goes to the star.
        m_stage->root().addChild(cover);

        QAccessibleInterface* favourite =
            childNamed(QAccessible::queryAccessibleInterface(m_view.get()), "Favourite");
        favourite->actionInterface()->doAction("Toggle");
        // The tap passes from the star to its parent screen before the click follows, so "screen"
        // stands between the two.
        QCOMPARE(heard, QStringList({kind(InputKind::TouchBegin), kind(InputKind::Press),
                                     kind(InputKind::TouchEnd), kind(InputKind::Release),
                                     kind(InputKind::Tap), "screen", kind(InputKind::Click)}));
        QCOMPARE(star->look(), 2);
        // Nothing may reach a hidden element. A second tap would have turned the look back to 1.
        star->hide();
        favourite->actionInterface()->doAction("Toggle");
        QCOMPARE(star->look(), 2);
    }

    // With "key" declared, the action goes to the stage's key listener under that name and the
    // element's own tap listener stays silent.
    void theBackKeyObjectSendsTheKey() {
        Element* band = box("band", {0, 0, 480, 100});
        band->setAccessibleDeclaration(declaration(R"({"role": "Button", "name": "Back", "key": "back"})"));
        m_stage->root().addChild(band);
        bool tapped = false;
        band->listen(InputKind::Tap, "record", [&tapped](TouchEvent&) { tapped = true; });
        QStringList keys;
        m_stage->setKeyListener("record", [&keys](platform::KeyEvent& key) {
            keys << key.name;
            key.consumed = true;
        });
        childNamed(QAccessible::queryAccessibleInterface(m_view.get()), "Back")
            ->actionInterface()
            ->doAction("Press");
        QCOMPARE(keys, QStringList{"back"});
        QVERIFY(!tapped);
    }

private:
    // Declared before the view, so that plain destruction also takes the view down first.
    std::unique_ptr<Stage> m_stage;
    std::unique_ptr<DeviceView> m_view;
    Element* m_screen = nullptr;
};

// The view is a widget, so this main creates the application object before running the tests.
QTEST_MAIN(AccessibleTest)
#include "test_platform_accessible.moc"
