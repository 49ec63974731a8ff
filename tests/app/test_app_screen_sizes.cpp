// The attendee dialog, the survey and a long title on displays from 480 x 640 to 1080 x 1920,
// through the real app and its driver: the dialog covers the whole display, so that no touch
// reaches the details under it, and waits out of view behind the header; Save and Cancel, Submit
// and the survey's Cancel lie on the display and work where they are shown; the survey's ground
// reaches its footer; and the longest title of the programme is shown whole, above the lines
// under it.

#include "FeedbackFixture.h"
#include "display/Fonts.h"
#include "display/TextCut.h"
#include "display/TextFormat.h"

#include <QJsonArray>
#include <QRectF>
#include <QTest>

namespace {

using Behaviour = ScriptedHttpServer::Behaviour;

// The header's band ends here; the dialog waits behind it.
constexpr double kHeaderBottom = 102;
const QString kPanel = QStringLiteral("attendeeInputDialog_mc/attendeeDialogPanel");
const QString kSave = QStringLiteral("attendeeInputDialog_mc/dialogFooter/ok");
const QString kDialogCancel = QStringLiteral("attendeeInputDialog_mc/dialogFooter/cancel");
const QString kSubmit = QStringLiteral("surveyScreen_mc/ftr/ok");
const QString kSurveyCancel = QStringLiteral("surveyScreen_mc/ftr/cancel");

QRectF rectOf(const QJsonObject& dump, const QString& path) {
    const QJsonObject e = element(dump, path);
    return {e.value("sceneX").toDouble(), e.value("sceneY").toDouble(), e.value("width").toDouble(),
            e.value("height").toDouble()};
}

QString tapOn(const QRectF& shown) {
    return QStringLiteral("tap %1 %2\n").arg(qRound(shown.center().x())).arg(qRound(shown.center().y()));
}

QString sizeText(QSize screen) {
    return QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
}

// Drags the survey form up as far as it goes and lets it come to rest.
QString formUp(QSize screen) {
    return QStringLiteral("drag 240 %1 240 150 300\nadvance 1000\n").arg(screen.height() - 60);
}

void addSizes() {
    QTest::addColumn<QSize>("screen");
    for (const QSize size :
         {QSize(480, 640), QSize(480, 800), QSize(600, 700), QSize(600, 1024), QSize(1080, 1920)})
        QTest::newRow(qPrintable(sizeText(size))) << size;
}

} // namespace

class ScreenSizesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { platform::substituteFonts(); }

    void theDialogCoversTheWholeDisplay_data() { addSizes(); }
    void theDialogCoversTheWholeDisplay() {
        QFETCH(QSize, screen);
        const int w = screen.width();
        const int h = screen.height();
        FeedbackFixture f;
        // Taps and a drag where the details lie under the open dialog: the star, the survey
        // button, the right edge, the bottom left corner, and the description.
        const QString underTheDialog = QStringLiteral("tap %1 144\ntap 100 255\ntap %2 %3\ntap 5 %4\n"
                                                      "drag 240 %4 240 200 300\nadvance 1000\n")
                                           .arg(441 + w - 480)
                                           .arg(w - 5)
                                           .arg(h / 2)
                                           .arg(h - 5);
        const AppResult r =
            f.run(FeedbackFixture::openDetails(w) + "dump\n" + FeedbackFixture::tapSurveyButton() + "dump\n" +
                      underTheDialog + "dump\nstate\n",
                  sizeText(screen));
        QCOMPARE(r.dumps().size(), 3);
        const QRectF waiting = rectOf(r.dumps().at(0), kPanel);
        QVERIFY2(waiting.bottom() <= kHeaderBottom, qPrintable(QString::number(waiting.bottom())));
        const QRectF open = rectOf(r.dumps().at(1), kPanel);
        QVERIFY2(open.contains(QRectF(0, 104, w, h - 104)), qPrintable(QStringLiteral("%1 %2 %3 %4")
                                                                           .arg(open.x())
                                                                           .arg(open.y())
                                                                           .arg(open.width())
                                                                           .arg(open.height())));
        const QJsonObject after = r.dumps().at(2);
        QCOMPARE(element(after, "attendeeInputDialog_mc").value("y").toDouble(), 104.0);
        QCOMPARE(element(after, "sessionDetails_mc").value("y").toDouble(), 115.0);
        const QJsonObject state = r.states().first();
        QCOMPARE(state.value("screenID").toString(), QString("sessionDetails"));
        QCOMPARE(state.value("currentSession").toObject().value("favorite").toBool(), false);
        QVERIFY(f.server().requests().isEmpty());
    }

    void theButtonsWorkWhereTheyAreShown_data() { addSizes(); }
    void theButtonsWorkWhereTheyAreShown() {
        QFETCH(QSize, screen);
        const QRectF display(QPointF(0, 0), screen);
        const QString size = sizeText(screen);
        const QString details = FeedbackFixture::openDetails(screen.width());
        FeedbackFixture f;
        f.server().on(FeedbackFixture::kValidatePath, {200, FeedbackFixture::rowCountAnswer("1")});
        f.server().on(FeedbackFixture::kSubmitPath, {200, "saved"});

        const AppResult dialog = f.run(details + FeedbackFixture::tapSurveyButton() + "dump\n", size);
        const QRectF save = rectOf(dialog.dumps().first(), kSave);
        const QRectF cancel = rectOf(dialog.dumps().first(), kDialogCancel);
        const QRectF input = rectOf(dialog.dumps().first(), "attendeeInputDialog_mc/attendeeTextInput");
        QVERIFY(display.contains(save));
        QVERIFY(display.contains(cancel));

        // Cancel where it is shown, then Save where it is shown.
        const AppResult toSurvey =
            f.run(details + FeedbackFixture::tapSurveyButton() + tapOn(cancel) + "advance 500\ndump\n" +
                      FeedbackFixture::tapSurveyButton() + tapOn(input) + "type 57\n" + tapOn(save) +
                      "settle\nstate\n" + formUp(screen) + "dump\nstate\n",
                  size);
        QVERIFY(rectOf(toSurvey.dumps().at(0), kPanel).bottom() <= kHeaderBottom);
        QCOMPARE(toSurvey.states().at(0).value("screenID").toString(), QString("survey"));
        const QJsonObject form = toSurvey.dumps().at(1);
        const QRectF submit = rectOf(form, kSubmit);
        const QRectF leave = rectOf(form, kSurveyCancel);
        QVERIFY(display.contains(submit));
        QVERIFY(display.contains(leave));
        // One sheet: the form's ground reaches down to the footer.
        QVERIFY(rectOf(form, "surveyScreen_mc/surveyPanel").bottom() >=
                rectOf(form, "surveyScreen_mc/ftr").bottom());
        // Where -20 shows the footer, it stays the form's lowest place.
        const double bottomY = toSurvey.states().at(1).value("bottomY").toDouble();
        QVERIFY(screen.height() < 800 || bottomY == -20);
        QCOMPARE(element(form, "surveyScreen_mc").value("y").toDouble(), bottomY);

        // The stored number opens the survey at once: Submit, then Cancel, where they are shown.
        const AppResult sent =
            f.run(details + "tap 100 255\n" + formUp(screen) + tapOn(submit) + "settle\nstate\n", size);
        QCOMPARE(sent.states().first().value("screenID").toString(), QString("sessionDetails"));
        QCOMPARE(f.server().requests().count(FeedbackFixture::kSubmitPath), 1);
        const AppResult left =
            f.run(details + "tap 100 255\n" + formUp(screen) + tapOn(leave) + "state\n", size);
        QCOMPARE(left.states().first().value("screenID").toString(), QString("sessionDetails"));
        QCOMPARE(f.server().requests().count(FeedbackFixture::kSubmitPath), 1);
    }

    void theLongestTitleIsShownWhole_data() { addSizes(); }
    void theLongestTitleIsShownWhole() {
        QFETCH(QSize, screen);
        const QString title =
            QStringLiteral("Keynote: Designing for People Who Are Busy Doing Something Else");
        FixturePackage package({}, {QJsonObject{{"sessionID", 7},
                                                {"day", "Monday"},
                                                {"time", "9:00 AM to 10:00 AM"},
                                                {"timestamp", "2012-04-16 09:00:00"},
                                                {"title", title},
                                                {"speakerID", ""},
                                                {"trackName", "Keynote"},
                                                {"room", "Harbour Hall"},
                                                {"hasChild", "TRUE"},
                                                {"details", "<p>About.</p>"}}});
        QTemporaryDir storage;
        AppOptions options(storage.path(), package.path());
        options.screen = sizeText(screen);
        const AppResult r = runApp(
            options,
            QStringLiteral("settle\ntap %1 225\ntap 240 230\ndump\n").arg(125 + (screen.width() - 480) / 2));
        const QJsonObject dump = r.dumps().first();
        QCOMPARE(dump.value("screenID").toString(), QString("sessionDetails"));
        const QRectF shown = rectOf(dump, "sessionTitle_txt");
        platform::TextFormat format;
        format.size = 24;
        format.bold = true;
        QCOMPARE(platform::cutToFit(title, format.qfont(), shown.width(), shown.height(), true), title);
        QVERIFY(rectOf(dump, "sessionTime_txt").top() >= shown.bottom());
        QVERIFY(rectOf(dump, "survey_mc").top() >= rectOf(dump, "sessionType_txt").bottom());
    }
};

QTEST_MAIN(ScreenSizesTest)
#include "test_app_screen_sizes.moc"
