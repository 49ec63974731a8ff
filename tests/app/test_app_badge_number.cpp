// The stored badge number: whatever number a validation stored is read back exactly at the next
// start, as a table, through the real app from a validation to the next start's survey, and from
// store files that earlier versions wrote or that hold something else.

#include "AppRun.h"
#include "BadgeNumber.h"
#include "FeedbackFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

// Checks that an attendee's number survives storage unchanged, from the pure reading function up
// to whole runs of the app. The first table calls readBadgeNumber directly and compares bits. The
// middle tests run the app twice on one fixture, so what the first run validated and stored is
// what the second one starts from, and they look at the requests the server got and the state the
// app printed. The last two write a store file by hand before a single start, which must end
// normally whatever the file held. The metatype declaration lets optional numbers be test table
// columns.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

using Behaviour = ScriptedHttpServer::Behaviour;

// NaN doubles as the tables' mark for "no number", so a comparison or a state check has to treat
// it apart from ordinary values.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The same number, bit for bit (any NaN is NaN).
bool exactly(double a, double b) {
    // Comparing with == would fail for NaN and would take 0.0 and -0.0 as equal, and QCOMPARE on
    // doubles allows a small relative difference. Comparing the 64 bits catches a lost sign or a
    // change in the last digit; NaN goes first because its bit patterns vary.
    return (std::isnan(a) && std::isnan(b)) ||
           std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The entry is pasted in as raw JSON, so a row can give a shape the app itself might not write:
// the entry 57 makes {"attendeeID": 57}. The file is flushed and closed as the function returns,
// which has to come before the app starts.
void writeStore(const QString& storage, const QByteArray& entry) {
    QFile store(QDir(storage).filePath("attendeeID.store"));
    QVERIFY(store.open(QIODevice::WriteOnly));
    store.write(R"({"attendeeID": )" + entry + "}");
}

} // namespace

class BadgeNumberTest : public QObject {
    Q_OBJECT

private slots:
    void everyStoredNumberIsReadBack_data() {
        QTest::addColumn<bool>("present");
        // An empty optional together with present = true stands for an entry that exists but holds
        // no number; that is the one row to be reported. With present = false there is simply
        // nothing stored, and nothing to report.
        QTest::addColumn<std::optional<double>>("stored");
        QTest::addColumn<double>("attendeeID"); // NaN: no number stored
        QTest::addColumn<bool>("reported");
        const std::optional<double> none;
        QTest::newRow("absent") << false << none << kNaN << false;
        QTest::newRow("another type") << true << none << kNaN << true;
        QTest::newRow("one") << true << std::optional(1.0) << 1.0 << false;
        QTest::newRow("a badge") << true << std::optional(57.0) << 57.0 << false;
        // 9007199254740991 is 2^53 - 1, the last whole number before doubles begin to skip some.
        // The next row, 2^53, is still exact itself, but 2^53 + 1 is not.
        QTest::newRow("largest exact")
            << true << std::optional(9007199254740991.0) << 9007199254740991.0 << false;
        QTest::newRow("beyond exact")
            << true << std::optional(9007199254740992.0) << 9007199254740992.0 << false;
        QTest::newRow("enormous") << true << std::optional(1.0e23) << 1.0e23 << false;
        QTest::newRow("zero") << true << std::optional(0.0) << 0.0 << false;
        QTest::newRow("negative zero") << true << std::optional(-0.0) << -0.0 << false;
        QTest::newRow("negative") << true << std::optional(-57.0) << -57.0 << false;
        QTest::newRow("fraction") << true << std::optional(57.5) << 57.5 << false;
        QTest::newRow("below one") << true << std::optional(0.25) << 0.25 << false;
        // A stored NaN gives the same attendeeID as a missing entry, yet it is a legitimate value,
        // so it is not reported as the wrong type is.
        QTest::newRow("NaN") << true << std::optional(kNaN) << kNaN << false;
        QTest::newRow("infinity") << true << std::optional(kInf) << kInf << false;
        QTest::newRow("minus infinity") << true << std::optional(-kInf) << -kInf << false;
    }
    void everyStoredNumberIsReadBack() {
        QFETCH(bool, present);
        QFETCH(std::optional<double>, stored);
        QFETCH(double, attendeeID);
        QFETCH(bool, reported);
        const StoredBadgeNumber read = readBadgeNumber(present, stored);
        // Printing 17 significant digits is enough to tell any two different doubles apart, so a
        // failure message shows even a last-bit difference.
        QVERIFY2(exactly(read.attendeeID, attendeeID), qPrintable(QString::number(read.attendeeID, 'g', 17)));
        QCOMPARE(!read.problem.isEmpty(), reported);
        // A problem has to fit on one line, as the tests below count the app's error output by
        // lines.
        QVERIFY(!read.problem.contains('\n'));
    }

    // What the service accepted is what the next start's survey sends.
    void anAcceptedNumberIsTheNextStartsNumber_data() {
        // The typed text becomes a double before it is sent, so the two columns differ where the
        // double is written otherwise: 1e23 goes out as 1e+23, and 9007199254740993, which lies
        // halfway between two doubles, is rounded to 9007199254740992.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("a badge") << "57"
                                 << "57";
        QTest::newRow("a fraction") << "57.5"
                                    << "57.5";
        QTest::newRow("not exactly binary") << "0.1"
                                            << "0.1";
        QTest::newRow("enormous") << "1e23"
                                  << "1e+23";
        QTest::newRow("beyond the exact whole numbers") << "9007199254740993"
                                                        << "9007199254740992";
        QTest::newRow("negative") << "-57"
                                  << "-57";
        QTest::newRow("infinity") << "Infinity"
                                  << "Infinity";
    }
    void anAcceptedNumberIsTheNextStartsNumber() {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        FeedbackFixture f;
        f.server().on(FeedbackFixture::kValidatePath,
                      {200, FeedbackFixture::rowCountAnswer("1"), Behaviour::Answer});
        f.server().on(FeedbackFixture::kSubmitPath, {200, "<ok/>", Behaviour::Answer});
        f.run(FeedbackFixture::openDetails() + FeedbackFixture::tapSurveyButton() +
              FeedbackFixture::typeAndSave(typed) + "settle\n");
        // Full decoding matters for 1e+23, whose plus sign would otherwise be compared in its
        // percent-encoded form.
        QCOMPARE(FeedbackFixture::fields(f.server().body(FeedbackFixture::kValidatePath))
                     .queryItemValue("attendeeNumber", QUrl::FullyDecoded),
                 sent);

        // The survey button opens the survey at once, and Submit sends the number as validated.
        const AppResult later = f.run(FeedbackFixture::openDetails() + "tap 100 255\nstate\n" +
                                      "drag 240 700 240 400 500\nadvance 1000\ntap 120 760\nsettle\n");
        // Only lines about the badge number count here; other messages of the second run do not
        // fail the test.
        QVERIFY2(later.errors.split('\n').filter("badge number").isEmpty(), qPrintable(later.errors));
        QCOMPARE(later.states().first().value("screenID").toString(), QString("survey"));
        // One validation from the first run and one submission from the second. A third request
        // would mean that the stored number had not been enough and was validated again.
        QCOMPARE(f.server().requests().size(), 2);
        QCOMPARE(FeedbackFixture::fields(f.server().body(FeedbackFixture::kSubmitPath))
                     .queryItemValue("userID", QUrl::FullyDecoded),
                 sent);
    }

    // A number that counts as no badge (NaN, 0) comes back as it went: the dialog opens again,
    // and nothing is reported.
    void anAcceptedNoNumberStaysNone_data() {
        QTest::addColumn<QString>("typed");
        // The empty text is a signal to the test to save without typing, which leaves the number
        // at NaN.
        QTest::newRow("the placeholder") << QString();
        QTest::newRow("zero") << "0";
    }
    void anAcceptedNoNumberStaysNone() {
        QFETCH(QString, typed);
        FeedbackFixture f;
        f.server().on(FeedbackFixture::kValidatePath,
                      {200, FeedbackFixture::rowCountAnswer("1"), Behaviour::Answer});
        // Tapping save directly keeps the placeholder; going through typeAndSave would enter text,
        // even for an empty string.
        const QString save = typed.isEmpty() ? "tap 120 760\n" : FeedbackFixture::typeAndSave(typed);
        f.run(FeedbackFixture::openDetails() + FeedbackFixture::tapSurveyButton() + save + "settle\n");
        const AppResult later =
            f.run(FeedbackFixture::openDetails() + FeedbackFixture::tapSurveyButton() + "state\n");
        QVERIFY2(later.errors.isEmpty(), qPrintable(later.errors));
        const QJsonObject state = later.states().first();
        // Still being on the session details, and not on the survey, shows that the stored value
        // was not taken for a badge.
        QCOMPARE(state.value("screenID").toString(), QString("sessionDetails"));
        // NaN shows as null in the state while zero stays a number, so the two kinds of "no badge"
        // remain distinct after a restart. A missing key would be undefined, not null, and so
        // would fail the placeholder row.
        QCOMPARE(state.value("attendeeID").isNull(), typed.isEmpty());
        if (!typed.isEmpty())
            QCOMPARE(state.value("attendeeID").toDouble(), 0.0);
    }

    // What earlier versions wrote reads as it did: a whole number, and null for NaN.
    void earlierStoresAreRead_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<double>("attendeeID"); // NaN: null in the state
        QTest::newRow("a badge") << QByteArray(R"({"type": "number", "value": 57})") << 57.0;
        QTest::newRow("written as a fraction") << QByteArray(R"({"type": "number", "value": 57.0})") << 57.0;
        QTest::newRow("NaN, as null") << QByteArray(R"({"type": "number", "value": null})") << kNaN;
    }
    void earlierStoresAreRead() {
        QFETCH(QByteArray, entry);
        QFETCH(double, attendeeID);
        QTemporaryDir storage;
        writeStore(storage.path(), entry);
        const AppResult r = runApp(AppOptions(storage.path()), "settle\nstate\nquit\n");
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.errors.isEmpty(), qPrintable(r.errors));
        const QJsonValue read = r.states().first().value("attendeeID");
        if (std::isnan(attendeeID))
            QVERIFY(read.isNull());
        else
            QCOMPARE(read.toDouble(), attendeeID);
    }

    // The rows are valid JSON that holds no usable number: "57" as text is not converted,
    // "Infinite" is not accepted as a number's name, and a bare 57 lacks the object with type and
    // value.
    void aBadStoredValueIsNoBadgeNumber_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::newRow("text") << QByteArray(R"({"type": "number", "value": "57"})");
        QTest::newRow("a name of no number") << QByteArray(R"({"type": "number", "value": "Infinite"})");
        QTest::newRow("no value") << QByteArray(R"({"type": "number"})");
        QTest::newRow("bare number") << QByteArray("57");
    }
    void aBadStoredValueIsNoBadgeNumber() {
        QFETCH(QByteArray, entry);
        QTemporaryDir storage;
        writeStore(storage.path(), entry);
        const AppResult r = runApp(AppOptions(storage.path()), "settle\nstate\nquit\n");
        QCOMPARE(r.exitCode, 0);
        // Checked before first() is called, which needs a list that is not empty.
        QCOMPARE(r.states().size(), 1);
        QVERIFY(r.states().first().value("attendeeID").isNull());
        const QStringList lines = r.errors.split('\n').filter("badge number");
        // Exactly one line: a silent fallback would fail, and so would a problem reported twice.
        QVERIFY2(lines.size() == 1, qPrintable(r.errors));
        // The store is left as it was: a later validation writes over it.
        QFile store(storage.filePath("attendeeID.store"));
        // The bytes are compared with what writeStore put there, so even a rewrite of the same
        // content in another layout would be noticed.
        QVERIFY(store.open(QIODevice::ReadOnly));
        QCOMPARE(store.readAll(), R"({"attendeeID": )" + entry + "}");
    }
};

// This main makes a QCoreApplication without a GUI, so the test process itself needs no display.
QTEST_GUILESS_MAIN(BadgeNumberTest)
#include "test_app_badge_number.moc"
