// The attendee dialog of the session details through the real app, against a scripted survey
// service: the slides, the validation request, the answer rule, the failure texts, and the
// stored number that opens every later survey at once.

#include "FeedbackFixture.h"

#include <QProcess>
#include <QTest>

namespace {

using Behaviour = ScriptedHttpServer::Behaviour;

// Expected when an answer came back but did not hold one recordset with a count of 1. The dump's
// text is compared whole, so the line break and the blank after it count too.
const QString kNotVerified =
    "There was a problem verfying your attendee ID.\n Please verify the number on your badge.";
// Expected when no usable answer came back at all: an error status, silence, a dropped or refused
// connection, or a body that is too long.
const QString kNotSaved =
    "There was a problem saving your attendee ID.\n Please verify the number on your badge.";

// The name is a path with slashes, as the same child name can occur under several parents. An
// element without a text gives an empty string, so comparing it with a real text fails instead of
// crashing.
QString textOf(const QJsonObject& dump, const QString& name) {
    return element(dump, name).value("text").toString();
}

// A missing "visible" reads as false, so a negated check passes for an absent element as well.
bool shown(const QJsonObject& dump, const QString& name) {
    return element(dump, name).value("visible").toBool();
}

} // namespace

// Each test builds its own fixture, so no stored number leaks from one test to the next. Several
// runs on one fixture share its storage, which is how the tests look at what a later start finds.
class AttendeeTest : public QObject {
    Q_OBJECT

private slots:
    // Takes five dumps along one script: at rest, 500 and 1000 ms after the tap on the survey
    // button, then 250 and 500 ms after the tap on Cancel. The dialog travels between y -595, out
    // of sight above the screen, and y 104.
    void theSurveyButtonSlidesTheDialogInAndCancelSlidesItOut() {
        FeedbackFixture f;
        const AppResult r = f.run(FeedbackFixture::openDetails() +
                                  "dump\ntap 100 255\nadvance 500\ndump\nadvance 500\ndump\n"
                                  "tap 360 760\nadvance 250\ndump\nadvance 250\ndump\nstate\n");
        // Stops the test before the indexed reads below if the app ended early or skipped a dump.
        QCOMPARE(r.dumps().size(), 5);
        const QJsonObject resting = r.dumps().at(0);
        QCOMPARE(element(resting, "attendeeInputDialog_mc").value("y").toDouble(), -595.0);
        QCOMPARE(textOf(resting, "attendeeInputDialog_mc/instructionLabel/field"),
                 QString("Enter your Attendee ID:"));
        QCOMPARE(element(resting, "instructionLabel").value("x").toDouble(), 5.0);
        QCOMPARE(element(resting, "instructionLabel").value("y").toDouble(), 20.0);
        QCOMPARE(element(resting, "attendeeTextInput").value("y").toDouble(), 60.0);
        QCOMPARE(element(resting, "attendeeTextInput").value("width").toDouble(), 460.0);
        QCOMPARE(textOf(resting, "attendeeInputDialog_mc/attendeeTextInput/field"), QString("Attendee ID"));
        QCOMPARE(element(resting, "attendeeInputDialog_mc/attendeeTextInput/field").value("color").toString(),
                 QString("#838183"));
        QCOMPARE(element(resting, "dialogFooter").value("y").toDouble(), 615.0);
        QCOMPARE(textOf(resting, "attendeeInputDialog_mc/dialogFooter/ok/field"), QString("Save"));
        QCOMPARE(textOf(resting, "attendeeInputDialog_mc/dialogFooter/cancel/field"), QString("Cancel"));
        QVERIFY(!shown(resting, "spinner_mc"));
        QVERIFY(!shown(resting, "statusMsg_txt"));
        // The status text is already set while hidden, so its text alone does not show that a
        // validation runs; visibility has to be checked as well.
        QCOMPARE(textOf(resting, "statusMsg_txt"), QString("Validating Attendee ID..."));
        // The middle of the way is (104 - 595) / 2 = -245.5. A linear slide over 1000 ms would
        // stand exactly there after 500 ms and fail the strict comparison.
        const double halfway = element(r.dumps().at(1), "attendeeInputDialog_mc").value("y").toDouble();
        // Ease-out: past the middle of the way at half the time.
        QVERIFY(halfway > (104 - 595) / 2.0 && halfway < 104);
        QCOMPARE(element(r.dumps().at(2), "attendeeInputDialog_mc").value("y").toDouble(), 104.0);
        // Strictly between both ends, so the dialog neither waits nor jumps when it is cancelled.
        const double leaving = element(r.dumps().at(3), "attendeeInputDialog_mc").value("y").toDouble();
        QVERIFY(leaving < 104 && leaving > -595);
        QCOMPARE(element(r.dumps().at(4), "attendeeInputDialog_mc").value("y").toDouble(), -595.0);
        // Opening and cancelling the dialog must not reach the service; only Save does.
        QVERIFY(f.server().requests().isEmpty());
        QCOMPARE(r.states().first().value("screenID").toString(), QString("sessionDetails"));
    }

    // The finger goes down 300 ms into the slide and stays down while another 1000 ms pass. That
    // is more than the slide needs to arrive, so a dialog still between its ends was stopped by
    // the touch.
    void aTouchOnTheDetailsStopsTheSlide() {
        FeedbackFixture f;
        const AppResult r = f.run(FeedbackFixture::openDetails() +
                                  "tap 100 255\nadvance 300\ntouch begin 240 600\nadvance 1000\ndump\n"
                                  "touch end 240 600\n");
        const double y = element(r.dumps().first(), "attendeeInputDialog_mc").value("y").toDouble();
        QVERIFY2(y > -595 && y < 104, qPrintable(QString::number(y)));
    }

    // Each row pairs what the service does with where the app must end up. An empty failure marks
    // an accepted number, and an attendeeID of 0 stands for none, because a null in the state
    // reads as 0.
    void theAnswerDecides_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<QString>("screenID");
        QTest::addColumn<double>("attendeeID");
        QTest::addColumn<QString>("failure");
        // The behaviour travels through the table as an int and is cast back when the server is
        // scripted.
        const int answer = int(Behaviour::Answer);
        QTest::newRow("rowCount 1") << 200 << FeedbackFixture::rowCountAnswer("1") << answer << "survey"
                                    << 57.0 << QString();
        // Blanks around the count are ignored: " 1 " is accepted just like "1".
        QTest::newRow("rowCount 1 with blanks")
            << 200 << FeedbackFixture::rowCountAnswer(" 1 ") << answer << "survey" << 57.0 << QString();
        QTest::newRow("rowCount 0") << 200 << FeedbackFixture::rowCountAnswer("0") << answer
                                    << "sessionDetails" << 0.0 << kNotVerified;
        // The count must be exactly 1; more matches are refused like none.
        QTest::newRow("rowCount 2") << 200 << FeedbackFixture::rowCountAnswer("2") << answer
                                    << "sessionDetails" << 0.0 << kNotVerified;
        // The count is right here, but its recordset lies under result instead of data, so the
        // place in the document matters too.
        QTest::newRow("recordset outside data")
            << 200 << QByteArray("<r><result><recordset rowCount='1'/></result></r>") << answer
            << "sessionDetails" << 0.0 << kNotVerified;
        QTest::newRow("no rowCount") << 200 << QByteArray("<r><data><recordset/></data></r>") << answer
                                     << "sessionDetails" << 0.0 << kNotVerified;
        // Two recordsets are refused although each one alone would pass.
        QTest::newRow("two recordsets")
            << 200 << QByteArray("<r><data><recordset rowCount='1'/><recordset rowCount='1'/></data></r>")
            << answer << "sessionDetails" << 0.0 << kNotVerified;
        // The characters rowCount=1 occur in this body, so a plain text search would wrongly
        // accept it.
        QTest::newRow("not XML") << 200 << QByteArray("<html><body>rowCount=1") << answer << "sessionDetails"
                                 << 0.0 << kNotVerified;
        // The body would be accepted with status 200, so the status alone decides, and the text is
        // the one for a failed save.
        QTest::newRow("an error status")
            << 500 << FeedbackFixture::rowCountAnswer("1") << answer << "sessionDetails" << 0.0 << kNotSaved;
        QTest::newRow("no answer") << 200 << QByteArray() << int(Behaviour::NeverAnswer) << "sessionDetails"
                                   << 0.0 << kNotSaved;
        QTest::newRow("a dropped answer")
            << 200 << QByteArray() << int(Behaviour::Drop) << "sessionDetails" << 0.0 << kNotSaved;
        // Well-formed and with a count of 1: the padding of 100000 blanks inside the root element
        // is what gets it refused, and it counts as a failed save, not as an unverified number.
        QTest::newRow("an answer far too long")
            << 200
            << QByteArray("<r><data><recordset rowCount='1'/></data>") + QByteArray(100000, ' ') + "</r>"
            << answer << "sessionDetails" << 0.0 << kNotSaved;
    }
    // Looks at three moments: the dialog while it waits, the screen once the answer is dealt with,
    // and a fresh start on the same storage.
    void theAnswerDecides() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(int, behaviour);
        QFETCH(QString, screenID);
        QFETCH(double, attendeeID);
        QFETCH(QString, failure);
        FeedbackFixture f(500);
        f.server().on(FeedbackFixture::kValidatePath, {status, answer, Behaviour(behaviour)});
        const AppResult r = f.run(FeedbackFixture::openDetails() + FeedbackFixture::tapSurveyButton() +
                                  FeedbackFixture::typeAndSave("57") + "dump\nsettle\ndump\nstate\n");
        // Dumped before the script settles, so the request is still open and the spinner must
        // show.
        const QJsonObject waiting = r.dumps().at(0);
        QVERIFY(shown(waiting, "spinner_mc"));
        QCOMPARE(textOf(waiting, "statusMsg_txt"), QString("Validating Attendee ID..."));
        // Compares the whole list, so a repeated request or one to another path fails the test,
        // also in the rows where the service never answers.
        QCOMPARE(f.server().requests(), QStringList{FeedbackFixture::kValidatePath});
        const QUrlQuery sent = FeedbackFixture::fields(f.server().body(FeedbackFixture::kValidatePath));
        QCOMPARE(sent.queryItemValue("attendeeNumber"), QString("57"));
        QCOMPARE(sent.queryItemValue("eventID"), QString("15"));
        const QJsonObject state = r.states().first();
        QCOMPARE(state.value("screenID").toString(), screenID);
        QCOMPARE(state.value("attendeeID").toDouble(), attendeeID);
        // After an accepted number the app stands on the survey, so the dialog is examined only in
        // the failure rows.
        if (!failure.isEmpty()) {
            const QJsonObject failed = r.dumps().at(1);
            QCOMPARE(textOf(failed, "statusMsg_txt"), failure);
            QVERIFY(!shown(failed, "spinner_mc"));
            QCOMPARE(element(failed, "attendeeInputDialog_mc").value("y").toDouble(), 104.0);
            // The dialog stays open with the typed number in it, ready to be corrected or saved
            // again.
            QCOMPARE(textOf(failed, "attendeeInputDialog_mc/attendeeTextInput/field"), QString("57"));
        }
        // Only a number the service accepted is kept for the next start.
        const AppResult later = f.run("settle\nstate\n");
        const QJsonValue stored = later.states().first().value("attendeeID");
        QCOMPARE(stored.isNull(), failure.isEmpty() ? false : true);
    }

    // The app sends the number it reads from the field, not the typed characters, and leaves the
    // verdict to the service.
    void whatIsTypedIsSentAsANumber_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("sent");
        // Taps Save without typing, so the field still holds its placeholder, which is no number
        // and goes out as NaN.
        QTest::newRow("the placeholder") << "tap 120 760\n"
                                         << "NaN";
        // Blanks and leading zeros vanish in the conversion: " 0042 " is sent as 42.
        QTest::newRow("blanks around digits") << FeedbackFixture::typeAndSave(" 0042 ") << "42";
        // The text must be a number as a whole; the leading 4 of "4a" is not picked out.
        QTest::newRow("not a number") << FeedbackFixture::typeAndSave("4a") << "NaN";
        QTest::newRow("a fraction") << FeedbackFixture::typeAndSave("5.5") << "5.5";
    }
    void whatIsTypedIsSentAsANumber() {
        QFETCH(QString, script);
        QFETCH(QString, sent);
        FeedbackFixture f;
        // The verdict does not matter here, as only the body of the request is examined.
        f.server().on(FeedbackFixture::kValidatePath,
                      {200, FeedbackFixture::rowCountAnswer("0"), Behaviour::Answer});
        f.run(FeedbackFixture::openDetails() + FeedbackFixture::tapSurveyButton() + script + "settle\n");
        QCOMPARE(FeedbackFixture::fields(f.server().body(FeedbackFixture::kValidatePath))
                     .queryItemValue("attendeeNumber"),
                 sent);
    }

    void aRefusedConnectionIsAnIOError() {
        FeedbackFixture f;
        AppOptions options = f.options();
        QTemporaryDir dir;
        QFile settings(dir.filePath("refused.ini"));
        settings.open(QIODevice::WriteOnly);
        // Port 9 (discard) on loopback: nothing listens there.
        settings.write("[survey]\nserviceUrl=http://127.0.0.1:9\n");
        // Closing flushes the settings to disk before the app, another process, reads them.
        settings.close();
        // Replaces the fixture's own extra arguments, so this settings file decides which service
        // the app calls.
        options.extra = {"--settings", settings.fileName()};
        const AppResult r =
            runApp(options, FeedbackFixture::openDetails() + FeedbackFixture::tapSurveyButton() +
                                FeedbackFixture::typeAndSave("57") + "settle\ndump\nstate\nquit\n");
        QCOMPARE(textOf(r.dumps().first(), "statusMsg_txt"), kNotSaved);
        QCOMPARE(r.states().first().value("attendeeID").toDouble(), 0.0);
    }

    // The second tap on Save comes without new typing. The dump right after it must show the
    // waiting state again in place of the failure text, and the server must have seen two
    // requests.
    void aSecondSaveAfterAFailureValidatesAgain() {
        FeedbackFixture f;
        f.server().on(FeedbackFixture::kValidatePath,
                      {200, FeedbackFixture::rowCountAnswer("0"), Behaviour::Answer});
        const AppResult r = f.run(FeedbackFixture::openDetails() + FeedbackFixture::tapSurveyButton() +
                                  FeedbackFixture::typeAndSave("57") + "settle\ntap 120 760\ndump\nsettle\n");
        QCOMPARE(textOf(r.dumps().first(), "statusMsg_txt"), QString("Validating Attendee ID..."));
        QVERIFY(shown(r.dumps().first(), "spinner_mc"));
        QCOMPARE(f.server().requests().size(), 2);
    }

    // The first run has the number accepted and stored; the second starts afresh on the same
    // storage and must go straight from the button to the survey.
    void aStoredNumberOpensEverySurveyAtOnce() {
        FeedbackFixture f;
        f.server().on(FeedbackFixture::kValidatePath,
                      {200, FeedbackFixture::rowCountAnswer("1"), Behaviour::Answer});
        f.run(FeedbackFixture::openDetails() + FeedbackFixture::tapSurveyButton() +
              FeedbackFixture::typeAndSave("57") + "settle\n");
        // No settle stands between the tap and the state, so the survey has to be there without
        // waiting for any answer.
        const AppResult later = f.run(FeedbackFixture::openDetails() + "dump\ntap 100 255\nstate\n");
        QCOMPARE(later.states().first().value("screenID").toString(), QString("survey"));
        QCOMPARE(later.states().first().value("attendeeID").toDouble(), 57.0);
        const QJsonObject details = later.dumps().first();
        // With a number stored, the dialog is still present at its resting place but has neither
        // instruction nor buttons.
        QVERIFY(element(details, "instructionLabel").isEmpty());
        QVERIFY(element(details, "dialogFooter").isEmpty());
        QCOMPARE(element(details, "attendeeInputDialog_mc").value("y").toDouble(), -595.0);
        // The one request belongs to the first run; the second asked the service nothing.
        QCOMPARE(f.server().requests().size(), 1);
    }

    // Back is pressed while the validation is under way. The late answer must still store the
    // number, but must not pull the user from the schedule into the survey.
    void anAnswerAfterTheDetailsWereLeftStoresAValidNumberOnly() {
        FeedbackFixture f;
        f.server().on(FeedbackFixture::kValidatePath,
                      {200, FeedbackFixture::rowCountAnswer("1"), Behaviour::Answer});
        const AppResult r = f.run(FeedbackFixture::openDetails() + FeedbackFixture::tapSurveyButton() +
                                  FeedbackFixture::typeAndSave("57") + "key back\nsettle\nstate\n");
        QCOMPARE(r.states().first().value("screenID").toString(), QString("schedule"));
        QCOMPARE(r.states().first().value("attendeeID").toDouble(), 57.0);
        // A new start reads the number from storage, which shows that it was not merely held in
        // memory.
        QCOMPARE(f.run("settle\nstate\n").states().first().value("attendeeID").toDouble(), 57.0);
    }

    // Starts the app by hand instead of through the fixture, because it has to be killed in the
    // middle of its script.
    void theStoredNumberSurvivesAKillRightAfter() {
        FeedbackFixture f;
        f.server().on(FeedbackFixture::kValidatePath,
                      {200, FeedbackFixture::rowCountAnswer("1"), Behaviour::Answer});
        const AppOptions options = f.options();
        // The storage must be the fixture's own, or the run at the end would look in another
        // place.
        QStringList args{"--script", "-",         "--screen",  options.screen,  "--network", options.network,
                         "--now",    options.now, "--storage", options.storage, "--package", options.package};
        args << options.extra;
        QProcess app;
        app.start(qEnvironmentVariable("QUILLON_APP"), args);
        QVERIFY(app.waitForStarted());
        app.write((FeedbackFixture::openDetails() + FeedbackFixture::tapSurveyButton() +
                   FeedbackFixture::typeAndSave("57") + "settle\nstate\n")
                      .toUtf8());
        // Killed as soon as it says it shows the survey, with its script still open.
        QByteArray printed;
        // Output can arrive in pieces, so it is gathered until the text is complete. The loop
        // gives up after 20 seconds of silence, and the check below then prints what did arrive.
        while (!printed.contains("\"screenID\":\"survey\"") && app.waitForReadyRead(20000))
            printed += app.readAllStandardOutput();
        QVERIFY2(printed.contains("\"screenID\":\"survey\""), printed.constData());
        // A kill leaves the app no chance to save on its way out, so the number must be on disk by
        // the time the survey is reported.
        app.kill();
        // Waits until the process is gone, so that two apps never use the storage at once.
        app.waitForFinished();
        QCOMPARE(f.run("settle\nstate\n").states().first().value("attendeeID").toDouble(), 57.0);
    }

    // Writes out its own taps for the 600x1024 screen. An x of 60 is (600 - 480) / 2, which
    // centres a dialog 480 wide.
    void theDialogIsCentredOnWideScreens() {
        FeedbackFixture f;
        const AppResult r = f.run("settle\ntap 155 225\ntap 240 230\ndump\n", "600x1024");
        QCOMPARE(element(r.dumps().first(), "attendeeInputDialog_mc").value("x").toDouble(), 60.0);
    }
};

// The app runs as a process of its own, so the test itself needs no GUI application.
QTEST_GUILESS_MAIN(AttendeeTest)
#include "test_app_attendee.moc"
