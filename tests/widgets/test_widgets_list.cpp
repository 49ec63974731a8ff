// The list picker family on a stage of its own: sizes and places by the number of rows, the
// index that counts from the last row, the long lists that drag, the fades, and the events.

#include "List.h"
#include "ListDialog.h"
#include "ListEvent.h"
#include "ListItem.h"
#include "ListPicker.h"
#include "WidgetStage.h"
#include "display/MaskShape.h"
#include "display/TextField.h"

#include <QCoreApplication>
#include <QTest>
#include <memory>

using platform::Element;

namespace {

// Listed from the top row down. Since the index counts from the last row, index + 1 is the digit
// the label starts with: "5 (awesome)" has index 4 and "1 (bad)" index 0.
const QStringList kRatings{"5 (awesome)", "4 (good)", "3 (average)", "2 (poor)", "1 (bad)"};

// The numbers start at 1 while positions start at 0, so the row at position 4 reads "Row 5".
QStringList texts(int n) {
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("Row %1").arg(i + 1);
    return out;
}

// Positions count from the top, opposite to the index in the event. The rows must have been made
// by show() before one is asked for.
Element& rowOf(ListPicker& picker, int position) {
    return *picker.find(QStringLiteral("item%1").arg(position));
}

// The starting values mean that no click has been heard; index -1 cannot be mistaken for a row, as
// 0 is the index of the last one.
struct Choice {
    int index = -1;
    QString label;
    int count = 0;
};

} // namespace

class ListWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    // There is no init() beside this, because the height of the screen differs between tests: each
    // test builds its own world, mostly through placedPicker().
    void cleanup() {
        m_world.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void theDialogIsSizedByItsRowsAndCentredOnTheScreen_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("screenHeight");
        QTest::addColumn<double>("frameHeight");
        QTest::addColumn<double>("clipHeight");
        QTest::addColumn<double>("dialogY");
        // Five rows of 97 take 485, the clip is 1 less and the frame 85 more than the clip: 484
        // and 569. The dialog is centred and rounded to a whole pixel: (800 - 569) / 2 = 115.5
        // gives 116.
        QTest::newRow("five rows, 800 high: 115.5 rounds up") << 5 << 800 << 569.0 << 484.0 << 116.0;
        QTest::newRow("five rows, 801 high") << 5 << 801 << 569.0 << 484.0 << 116.0;
        QTest::newRow("five rows, 960 high") << 5 << 960 << 569.0 << 484.0 << 196.0;
        QTest::newRow("six rows") << 6 << 800 << 666.0 << 581.0 << 67.0;
        // Clip and frame are capped separately. Uncapped, seven rows would give 7 * 97 - 1 = 678
        // and 678 + 85 = 763; the caps hold them at 625 and 711, and (800 - 711) / 2 = 44.5 rounds
        // to 45.
        QTest::newRow("seven rows meet both caps") << 7 << 800 << 711.0 << 625.0 << 45.0;
        QTest::newRow("twelve rows") << 12 << 800 << 711.0 << 625.0 << 45.0;
    }
    void theDialogIsSizedByItsRowsAndCentredOnTheScreen() {
        QFETCH(int, rows);
        QFETCH(int, screenHeight);
        QFETCH(double, frameHeight);
        QFETCH(double, clipHeight);
        QFETCH(double, dialogY);
        ListPicker& picker = placedPicker(QSize(480, screenHeight));
        picker.show(texts(rows), QString("Session Rating"));
        QCOMPARE(picker.find("frame")->height(), frameHeight);
        QCOMPARE(picker.find("dlg")->y(), dialogY);
        const auto* masking = qobject_cast<platform::MaskShape*>(picker.find("masking"));
        QCOMPARE(masking->path().boundingRect(), QRectF(0, 0, 435, clipHeight));
        // Rows keep their step of 97 beyond the clip as well: the twelfth starts at 1067, far
        // below the 625 that can be seen, and is reached by dragging.
        QCOMPARE(rowOf(picker, rows - 1).y(), 97.0 * (rows - 1));
    }

    void aTapReportsTheIndexFromTheLastRow_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("index");
        // For "2 (poor)" the position is 3, so the expected index is 5 - 1 - 3 = 1.
        for (int p = 0; p < kRatings.size(); ++p)
            QTest::newRow(qPrintable(kRatings.at(p))) << p << static_cast<int>(kRatings.size()) - 1 - p;
    }
    void aTapReportsTheIndexFromTheLastRow() {
        QFETCH(int, position);
        QFETCH(int, index);
        ListPicker& picker = placedPicker();
        const auto choice = listen(picker);
        picker.show(kRatings, QString("Session Rating"));
        QVERIFY(picker.find("dlg")->isShown());
        m_world->tap(centreOf(rowOf(picker, position)));
        QCOMPARE(choice->count, 1);
        QCOMPARE(choice->index, index);
        QCOMPARE(choice->label, kRatings.at(position));
    }

    void theDialogShowsAtOnceAndTheShadeFadesInAndOut() {
        ListPicker& picker = placedPicker();
        Element& block = *picker.find("block");
        Element& dlg = *picker.find("dlg");
        QVERIFY(!block.isShown() && !dlg.isShown());
        picker.show(kRatings, QString("Session Rating"));
        QVERIFY(block.isShown() && dlg.isShown());
        QCOMPARE(dlg.opacity(), 1.0);
        QCOMPARE(block.opacity(), 0.0);
        m_world->clock().advance(175);
        // At half of the 350 the shade is already more than half opaque, so the fade starts fast
        // and slows down; a linear one would stand at 0.5 and fail here.
        QVERIFY(block.opacity() > 0.5 && block.opacity() < 1.0);
        m_world->clock().advance(175);
        QCOMPARE(block.opacity(), 1.0);
        m_world->tap(centreOf(rowOf(picker, 2)));
        // A choice hides the dialog at once, while the shade stays shown until its fade has run
        // out.
        QVERIFY(!dlg.isShown());
        QVERIFY(block.isShown());
        // Stopping one step short of 350 and then taking that step pins the length of the fade out
        // exactly.
        m_world->clock().advance(349);
        QVERIFY(block.isShown() && block.opacity() > 0);
        m_world->clock().advance(1);
        QVERIFY(!block.isShown());
    }

    void anEmptyListNeverShowsThePicker() {
        ListPicker& picker = placedPicker();
        int rendered = 0;
        // Counted on the list itself, because the event does not get past the picker to a listener
        // further up.
        picker.find("list")->listenEvent(ListEvent::RENDERED, "count", [&](platform::Event&) { ++rendered; });
        picker.show({}, QString("Nothing"));
        QCOMPARE(rendered, 0);
        QVERIFY(!picker.find("dlg")->isShown());
        QVERIFY(!picker.find("block")->isShown());
    }

    void theRenderedEventStopsAtThePicker() {
        ListPicker& picker = placedPicker();
        QStringList heard;
        picker.find("list")->listenEvent(ListEvent::RENDERED, "list",
                                         [&](platform::Event&) { heard << "list"; });
        picker.listenEvent(ListEvent::RENDERED, "owner", [&](platform::Event&) { heard << "owner"; });
        picker.show(kRatings);
        // The picker's own listener is missing from the result: the picker uses the event up
        // before listeners added to it from outside hear of it.
        QCOMPARE(heard, QStringList{"list"});
    }

    void aTitleOfNoneKeepsTheTitleBefore() {
        ListPicker& picker = placedPicker();
        auto& title = *qobject_cast<platform::TextField*>(picker.find("dlg")->child("field"));
        picker.show(kRatings, QString("Session Rating"));
        picker.show(texts(3));
        QCOMPARE(title.plainText(), QString("Session Rating"));
        QCOMPARE(picker.title(), std::optional<QString>("Session Rating"));
        QCOMPARE(picker.items(), texts(3));
    }

    void showingAgainReplacesTheRowsAndScrollsBackToTheTop() {
        ListPicker& picker = placedPicker();
        picker.show(texts(12));
        Element& elements = *picker.find("elements");
        m_world->press(centreOf(rowOf(picker, 3)));
        // The target is worked out from the row's place before the move takes effect, so the list
        // travels 200 up. Twelve rows allow that, as 12 * 97 - 625 = 539 is the furthest it can
        // go.
        m_world->move(centreOf(rowOf(picker, 3)) - QPointF(0, 200));
        m_world->release(QPointF(240, 300));
        QCOMPARE(elements.y(), -200.0);
        picker.show(texts(8));
        // Eight rows can travel no further than 8 * 97 - 625 = 151, so an offset of -200 kept from
        // the longer list would leave a gap below the last row.
        QCOMPARE(elements.y(), 0.0);
        QCOMPARE(static_cast<int>(elements.children().size()), 8);
    }

    void aLongListDragsWithinItsClipAndATapThatMovedChoosesNothing_data() {
        QTest::addColumn<double>("dragBy");
        QTest::addColumn<double>("restsAt");
        // A single pixel already makes a drag: there is no tolerance within which a moved finger
        // still chooses a row.
        QTest::newRow("a single pixel") << -1.0 << -1.0;
        QTest::newRow("inside") << -150.0 << -150.0;
        // The drag stops when the end of the last row meets the lower edge of the clip: 625 - 1164
        // = -539.
        QTest::newRow("past the end") << -2000.0 << 625.0 - 12 * 97;
        // The list is at its top and cannot move, yet the tap must still choose nothing: the
        // finger's movement decides, not the list's.
        QTest::newRow("past the top") << 300.0 << 0.0;
    }
    void aLongListDragsWithinItsClipAndATapThatMovedChoosesNothing() {
        QFETCH(double, dragBy);
        QFETCH(double, restsAt);
        ListPicker& picker = placedPicker();
        const auto choice = listen(picker);
        picker.show(texts(12));
        auto& row = static_cast<ListItem&>(rowOf(picker, 2));
        const QPointF at = centreOf(row);
        m_world->press(at);
        QVERIFY(row.find("down")->isShown());
        m_world->move(at + QPointF(0, dragBy));
        QVERIFY(!row.find("down")->isShown());
        m_world->release(at + QPointF(0, dragBy));
        QCOMPARE(picker.find("elements")->y(), restsAt);
        QCOMPARE(choice->count, 0);
        // The row under the finger after the drag still answers the next tap.
        m_world->tap(QPointF(240, 400));
        QCOMPARE(choice->count, 1);
    }

    void aDragThatEndsOffItsRowDoesNotSwallowTheNextTap() {
        ListPicker& picker = placedPicker();
        const auto choice = listen(picker);
        picker.show(texts(12));
        const QPointF at = centreOf(rowOf(picker, 2));
        m_world->press(at);
        m_world->move(at + QPointF(0, 40));
        // Lifted beside the dialog: no click on the row to clear the mark.
        m_world->release(QPointF(470, at.y() + 40));
        m_world->tap(centreOf(rowOf(picker, 4)));
        QCOMPARE(choice->count, 1);
        QCOMPARE(choice->label, QString("Row 5"));
        // Twelve rows, position 4 from the top: 12 - 1 - 4 = 7.
        QCOMPARE(choice->index, 7);
    }

    void aListEventCopyKeepsTypeAndSwitchesOnly() {
        ListEvent click(ListEvent::CLICK);
        QVERIFY(click.bubbles() && click.cancelable());
        click.index = 3;
        click.label = "3 (average)";
        const auto copy = click.clone();
        const auto* listCopy = dynamic_cast<ListEvent*>(copy.get());
        QVERIFY(listCopy);
        QCOMPARE(listCopy->type(), ListEvent::CLICK);
        QVERIFY(listCopy->bubbles() && listCopy->cancelable());
        // The copy falls back to 0, which is also the index of the last row, so on a copy it is
        // the missing label that tells that no choice was carried over.
        QCOMPARE(listCopy->index, 0);
        QVERIFY(!listCopy->label);
        const ListEvent quiet(ListEvent::RENDERED, false, false);
        QVERIFY(!quiet.clone()->bubbles() && !quiet.clone()->cancelable());
    }

    void rowsGivenBeforeTheListIsPlacedComeWithItsSetUp() {
        m_world = std::make_unique<WidgetStage>();
        QVERIFY(m_world->ready());
        auto* list = new List(m_world->kit());
        list->setItems(texts(2));
        int rendered = 0;
        // The listener is added after setItems() and before the list is placed, so the one event
        // it counts comes from the placing.
        list->listenEvent(ListEvent::RENDERED, "count", [&](platform::Event&) { ++rendered; });
        m_world->screen().addChild(list);
        QCOMPARE(rendered, 1);
        QVERIFY(!list->child("preview"));
        QCOMPARE(list->find("item0")->parentElement()->name(), QString("elements"));
    }

private:
    // The picker belongs to the screen of the world made here, so the reference holds until the
    // next call or cleanup() replaces that world.
    ListPicker& placedPicker(QSize screen = QSize(480, 800)) {
        m_world = std::make_unique<WidgetStage>(screen);
        // QVERIFY cannot be used, since it leaves with a plain return and this function has to
        // return a reference; qFatal ends the whole run instead.
        if (!m_world->ready())
            qFatal("the package's skins do not load");
        auto* picker = new ListPicker(m_world->kit());
        picker->setName("ratingListing");
        m_world->screen().addChild(picker);
        return *picker;
    }

    // The listener shares ownership of the choice, so it can be called safely even after the
    // test's own pointer has gone out of scope. The cast relies on CLICK being sent as a
    // ListEvent.
    static std::shared_ptr<Choice> listen(ListPicker& picker) {
        auto choice = std::make_shared<Choice>();
        picker.listenEvent(ListEvent::CLICK, "owner", [choice](platform::Event& e) {
            const auto& click = static_cast<ListEvent&>(e);
            choice->index = click.index;
            choice->label = click.label.value_or(QString());
            ++choice->count;
        });
        return choice;
    }

    std::unique_ptr<WidgetStage> m_world;
};

QTEST_MAIN(ListWidgetsTest)
#include "test_widgets_list.moc"
