// The stored badge number: only a number that a validation could have stored is read back, as a
// table, and through the real app from a store file that holds something else.

#include "AppRun.h"
#include "BadgeNumber.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>
#include <optional>

// Lets the test table carry an optional double as a column type. The macro has to stand outside
// any namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Serves twice in the table: as the expected result when there is no number, and as a stored value
// that must be refused.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

// Checks the rule first on the reading function alone, then on the whole app with a damaged store
// file.
class BadgeNumberTest : public QObject {
    Q_OBJECT

private slots:
    void onlyAWholeBadgeNumberIsRead_data() {
        QTest::addColumn<bool>("present");
        QTest::addColumn<std::optional<double>>("stored");
        QTest::addColumn<double>("attendeeID"); // NaN: no number stored
        QTest::addColumn<bool>("reported");
        const std::optional<double> none;
        // This row and the next both carry an empty optional; only the present flag tells them
        // apart. A missing entry is normal and stays silent, an entry of another type is reported.
        QTest::newRow("absent") << false << none << kNaN << false;
        QTest::newRow("another type") << true << none << kNaN << true;
        QTest::newRow("one") << true << std::optional(1.0) << 1.0 << false;
        QTest::newRow("a badge") << true << std::optional(57.0) << 57.0 << false;
        // This is 2^53 - 1. From 2^53 on, neighbouring whole numbers share one double:
        // 9007199254740993 rounds to 9007199254740992, so the next row is refused.
        QTest::newRow("largest exact")
            << true << std::optional(9007199254740991.0) << 9007199254740991.0 << false;
        QTest::newRow("beyond exact") << true << std::optional(9007199254740992.0) << kNaN << true;
        QTest::newRow("enormous") << true << std::optional(1.0e300) << kNaN << true;
        QTest::newRow("zero") << true << std::optional(0.0) << kNaN << true;
        QTest::newRow("negative zero") << true << std::optional(-0.0) << kNaN << true;
        QTest::newRow("negative") << true << std::optional(-57.0) << kNaN << true;
        QTest::newRow("fraction") << true << std::optional(57.5) << kNaN << true;
        QTest::newRow("below one") << true << std::optional(0.25) << kNaN << true;
        QTest::newRow("NaN") << true << std::optional(kNaN) << kNaN << true;
        QTest::newRow("infinity") << true << std::optional(kInf) << kNaN << true;
        QTest::newRow("minus infinity") << true << std::optional(-kInf) << kNaN << true;
    }
    void onlyAWholeBadgeNumberIsRead() {
        QFETCH(bool, present);
        QFETCH(std::optional<double>, stored);
        QFETCH(double, attendeeID);
        QFETCH(bool, reported);
        // NaN is unequal to itself under ==, so the missing number is recognised with isnan. A
        // failure prints 17 digits, enough to tell any two doubles apart.
        const StoredBadgeNumber read = readBadgeNumber(present, stored);
        if (std::isnan(attendeeID))
            QVERIFY2(std::isnan(read.attendeeID), qPrintable(QString::number(read.attendeeID, 'g', 17)));
        else
            QCOMPARE(read.attendeeID, attendeeID);
        // Works in both directions: a refused value must be reported, and a good or absent one
        // must not be.
        QCOMPARE(!read.problem.isEmpty(), reported);
        QVERIFY(!read.problem.contains('\n'));
    }

    // Each entry is put into the store file as it stands. The last two rows are wrong in form, not
    // in size: a string where a number is declared, and a number without its type and value
    // wrapper.
    void aBadStoredValueIsNoBadgeNumber_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::newRow("negative") << QByteArray(R"({"type": "number", "value": -57})");
        QTest::newRow("fraction") << QByteArray(R"({"type": "number", "value": 57.5})");
        QTest::newRow("enormous") << QByteArray(R"({"type": "number", "value": 1e300})");
        QTest::newRow("text") << QByteArray(R"({"type": "number", "value": "57"})");
        QTest::newRow("bare number") << QByteArray("57");
    }
    void aBadStoredValueIsNoBadgeNumber() {
        QFETCH(QByteArray, entry);
        QTemporaryDir storage;
        QFile store(storage.filePath("attendeeID.store"));
        QVERIFY(store.open(QIODevice::WriteOnly));
        store.write(R"({"attendeeID": )" + entry + "}");
        store.close();
        const AppResult r = runApp(AppOptions(storage.path()), "settle\nstate\nquit\n");
        // A bad entry must not keep the app from starting and ending normally.
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.states().size(), 1);
        QVERIFY(r.states().first().value("attendeeID").isNull());
        // Exactly one line may mention the badge number, so the problem is neither swallowed nor
        // repeated.
        const QStringList lines = r.errors.split('\n').filter("badge number");
        QVERIFY2(lines.size() == 1, qPrintable(r.errors));
        // The store is left as it was: a later validation writes over it.
        QVERIFY(store.open(QIODevice::ReadOnly));
        // Compares bytes, so even writing the same entry back with other spacing would fail.
        QCOMPARE(store.readAll(), R"({"attendeeID": )" + entry + "}");
    }
};

QTEST_GUILESS_MAIN(BadgeNumberTest)
#include "test_app_badge_number.moc"
