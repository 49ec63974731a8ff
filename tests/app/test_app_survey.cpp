// The session survey through the real app, against a scripted survey service: the answer
// buttons and their looks, the rating from the list picker, the submission with every field,
// its failure, and the ways back to the session details.

#include "FeedbackFixture.h"

#include <QJsonArray>
#include <QTest>

namespace {

using Behaviour = ScriptedHttpServer::Behaviour;

// Validates the badge number and lands on the survey, the form resting at its laid-out place.
QString openSurvey(int screenHeight = 800) {
    // The height goes to the step that types and saves the badge number, so a test on another
    // screen size must pass its own. The last settle lets the validation answer arrive and the
    // survey come to rest.
    return FeedbackFixture::openDetails() + FeedbackFixture::tapSurveyButton() +
           FeedbackFixture::typeAndSave("57", screenHeight) + "settle\n";
}

// Drags the form up to its lowest resting place (-20): the questions at 222, 322, 422 and 522,
// the rating at 620 and the footer at 720 on the screen.
const QString kFormUp = "drag 240 700 240 400 500\nadvance 1000\n";
// With the form up, the footer begins at 720, so 760 falls inside it. Submit is in the left half;
// the cancel test taps Cancel at x 360 on the same height.
const QString kSubmit = "tap 120 760\n";
const QString kFailure = QStringLiteral("There was a problem saving your feedback.");

// Yes is tapped at x 85 and No at 240. Question 3 answered with No gives "tap 240 447", 25 below
// its top at 422 when the form is up. With the form at rest the questions stand 20 lower, and the
// tap still falls 5 inside, so cancelling can be tested without the drag.
QString tapAnswer(int question, bool yes) {
    return QStringLiteral("tap %1 %2\n").arg(yes ? 85 : 240).arg(247 + 100 * (question - 1));
}

// Needs the form up, as the first tap opens the picker at its raised place. Row 0 is tapped at 219
// and each further row 97 lower, so position 2 gives 413. Position counts from the best rating
// down while the recorded value counts up: position 0 records 4, position 4 records 0. The two
// waits let the list open and close again.
QString chooseRating(int position) {
    return QStringLiteral("tap 240 650\nadvance 400\ntap 240 %1\nadvance 400\n")
        .arg(96 + 75 + 48 + 97 * position);
}

// Prefixes a name with the form it belongs to. The status dialog is not part of the form and is
// looked up without this prefix.
QString path(const QString& part) {
    return "surveyScreen_mc/" + part;
}

// The tests expect 1 for the normal look, 2 for pressed and 3 for selected. A button that is not
// found reads as 0, which matches none of them.
double answerLook(const QJsonObject& dump, const QString& button) {
    return element(dump, path(button)).value("look").toDouble();
}

// Gives the four answers and then the rating as text, so that they compare directly with the
// submitted fields. -1 stands for not answered, 0 for No and 1 for Yes.
QStringList answers(const QJsonObject& state) {
    QStringList out;
    for (const auto& v : state.value("answers").toArray())
        out << QString::number(v.toDouble());
    return out;
}

} // namespace

class SurveyTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test and before each data row, so no stored badge number,
    // request or scripted answer carries over. Within one test the fixture stays, and a second run
    // finds the number stored by the first.
    void init() {
        m_fixture = std::make_unique<FeedbackFixture>();
        // By default the badge number is accepted and a submission succeeds. Tests about failures
        // set another answer for the submit path before they start the app.
        m_fixture->server().on(FeedbackFixture::kValidatePath,
                               {200, FeedbackFixture::rowCountAnswer("1"), Behaviour::Answer});
        m_fixture->server().on(FeedbackFixture::kSubmitPath, {200, "<ok/>", Behaviour::Answer});
    }

    void theFormShowsTheSessionAndItsWidgets() {
        const AppResult r = m_fixture->run(openSurvey() + "dump\nstate\n");
        const QJsonObject dump = r.dumps().first();
        QCOMPARE(r.states().first().value("screenID").toString(), QString("survey"));
        // Unanswered is -1 and not 0, because 0 is a real answer: No for a question, the worst
        // value for the rating.
        QCOMPARE(answers(r.states().first()), QStringList({"-1", "-1", "-1", "-1", "-1"}));
        QCOMPARE(element(dump, path("sessionTitle_txt")).value("text").toString(),
                 QString("Sensors in the Field"));
        QCOMPARE(element(dump, path("sessionTime_txt")).value("text").toString(),
                 QString("Mon, April 16 from 10:00 AM to 11:00 AM"));
        QCOMPARE(element(dump, path("presenterLabel_txt")).value("text").toString(), QString("Presenters"));
        QCOMPARE(element(dump, path("sessionSpeaker_txt")).value("text").toString(),
                 QString("Ines Mora, Omar Said"));
        const QStringList questions{"Was this session what you expected?", "Was the speaker authoritative?",
                                    "Was the session informative?", "Were the slides useful?",
                                    "Rate this session from 1 to 5 :"};
        for (int i = 0; i < 5; ++i) {
            const QString label = path(QStringLiteral("q%1Label").arg(i + 1));
            QCOMPARE(element(dump, label + "/field").value("text").toString(), questions.at(i));
            QCOMPARE(element(dump, label).value("x").toDouble(), 15.0);
            // Labels at 200, 300 and so on up to 600 show that the form rests unmoved; after the
            // upward drag they would be 20 higher.
            QCOMPARE(element(dump, label).value("y").toDouble(), 200.0 + 100 * i);
        }
        QCOMPARE(element(dump, path("q1y_rb/label_txt")).value("text").toString(), QString("Yes"));
        QCOMPARE(element(dump, path("q4n_rb/label_txt")).value("text").toString(), QString("No"));
        QCOMPARE(element(dump, path("ratingScale/field")).value("text").toString(), QString("Choose:"));
        QCOMPARE(element(dump, path("ratingScale")).value("y").toDouble(), 640.0);
        QCOMPARE(element(dump, path("ratingScale/up")).value("width").toDouble(), 451.0);
        QVERIFY(!element(dump, path("ratingListing/dlg")).value("visible").toBool());
        QCOMPARE(element(dump, path("ftr/ok/field")).value("text").toString(), QString("Submit"));
        QCOMPARE(element(dump, path("ftr/cancel/field")).value("text").toString(), QString("Cancel"));
        // An empty object means that the footer here has no such button at all, which is more than
        // a hidden one.
        QVERIFY(element(dump, path("ftr/option")).isEmpty());
        // Well above the upper edge of the screen, where the status box waits until a submission
        // brings it in. After a failure it rests at 104.
        QCOMPARE(element(dump, "surveyStatusDialog_mc").value("y").toDouble(), -600.0);
    }

    void aFreshFormSendsEveryFieldUnanswered() {
        const AppResult r = m_fixture->run(openSurvey() + kFormUp + kSubmit + "settle\nstate\n");
        // Request 0 is the validation of the badge number. value(1) gives an empty text when
        // nothing was submitted, so the comparison fails in a readable way.
        QCOMPARE(m_fixture->server().requests().value(1), FeedbackFixture::kSubmitPath);
        const QUrlQuery sent =
            FeedbackFixture::fields(m_fixture->server().body(FeedbackFixture::kSubmitPath));
        const QList<std::pair<QString, QString>> expected{{"userID", "57"},
                                                          {"sessionID", "41"},
                                                          {"whatExpected", "-1"},
                                                          {"authoritative", "-1"},
                                                          {"authoritativeExplain", "None"},
                                                          {"informative", "-1"},
                                                          {"informativeExplain", "None"},
                                                          {"slidesUseful", "-1"},
                                                          {"slidesUsefulExplain", "None"},
                                                          {"openQuestionText", "None"},
                                                          {"sessionRating", "-1"},
                                                          {"eventID", "15"},
                                                          {"userClient", "Android"}};
        // The size is compared as well as the values, as the loop below would not notice an
        // additional field.
        QCOMPARE(sent.queryItems().size(), expected.size());
        for (const auto& [name, value] : expected)
            QCOMPARE(sent.queryItemValue(name), value);
        // A completed submission goes back to the details, from which the survey opens again.
        QCOMPARE(r.states().first().value("screenID").toString(), QString("sessionDetails"));
    }

    void whatIsSentFollowsTheTouches_data() {
        QTest::addColumn<QString>("touches");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("selected");
        // Yes gives 1, No gives 0, and the third row from the top gives 2. "selected" names answer
        // buttons only, so the rating does not appear there.
        QTest::newRow("yes, no and the row 3 (average)")
            << tapAnswer(1, true) + tapAnswer(2, false) + chooseRating(2)
            << QStringList{"1", "0", "-1", "-1", "2"} << QStringList{"q1y_rb", "q2n_rb"};
        // The later No replaces the Yes: one value remains, and the Yes button must lose its
        // selected look.
        QTest::newRow("yes then no on one question")
            << tapAnswer(3, true) + tapAnswer(3, false) << QStringList{"-1", "-1", "0", "-1", "-1"}
            << QStringList{"q3n_rb"};
        // The finger goes down on Yes and comes up on No of the fourth question. The button under
        // the lift counts, not the one that was pressed first.
        QTest::newRow("pressed on yes, lifted on no")
            << "touch begin 85 522\ntouch end 240 522\n"
            << QStringList{"-1", "-1", "-1", "0", "-1"} << QStringList{"q4n_rb"};
        // The finger moves 53 down before it lifts, which makes this a drag of the form and not a
        // tap on Yes.
        QTest::newRow("a drag from an answer records nothing")
            << "drag 85 547 85 600 300\nadvance 1000\n"
            << QStringList{"-1", "-1", "-1", "-1", "-1"} << QStringList{};
        QTest::newRow("the best and the worst rating, the last one counts")
            << chooseRating(0) + chooseRating(4) << QStringList{"-1", "-1", "-1", "-1", "0"} << QStringList{};
        QTest::newRow("the best rating")
            << chooseRating(0) << QStringList{"-1", "-1", "-1", "-1", "4"} << QStringList{};
    }
    void whatIsSentFollowsTheTouches() {
        QFETCH(QString, touches);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, selected);
        // This run looks at the form without submitting; the run further down repeats the same
        // touches and sends them.
        const AppResult r = m_fixture->run(openSurvey() + kFormUp + touches + "dump\nstate\n");
        QCOMPARE(answers(r.states().first()), expected);
        // Goes through both buttons of all four questions, so a button left selected beside the
        // right one is noticed too.
        for (int q = 1; q <= 4; ++q) {
            for (const char* side : {"y", "n"}) {
                const QString button = QStringLiteral("q%1%2_rb").arg(q).arg(side);
                QCOMPARE(answerLook(r.dumps().first(), button), selected.contains(button) ? 3.0 : 1.0);
            }
        }
        // What the form shows is what is sent; the number is stored now, so the survey opens at once.
        const AppResult sent = m_fixture->run(FeedbackFixture::openDetails() + "tap 100 255\n" + kFormUp +
                                              touches + kFormUp + kSubmit + "settle\n");
        // The first run did not submit, so this body can only come from the second.
        const QUrlQuery fields =
            FeedbackFixture::fields(m_fixture->server().body(FeedbackFixture::kSubmitPath));
        // Lists the fields in the order in which answers() gives them, so one expected list serves
        // both the form and the submission.
        QCOMPARE(QStringList({fields.queryItemValue("whatExpected"), fields.queryItemValue("authoritative"),
                              fields.queryItemValue("informative"), fields.queryItemValue("slidesUseful"),
                              fields.queryItemValue("sessionRating")}),
                 expected);
        QVERIFY(sent.exitCode == 0);
    }

    void aDragShowsThePressedAnswerInItsNormalLook() {
        // The finger goes from 547 to 560 and then to 580. After 13 it still counts as a press,
        // after 33 as a drag, so the button must fall back to its normal look while the finger is
        // still down.
        const AppResult r = m_fixture->run(openSurvey() + kFormUp +
                                           "touch begin 85 547\ndump\ntouch move 85 560\ndump\n"
                                           "touch move 85 580\ndump\ntouch end 85 580\n");
        QCOMPARE(answerLook(r.dumps().at(0), "q4y_rb"), 2.0);
        QCOMPARE(answerLook(r.dumps().at(1), "q4y_rb"), 2.0);
        QCOMPARE(answerLook(r.dumps().at(2), "q4y_rb"), 1.0);
    }

    void theRatingShowsOnTheComboAndTheShadeKeepsFadingUnderATouch() {
        // The shade is looked at 100 ms after the list was opened and again after 300 ms more with
        // a finger held down. The touch at 710 lies below the fifth row, tapped at 607, so it
        // picks nothing. The last tap, at 316, is the second row.
        const AppResult r =
            m_fixture->run(openSurvey() + kFormUp +
                           "tap 240 650\nadvance 100\ndump\ntouch begin 240 710\nadvance 300\n"
                           "dump\ntouch end 240 710\n" +
                           "tap 240 " + QString::number(96 + 75 + 48 + 97) + "\nadvance 400\ndump\n");
        const QJsonObject fading = r.dumps().at(0);
        const double early = element(fading, path("ratingListing/block")).value("opacity").toDouble();
        // Strictly between the two ends: the fade must have begun and must not be over, otherwise
        // the later check for 1.0 would prove nothing.
        QVERIFY(early > 0 && early < 1);
        QCOMPARE(element(fading, path("ratingListing/dlg/field")).value("text").toString(),
                 QString("Session Rating"));
        QCOMPARE(element(fading, path("ratingListing/dlg")).value("y").toDouble(), 116.0);
        QCOMPARE(
            element(fading, path("ratingListing/dlg/list/elements/item0/field")).value("text").toString(),
            QString("5 (awesome)"));
        QCOMPARE(element(r.dumps().at(1), path("ratingListing/block")).value("opacity").toDouble(), 1.0);
        const QJsonObject chosen = r.dumps().at(2);
        QCOMPARE(element(chosen, path("ratingScale/field")).value("text").toString(), QString("4 (good)"));
        QVERIFY(!element(chosen, path("ratingListing/dlg")).value("visible").toBool());
        QVERIFY(!element(chosen, path("ratingListing/block")).value("visible").toBool());
    }

    void aFailedSubmissionSaysSoAndKeepsTheAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("behaviour");
        // The behaviour travels through the data table as an int and is cast back where the server
        // is set up.
        QTest::newRow("an error status") << 500 << int(Behaviour::Answer);
        QTest::newRow("a dropped answer") << 200 << int(Behaviour::Drop);
    }
    void aFailedSubmissionSaysSoAndKeepsTheAnswers() {
        QFETCH(int, status);
        QFETCH(int, behaviour);
        // Set after init() and before the run, so it takes the place of the successful answer
        // given there.
        m_fixture->server().on(FeedbackFixture::kSubmitPath, {status, "<error/>", Behaviour(behaviour)});
        // The first dump follows Submit at once and must still show the spinner; the second is
        // taken when the outcome is known.
        const AppResult r = m_fixture->run(openSurvey() + kFormUp + tapAnswer(1, true) + kSubmit +
                                           "dump\nadvance 250\nsettle\ndump\nstate\n");
        QVERIFY(element(r.dumps().at(0), "surveyStatusDialog_mc/spinner_mc").value("visible").toBool());
        const QJsonObject failed = r.dumps().at(1);
        QCOMPARE(element(failed, "surveyStatusDialog_mc").value("y").toDouble(), 104.0);
        QCOMPARE(element(failed, "surveyStatusDialog_mc/statusMsg_txt").value("text").toString(),
                 QString("There was a problem saving your feedback."));
        QVERIFY(!element(failed, "surveyStatusDialog_mc/spinner_mc").value("visible").toBool());
        QCOMPARE(r.states().first().value("screenID").toString(), QString("survey"));
        // The Yes given before the failure is still there, so the form can be sent again without
        // answering anew.
        QCOMPARE(answers(r.states().first()).first(), QString("1"));
    }

    // While the service holds its answer, Submit waits for the outcome: the survey goes out once.
    // After a failure it may be sent again.
    void submitWaitsForTheOutcome_data() {
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<QString>("screenID");
        QTest::addColumn<int>("sent");
        // "saved" at one byte every 200 ms.
        QTest::newRow("held, then saved") << int(Behaviour::Trickle) << "sessionDetails" << 1;
        // Nothing within the time limit: a failure, and the next Submit sends again.
        QTest::newRow("held, then failed") << int(Behaviour::NeverAnswer) << "survey" << 2;
    }
    void submitWaitsForTheOutcome() {
        QFETCH(int, behaviour);
        QFETCH(QString, screenID);
        QFETCH(int, sent);
        // The body matters for the trickled row: five bytes at 200 ms apiece take about a second,
        // so the Submit after 100 ms falls well inside the wait.
        m_fixture->server().on(FeedbackFixture::kSubmitPath, {200, "saved", Behaviour(behaviour)});
        // Three taps fall while the first submission is under way, the fourth after its outcome.
        // Once saved, the app has left for the details and the fourth tap sends nothing: 1
        // request. After a failure the survey is still open and the fourth tap sends again: 2.
        const AppResult r = m_fixture->run(openSurvey() + kFormUp + kSubmit + kSubmit + "advance 100\n" +
                                           kSubmit + "settle\n" + kSubmit + "settle\nstate\n");
        QCOMPARE(r.states().first().value("screenID").toString(), screenID);
        QCOMPARE(m_fixture->server().requests().count(FeedbackFixture::kSubmitPath), sent);
    }

    // A touch on the form stops the status box on its way in; a failure brings it in all the same.
    void aFailureIsShownWhereverATouchStoppedTheBox() {
        m_fixture->server().on(FeedbackFixture::kSubmitPath, {200, QByteArray(), Behaviour::NeverAnswer});
        const AppResult r = m_fixture->run(
            openSurvey() + kFormUp + kSubmit +
            "advance 50\ntouch begin 240 500\ntouch end 240 500\nadvance 500\ndump\nsettle\ndump\n"
            "accessible\n");
        const double stopped = element(r.dumps().at(0), "surveyStatusDialog_mc").value("y").toDouble();
        // Half a second after the touch the box is still on its way between -600 and 0. This shows
        // that the touch really stopped it, without which the rest of the test would prove
        // nothing.
        QVERIFY2(stopped > -600 && stopped < 0, qPrintable(QString::number(stopped)));
        const QJsonObject failed = r.dumps().at(1);
        QCOMPARE(element(failed, "surveyStatusDialog_mc").value("y").toDouble(), 104.0);
        QCOMPARE(element(failed, "surveyStatusDialog_mc/statusMsg_txt").value("text").toString(), kFailure);
        // A screen reader finds it on the screen too.
        const QJsonArray dialog = r.linesWith("accessible").first().value("accessible").toArray();
        // Stays false when the message is not found at all, so a missing message fails the test
        // just as one reported as offscreen does.
        bool seen = false;
        for (const auto& object : dialog) {
            for (const auto& part : object.toObject().value("children").toArray()) {
                const QJsonObject o = part.toObject();
                if (o.value("name").toString() == kFailure)
                    seen = !o.value("states").toArray().contains("offscreen");
            }
        }
        QVERIFY(seen);
    }

    // Each answer button is named with its question, and acts as a tap on it.
    void theAnswersAreNamedWithTheirQuestions() {
        const AppResult r =
            m_fixture->run(openSurvey() + "accessible\nact Was the session informative? No Toggle\n"
                                          "state\n");
        // Collected in the order in which the app reports them, question by question with Yes
        // before No, and compared as a list, so a changed reading order fails as well.
        QStringList named;
        for (const auto& object : r.linesWith("accessible").first().value("accessible").toArray()) {
            const QJsonObject o = object.toObject();
            if (o.value("role").toString() == "RadioButton")
                named << o.value("name").toString();
            // A radio button must have no children of its own, or its label would be found a
            // second time beside the full name.
            QVERIFY(o.value("children").toArray().isEmpty() || o.value("role").toString() != "RadioButton");
        }
        QCOMPARE(
            named,
            (QStringList{"Was this session what you expected? Yes", "Was this session what you expected? No",
                         "Was the speaker authoritative? Yes", "Was the speaker authoritative? No",
                         "Was the session informative? Yes", "Was the session informative? No",
                         "Were the slides useful? Yes", "Were the slides useful? No"}));
        // Toggling No on the third question by name gives the same 0 in third place as a touch on
        // the button.
        QCOMPARE(answers(r.states().first()), QStringList({"-1", "-1", "0", "-1", "-1"}));
    }

    void cancelAndBackLeaveForTheDetailsWithoutSending_data() {
        QTest::addColumn<QString>("leave");
        // Cancel is tapped at its raised place and needs the form up; the back key works wherever
        // the form stands.
        QTest::newRow("cancel") << kFormUp + "tap 360 760\n";
        QTest::newRow("back") << QStringLiteral("key back\n");
    }
    void cancelAndBackLeaveForTheDetailsWithoutSending() {
        QFETCH(QString, leave);
        // After leaving, the tap at 100 255 opens the survey again, straight away because the
        // number is now stored. Then the first back leaves the survey and the second leaves the
        // details for the schedule.
        const AppResult r = m_fixture->run(openSurvey() + tapAnswer(1, true) + leave +
                                           "settle\nstate\ntap 100 255\nstate\nkey back\n"
                                           "key back\nstate\n");
        QCOMPARE(r.states().at(0).value("screenID").toString(), QString("sessionDetails"));
        QCOMPARE(r.states().at(0).value("sessionDetailsReturn").toString(), QString("schedule"));
        // The Yes given before leaving is gone: a survey that was left opens again with nothing
        // answered.
        QCOMPARE(answers(r.states().at(1)), QStringList({"-1", "-1", "-1", "-1", "-1"}));
        QCOMPARE(r.states().at(2).value("screenID").toString(), QString("schedule"));
        // The whole list is compared: one validation, no submission, and no second validation when
        // the survey was opened again.
        QCOMPARE(m_fixture->server().requests(), QStringList{FeedbackFixture::kValidatePath});
    }

    void theFooterStandsAt740OrAboveTheBottomOfTallScreens_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<double>("footerY");
        QTest::addColumn<double>("contentX");
        // The content is 480 wide and stands in the middle: on a width of 600 that leaves (600 -
        // 480) / 2 = 60 at the left.
        QTest::newRow("480x800") << "480x800" << 740.0 << 0.0;
        QTest::newRow("600x1000") << "600x1000" << 740.0 << 60.0;
        // At 1024 the footer stands 212 above the bottom. The same distance at 1000 would give
        // 788, yet 740 is expected there, so the two rows lie on either side of the switch between
        // the rules.
        QTest::newRow("600x1024") << "600x1024" << 812.0 << 60.0;
    }
    void theFooterStandsAt740OrAboveTheBottomOfTallScreens() {
        QFETCH(QString, screen);
        QFETCH(double, footerY);
        QFETCH(double, contentX);
        // section('x', 1) takes the part after the x, so "600x1024" gives 1024 for the typing
        // step.
        const AppResult r = m_fixture->run(openSurvey(screen.section('x', 1).toInt()) + "dump\n", screen);
        QCOMPARE(element(r.dumps().first(), path("ftr")).value("y").toDouble(), footerY);
        QCOMPARE(element(r.dumps().first(), "surveyScreen_mc").value("x").toDouble(), contentX);
        QCOMPARE(element(r.dumps().first(), "surveyStatusDialog_mc").value("x").toDouble(), contentX);
    }

private:
    // Replaced by init(), which builds the new fixture before the assignment destroys the old one,
    // so for a moment two of them exist.
    std::unique_ptr<FeedbackFixture> m_fixture;
};

QTEST_GUILESS_MAIN(SurveyTest)
#include "test_app_survey.moc"
