// A date-time stored in local time must come back as the same instant even in the hour that
// the autumn change to winter time repeats (02:00 to 03:00 in Berlin on 28 October 2012):
// written as a bare local time, the two occurrences of 02:30 cannot be told apart.

#include "system/PreferencesStore.h"

#include <QTemporaryDir>
#include <QTest>

using platform::PreferencesStore;

class RepeatedHourTest : public QObject {
    Q_OBJECT

private slots:
    void localTimeInTheRepeatedHourRoundTrips_data() {
        QTest::addColumn<QDateTime>("value");
        QTest::newRow("first 02:30, summer time")
            << QDateTime(QDate(2012, 10, 28), QTime(0, 30), Qt::UTC).toLocalTime();
        QTest::newRow("second 02:30, winter time")
            << QDateTime(QDate(2012, 10, 28), QTime(1, 30), Qt::UTC).toLocalTime();
    }

    void localTimeInTheRepeatedHourRoundTrips() {
        QFETCH(QDateTime, value);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(PreferencesStore(dir.path(), "prefs").setDateTime("t", value).ok());
        const std::optional<QDateTime> read = PreferencesStore(dir.path(), "prefs").dateTime("t");
        if (!read)
            QFAIL("the store gives the time back as another kind");
        QCOMPARE(read->toMSecsSinceEpoch(), value.toMSecsSinceEpoch());
    }
};

QTEST_GUILESS_MAIN(RepeatedHourTest)
#include "test_platform_preferences_repeated_hour.moc"
