// The persistent key-value store against a real folder: what a later run reads back, what a
// damaged file turns into, and that writes leave nothing else behind.

#include "Files.h"
#include "system/PreferencesStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

using platform::PreferencesStore;

namespace {

// The store keeps its data in the given folder under this name with ".store" added; tests that
// write or look for the file themselves build the same path.
const QString kName = QStringLiteral("prefs");

} // namespace

// Most tests write through one PreferencesStore and read through a second one on the same folder.
// The second stands for a later run of the app: what it gives back must have come through the
// file, not from memory.
class PreferencesStoreTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each data row. Assigning the new folder destroys the previous
    // QTemporaryDir, which removes its files.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void absentFileAndAbsentKeyGiveNothing() {
        {
            PreferencesStore store(m_dir->path(), kName);
            // A file that does not exist yet is an ordinary first run, not a problem to report.
            QVERIFY(store.opened().ok());
            QCOMPARE(store.number("volume"), std::nullopt);
            QCOMPARE(store.dateTime("lastUpdate"), std::nullopt);
            QVERIFY(store.setNumber("volume", 3).ok());
        }
        // The first store is gone with its scope, so this one reads the file that setNumber wrote.
        PreferencesStore store(m_dir->path(), kName);
        QCOMPARE(store.number("other"), std::nullopt);
        // A key holds one kind of value; asking for the other kind gives nothing.
        QCOMPARE(store.dateTime("volume"), std::nullopt);
    }

    void numbersRoundTrip_data() {
        QTest::addColumn<double>("value");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative fraction") << -1.5;
        QTest::newRow("scroll offset") << -1234.0625;
        QTest::newRow("large") << 1.0e300;
        // The smallest double above zero, a subnormal: a writer with too few digits or a reader
        // that rounds would turn it into 0.
        QTest::newRow("small") << 4.9e-324;
        QTest::newRow("seconds since 1970 in ms") << 1334473500123.0;
        QTest::newRow("not exactly binary") << 0.1;
        QTest::newRow("a fraction") << 57.5;
        // Above 2^53, about 9.0e15, doubles no longer hold every whole number, so a detour through
        // an integer would not do.
        QTest::newRow("beyond the exact whole numbers") << 1.0e23;
        QTest::newRow("largest") << std::numeric_limits<double>::max();
        QTest::newRow("negative zero") << -0.0;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
    }

    // Bit for bit, the sign of zero included; JSON has no NaN or infinities of its own.
    void numbersRoundTrip() {
        QFETCH(double, value);
        QVERIFY(PreferencesStore(m_dir->path(), kName).setNumber("n", value).ok());
        const std::optional<double> read = PreferencesStore(m_dir->path(), kName).number("n");
        // QFAIL returns from the test, so the lines below may read the optional without checking
        // again.
        if (!read)
            QFAIL("the store gives the value back as another kind");
        // NaN differs from itself and is tested by kind. The others are compared as bits, because
        // QCOMPARE on doubles allows a small difference and 0.0 == -0.0 holds.
        if (std::isnan(value))
            QVERIFY(std::isnan(*read));
        else
            QCOMPARE(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(value));
    }

    void textsRoundTrip_data() {
        QTest::addColumn<QStringList>("value");
        // An empty list is a value of its own and must come back as an empty list, not as an
        // absent key.
        QTest::newRow("none") << QStringList();
        QTest::newRow("words") << QStringList{"sql", "Müller", "two words"};
        // The quote and the backslash have to be escaped in JSON and restored on reading.
        QTest::newRow("quotes and syntax") << QStringList{"\"", "NEAR(", "a\\b", "-x*"};
        QTest::newRow("outside Latin-1") << QStringList{"日本語", "🙂"};
    }
    void textsRoundTrip() {
        QFETCH(QStringList, value);
        QVERIFY(PreferencesStore(m_dir->path(), kName).setTexts("recent", value).ok());
        QCOMPARE(PreferencesStore(m_dir->path(), kName).texts("recent"), value);
    }

    // A hand-edited file with something else than texts under the key gives nothing.
    void textsOfAnotherKindGiveNothing_data() {
        QTest::addColumn<QByteArray>("entry");
        // One entry that is not a text spoils the whole list; the "a" before it is not given back
        // by itself.
        QTest::newRow("a number among them") << QByteArray(R"({"type": "texts", "value": ["a", 1]})");
        QTest::newRow("not a list") << QByteArray(R"({"type": "texts", "value": "a"})");
        QTest::newRow("a number") << QByteArray(R"({"type": "number", "value": 1})");
    }
    void textsOfAnotherKindGiveNothing() {
        QFETCH(QByteArray, entry);
        QFile file(m_dir->filePath(kName + ".store"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Gives for instance {"recent": {"type": "number", "value": 1}}. The file as a whole is
        // valid JSON, so the entry's kind alone decides the result.
        file.write("{\"recent\": " + entry + "}");
        // Closing writes out QFile's buffer; without it the store could find the file still empty.
        file.close();
        QCOMPARE(PreferencesStore(m_dir->path(), kName).texts("recent"), std::nullopt);
    }

    void removedKeysAreGoneForLaterRuns() {
        PreferencesStore writer(m_dir->path(), kName);
        QVERIFY(writer.setNumber("a", 1).ok());
        QVERIFY(writer.setDateTime("b", QDateTime(QDate(2012, 4, 16), QTime(12, 0))).ok());
        QVERIFY(writer.remove("b").ok());
        // Removing a key that does not exist counts as success.
        QVERIFY(writer.remove("never there").ok());
        QVERIFY(!writer.contains("b"));
        PreferencesStore reader(m_dir->path(), kName);
        QVERIFY(!reader.contains("b"));
        QCOMPARE(reader.number("a"), 1.0);
    }

    void dateTimesRoundTrip_data() {
        QTest::addColumn<QDateTime>("value");
        QTest::newRow("local, first day") << QDateTime(QDate(2012, 4, 15), QTime(9, 5, 0, 0));
        QTest::newRow("local, with milliseconds") << QDateTime(QDate(2012, 4, 18), QTime(17, 59, 59, 999));
        // Where the zone has summer time, this date has another UTC offset than the April ones, so
        // an offset taken from today would shift it.
        QTest::newRow("in winter time") << QDateTime(QDate(2012, 1, 2), QTime(3, 4, 5));
        QTest::newRow("utc") << QDateTime(QDate(2012, 4, 15), QTime(7, 5), Qt::UTC);
        QTest::newRow("with an offset")
            << QDateTime(QDate(2012, 4, 15), QTime(9, 5), Qt::OffsetFromUTC, 3600);
        // (Local times in the hour that autumn repeats: test_platform_preferences_repeated_hour.)
    }

    void dateTimesRoundTrip() {
        QFETCH(QDateTime, value);
        QVERIFY(PreferencesStore(m_dir->path(), kName).setDateTime("t", value).ok());
        const std::optional<QDateTime> read = PreferencesStore(m_dir->path(), kName).dateTime("t");
        if (!read)
            QFAIL("the store gives the value back as another kind");
        // The instant is compared first, so that a value given back in another time zone form
        // still passes.
        QCOMPARE(read->toMSecsSinceEpoch(), value.toMSecsSinceEpoch());
        // Shown to the user as the same wall-clock time.
        QCOMPARE(read->toLocalTime().time(), value.toLocalTime().time());
    }

    void everyWriteIsOnDiskAtOnce() {
        PreferencesStore writer(m_dir->path(), kName);
        const QDateTime when(QDate(2012, 4, 16), QTime(12, 0));
        QVERIFY(writer.setNumber("a", 1).ok());
        // Read between two writes of the same writer, so the first must already be in the file.
        QCOMPARE(PreferencesStore(m_dir->path(), kName).number("a"), 1.0);
        QVERIFY(writer.setDateTime("b", when).ok());
        // Replaces the earlier value under the same key and must keep "b", which was written in
        // between.
        QVERIFY(writer.setNumber("a", 2).ok());

        // Read by another object while the writer is still alive: no flush on destruction needed.
        PreferencesStore reader(m_dir->path(), kName);
        QCOMPARE(reader.number("a"), 2.0);
        QCOMPARE(reader.dateTime("b"), when);
        // No temporary or backup files are left beside the store.
        QCOMPARE(QDir(m_dir->path())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList({kName + ".store"}));
    }

    void unreadableFileIsSetAside_data() {
        QTest::addColumn<QByteArray>("bytes");
        // The length is given because the data starts with a zero byte, at which QByteArray would
        // otherwise stop. The 12 are the 11 bytes written out and the literal's closing zero.
        QTest::newRow("binary garbage") << QByteArray("\x00\xff\x13garbage\x7f", 12);
        QTest::newRow("cut short") << QByteArray("{\"a\": {\"type\": \"number\", \"val");
        QTest::newRow("not an object") << QByteArray("[1, 2, 3]");
        // A file that exists without any content is treated as damaged, unlike one that is absent.
        QTest::newRow("empty") << QByteArray();
    }

    void unreadableFileIsSetAside() {
        QFETCH(QByteArray, bytes);
        const QString path = m_dir->filePath(kName + ".store");
        const QString aside = path + ".unreadable";
        QVERIFY(writeFile(path, bytes));

        PreferencesStore store(m_dir->path(), kName);
        // The report must name the place where the old file went, so that it can be found again.
        QVERIFY(store.opened().problem().contains(aside));
        QVERIFY(store.opened().problem().contains("unreadable"));
        QCOMPARE(store.number("a"), std::nullopt);
        // The damaged file is moved, not copied, and its bytes stay as they were.
        QVERIFY(!QFile::exists(path));
        QVERIFY(QFile::exists(aside));
        QCOMPARE(readFile(aside), bytes);

        // The store stays usable after the damage: this write makes a new file and leaves the one
        // set aside untouched.
        QVERIFY(store.setNumber("a", 5).ok());
        QCOMPARE(readFile(aside), bytes);
        PreferencesStore later(m_dir->path(), kName);
        QVERIFY(later.opened().ok());
        QCOMPARE(later.number("a"), 5.0);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList({kName + ".store", kName + ".store.unreadable"}));
    }

    void failedWriteSaysWhyAndKeepsTheValue() {
        const QString missing = m_dir->filePath("no-such-folder");
        PreferencesStore store(missing, kName);
        // Opening in a missing folder is no error, as there is simply no file to read; the trouble
        // shows at the first write.
        QVERIFY(store.opened().ok());
        QVERIFY(!store.setNumber("a", 7).ok());
        // The same object still answers with the new value from memory although nothing was saved.
        // The failed write must not create the folder either.
        QCOMPARE(store.number("a"), 7.0);
        QVERIFY(!QDir(missing).exists());
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The store needs no display, so the tests run with a plain QCoreApplication.
QTEST_GUILESS_MAIN(PreferencesStoreTest)
#include "test_platform_preferences.moc"
