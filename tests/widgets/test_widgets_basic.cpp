// The simple widgets on a stage of their own: the text input's placeholder and focus, the
// footer's layouts and events, the label's format, the combo box's remembered label and the
// button's pressed look.

#include "Button.h"
#include "ComboBox.h"
#include "Footer.h"
#include "FooterEvent.h"
#include "Label.h"
#include "TextInput.h"
#include "WidgetStage.h"
#include "display/TextField.h"

#include <QCoreApplication>
#include <QTest>

using platform::Element;
using platform::TextField;

namespace {

// The widget must hold a TextField named "field", because the result of the lookup is dereferenced
// straight away.
TextField& fieldOf(Element& widget) {
    return *qobject_cast<TextField*>(widget.find("field"));
}

const QColor kPlaceholder(TextInput::COLOR);
const QColor kBlack(Qt::black);

} // namespace

class BasicWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and before each row of its data, so no row sees
    // the focus, the clock or the widgets of the row before.
    void init() {
        m_world = std::make_unique<WidgetStage>();
        QVERIFY(m_world->ready());
    }

    void cleanup() {
        m_world.reset();
        // Deletions put off with deleteLater() are delivered here, once the world is gone, so that
        // none is carried over into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void theTextInputShowsItsPlaceholderUntilFocusedAndWhenLeftEmpty_data() {
        QTest::addColumn<bool>("hasPlaceholder");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<QColor>("colourAfter");
        QTest::newRow("placeholder, left empty") << true << ""
                                                 << "Attendee ID" << kPlaceholder;
        QTest::newRow("placeholder, digits typed") << true << "57"
                                                   << "57" << kBlack;
        // Without a placeholder the field stays black when it is left empty: the placeholder's
        // colour comes back together with its text, not merely because the field is empty.
        QTest::newRow("no placeholder, left empty") << false << ""
                                                    << "" << kBlack;
        QTest::newRow("no placeholder, text typed") << false << "ab"
                                                    << "ab" << kBlack;
    }
    void theTextInputShowsItsPlaceholderUntilFocusedAndWhenLeftEmpty() {
        QFETCH(bool, hasPlaceholder);
        QFETCH(QString, typed);
        QFETCH(QString, textAfter);
        QFETCH(QColor, colourAfter);
        auto* input = new TextInput(m_world->kit(),
                                    hasPlaceholder ? std::optional<QString>("Attendee ID") : std::nullopt);
        input->setPos(5, 60);
        m_world->screen().addChild(input);
        TextField& field = fieldOf(*input);
        Element& focus = *input->find("focus");
        // Before the first focus the field has the placeholder's colour even in the rows that give
        // no placeholder, where there is no text to show it.
        QCOMPARE(field.format().color, kPlaceholder);
        QCOMPARE(input->getText(), hasPlaceholder ? QString("Attendee ID") : QString());
        // The input takes these widths from its skin, not from its text: the same 454 and 432 are
        // expected with and without a placeholder.
        QCOMPARE(input->find("up")->width(), 454.0);
        QCOMPARE(field.width(), 432.0);

        m_world->tap(centreOf(*input));
        QVERIFY(field.hasFocus());
        QVERIFY(focus.isShown());
        // Focus alone has to empty the field and turn it black, before a key arrives; otherwise
        // "57" would be typed into the placeholder's text.
        QCOMPARE(field.plainText(), QString());
        QCOMPARE(field.format().color, kBlack);
        m_world->type(typed);

        // The input sits near the top of an 800 high screen that holds nothing else, so a tap at y
        // 700 meets no widget and takes the focus away.
        m_world->tap(QPointF(240, 700));
        QVERIFY(!field.hasFocus());
        QVERIFY(!focus.isShown());
        QCOMPARE(input->getText(), textAfter);
        QCOMPARE(field.format().color, colourAfter);
    }

    // What counts is the text at the moment the focus leaves, not whether something was typed: "5"
    // followed by Backspace ends as if the field had never been touched.
    void aTypedTextThatHappensToBeEmptyBringsThePlaceholderBack() {
        auto* input = new TextInput(m_world->kit(), QString("Attendee ID"));
        m_world->screen().addChild(input);
        m_world->tap(centreOf(*input));
        m_world->type("5");
        // Built by hand because type() sends characters with key code 0, while this key has a code
        // and no text.
        platform::KeyEvent backspace{QString(), QString(), Qt::Key_Backspace, false};
        m_world->stage().keyDown(backspace);
        m_world->tap(QPointF(240, 700));
        QCOMPARE(input->getText(), QString("Attendee ID"));
        QCOMPARE(fieldOf(*input).format().color, kPlaceholder);
    }

    void footersLayOutTwoOrThreeButtons_data() {
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("cancelX");
        QTest::addColumn<bool>("hasOption");
        // Both layouts agree with a gap of 10 and a first button that starts at 11: 245 - 224 - 10
        // = 11 for two buttons, and 167 - 146 - 10 = 11 for three.
        QTest::newRow("two") << QStringList{"Save", "Cancel"} << 224.0 << 245.0 << false;
        QTest::newRow("three") << QStringList{"Save", "Cancel", "Help"} << 146.0 << 167.0 << true;
    }
    void footersLayOutTwoOrThreeButtons() {
        QFETCH(QStringList, labels);
        QFETCH(double, width);
        QFETCH(double, cancelX);
        QFETCH(bool, hasOption);
        auto* footer = new Footer(m_world->kit(), labels.at(0), labels.at(1),
                                  labels.size() > 2 ? std::optional<QString>(labels.at(2)) : std::nullopt);
        m_world->screen().addChild(footer);
        auto* ok = qobject_cast<Button*>(footer->child("ok"));
        auto* cancel = qobject_cast<Button*>(footer->child("cancel"));
        QVERIFY(ok && cancel);
        // The width is read from a different part of each button, "hit", "up" and further down
        // "down", so a width that reached just one of the parts would be noticed.
        QCOMPARE(ok->find("hit")->width(), width);
        QCOMPARE(cancel->find("up")->width(), width);
        QCOMPARE(cancel->x(), cancelX);
        QCOMPARE(fieldOf(*ok).plainText(), labels.at(0));
        QCOMPARE(fieldOf(*cancel).plainText(), labels.at(1));
        auto* option = qobject_cast<Button*>(footer->child("option"));
        // The cast of a missing child gives null, so this one comparison covers both the footer
        // that must have the third button and the one that must not.
        QCOMPARE(option != nullptr, hasOption);
        if (option) {
            // The third button follows the second after the same gap: 167 + 146 + 10 = 323.
            QCOMPARE(option->pos(), QPointF(323, 9));
            QCOMPARE(option->find("down")->width(), 146.0);
            QCOMPARE(fieldOf(*option).plainText(), labels.at(2));
        }
    }

    void aFooterSendsOneEventOfItsOwnPerClick_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("type");
        QTest::newRow("ok") << "ok" << FooterEvent::OK;
        QTest::newRow("cancel") << "cancel" << FooterEvent::CANCEL;
        QTest::newRow("option") << "option" << FooterEvent::OPTION;
    }
    void aFooterSendsOneEventOfItsOwnPerClick() {
        QFETCH(QString, button);
        QFETCH(QString, type);
        auto* footer = new Footer(m_world->kit(), QString("Save"), QString("Cancel"), QString("Help"));
        footer->setY(600);
        m_world->screen().addChild(footer);
        QStringList heard;
        // Listening for the three types on the footer and again on the screen above it makes a
        // wrong type, a second event or one that bubbles show up as an extra entry.
        for (const QString& t : {FooterEvent::OK, FooterEvent::CANCEL, FooterEvent::OPTION}) {
            footer->listenEvent(t, "owner", [&heard](platform::Event& e) { heard << e.type(); });
            m_world->screen().listenEvent(t, "above",
                                          [&heard](platform::Event& e) { heard << "above " + e.type(); });
        }
        m_world->tap(centreOf(*footer->child(button)));
        QCOMPARE(heard, QStringList{type});
    }

    void aFooterEventCopyKeepsTypeAndSwitches() {
        const FooterEvent plain(FooterEvent::OK);
        QVERIFY(!plain.bubbles());
        QVERIFY(!plain.cancelable());
        const FooterEvent loud(FooterEvent::CANCEL, true, true);
        const auto copy = loud.clone();
        // The cast tells that clone() makes a FooterEvent and not just a copy of the base class.
        QVERIFY(dynamic_cast<FooterEvent*>(copy.get()));
        QCOMPARE(copy->type(), FooterEvent::CANCEL);
        QVERIFY(copy->bubbles() && copy->cancelable());
    }

    void aLabelIsBlackBoldAndGrowsWithItsText() {
        auto* label = new Label(m_world->kit(), QString("Enter your Attendee ID:"));
        TextField& field = fieldOf(*label);
        // This format is there to be overwritten: size 12 and red must give way to 24 and black
        // when the label is placed, so the checks below cannot pass on a format the field merely
        // happened to have.
        platform::TextFormat other;
        other.size = 12;
        other.color = QColor("#FF0000");
        field.setFormat(other);
        m_world->screen().addChild(label);
        QCOMPARE(field.format().size, 24.0);
        QCOMPARE(field.format().color, kBlack);
        QVERIFY(field.format().bold);
        QCOMPARE(field.format().font, QString("Droid Sans"));
        QCOMPARE(field.plainText(), QString("Enter your Attendee ID:"));
        const double width = field.width();
        QVERIFY(width > 200);
        label->setText(QString("Enter your Attendee ID, please:"));
        QVERIFY(field.width() > width);
        // Setting no text changes what text() reports but leaves the field alone, so the old words
        // stay visible while the label itself has none.
        label->setText(std::nullopt);
        QCOMPARE(field.plainText(), QString("Enter your Attendee ID, please:"));
        QVERIFY(!label->text());
    }

    void aComboBoxShowsALabelWrittenBeforeItWasPlaced() {
        auto* combo = new ComboBox(m_world->kit(), QString("Choose:"), 300);
        // Written while the combo box is still off the stage; placing it must show this text and
        // not go back to the "Choose:" it was constructed with.
        combo->setLabel("4 (good)");
        m_world->screen().addChild(combo);
        QCOMPARE(fieldOf(*combo).plainText(), QString("4 (good)"));
        // The arrow keeps to the right end: in a box 300 wide it starts 46 before the edge, at
        // 254.
        QCOMPARE(combo->find("arrow")->x(), 254.0);
        QCOMPARE(combo->find("hit")->width(), 300.0);
        QVERIFY(!combo->find("down")->isShown());
        m_world->press(centreOf(*combo));
        QVERIFY(combo->find("down")->isShown());
        m_world->release(centreOf(*combo));
        QVERIFY(!combo->find("down")->isShown());
    }

    void aPressThatSlidesOffAButtonKeepsItsPressedLook() {
        auto* button = new Button(m_world->kit(), QString("Go"));
        m_world->screen().addChild(button);
        Element& up = *button->find("up");
        Element& down = *button->find("down");
        QCOMPARE(down.width(), 193.0);
        m_world->press(centreOf(*button));
        // At x 400 the finger is well to the right of a button 193 wide, so the release does not
        // land on the button and its pressed look stays. The next full tap on it brings the normal
        // look back.
        m_world->move(QPointF(400, 500));
        m_world->release(QPointF(400, 500));
        QVERIFY(down.isShown());
        QVERIFY(!up.isShown());
        m_world->tap(centreOf(*button));
        QVERIFY(!down.isShown());
        QVERIFY(up.isShown());
    }

    void aTriggerButtonTakesItsOwnCaption() {
        auto* trigger = new Button(m_world->kit(), QString("Go"), 193, Button::TRIGGER);
        auto* regular = new Button(m_world->kit(), QString("Go"));
        m_world->screen().addChild(trigger);
        m_world->screen().addChild(regular);
        const TextField& t = fieldOf(*trigger);
        const TextField& r = fieldOf(*regular);
        QCOMPARE(t.format().size, 28.0);
        QCOMPARE(t.format().color, kBlack);
        // Positions inside the two buttons are compared, so it does not matter that both buttons
        // lie in the same place on the screen. The trigger's caption sits 8 to the right and 4
        // higher.
        QCOMPARE(t.pos(), r.pos() + QPointF(8, -4));
        // Without this check, a size of 28 shared by both kinds of button would pass as the
        // trigger's own.
        QVERIFY(r.format().size != 28.0);
    }

private:
    std::unique_ptr<WidgetStage> m_world;
};

// QtTest finds the tests through the private slots and pairs each with the slot of the same name
// ending in _data. Because the Q_OBJECT class is declared in a .cpp, its moc file has to be
// included at the end.
QTEST_MAIN(BasicWidgetsTest)
#include "test_widgets_basic.moc"
