// The check of a stored database and what can still be read of a damaged one, on real SQLite
// files damaged as storage damages them: cut short, overwritten, zeroed, emptied, replaced.

#include "Files.h"
#include "FixturePackage.h"
#include "sql/DatabaseCheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using platform::databaseDamage;
using platform::readableRows;

namespace {

constexpr int kRows = 2000;

// A session table of many pages, its rows in rowid order, every tenth one a favourite.
void writeSessions(const QString& file) {
    QString sql = "CREATE TABLE sessions (sessionID INTEGER, favorite INTEGER, title TEXT, details TEXT);"
                  "BEGIN;";
    for (int i = 1; i <= kRows; ++i)
        sql += QString("INSERT INTO sessions VALUES (%1, %2, 'Session %1', '%3');")
                   .arg(1000 + i)
                   .arg(i % 10 == 0 ? 1 : 0)
                   .arg(QString(300, 'd'));
    QCOMPARE(execSql(file, sql + "COMMIT;"), QString());
}

void overwrite(const QString& file, qint64 at, const QByteArray& bytes) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(at));
    QCOMPARE(f.write(bytes), bytes.size());
}

void damage(const QString& file, const QString& how) {
    const qint64 size = QFileInfo(file).size();
    if (how == "cut short") {
        QVERIFY(QFile::resize(file, size / 3));
    } else if (how == "zeroed") {
        overwrite(file, 0, QByteArray(size, '\0'));
    } else if (how == "garbage") {
        QVERIFY(writeFile(file, "This is no file of the app's.\n"));
    } else if (how == "emptied") {
        QVERIFY(QFile::resize(file, 0));
    } else if (how == "pages zeroed in the middle") {
        overwrite(file, (size / 2) & ~qint64(4095), QByteArray(qsizetype{3} * 4096, '\0'));
    } else if (how == "another table") {
        QVERIFY(QFile::remove(file));
        QCOMPARE(execSql(file, "CREATE TABLE other (a)"), QString());
    } else if (how == "a log of no database") {
        QVERIFY(writeFile(file + "-wal", "This is no log.\n"));
    } else if (how == "missing") {
        QVERIFY(QFile::remove(file));
    }
}

} // namespace

class DatabaseCheckTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_file = m_dir->filePath("sessions.db");
        writeSessions(m_file);
    }

    void eachDamageIsTold_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("sound") << "sound" << false;
        QTest::newRow("a log of no database") << "a log of no database" << false;
        // Nothing to tell from: the open says what is wrong.
        QTest::newRow("missing") << "missing" << false;
        QTest::newRow("cut short") << "cut short" << true;
        QTest::newRow("zeroed") << "zeroed" << true;
        QTest::newRow("garbage") << "garbage" << true;
        QTest::newRow("emptied") << "emptied" << true;
        QTest::newRow("pages zeroed in the middle") << "pages zeroed in the middle" << true;
        QTest::newRow("another table") << "another table" << true;
    }
    void eachDamageIsTold() {
        QFETCH(QString, how);
        QFETCH(bool, damaged);
        damage(m_file, how);
        const QByteArray before = readFile(m_file);
        const QString told = databaseDamage(m_file, "sessions");
        QVERIFY2(told.isEmpty() != damaged, qPrintable(told));
        QVERIFY(!told.contains('\n'));
        // Read only.
        QCOMPARE(readFile(m_file), before);
    }

    // Commits that are still in the log (a run that was killed) are part of the database.
    void commitsInTheLogAreChecked() {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(m_file.toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; UPDATE sessions SET favorite = 1 WHERE sessionID = 1001;",
                     nullptr, nullptr, nullptr);
        // A copy of the file and its log while they are in use, as a kill leaves them.
        const QString copy = m_dir->filePath("copy.db");
        QVERIFY(QFile::copy(m_file, copy));
        QVERIFY(QFile::copy(m_file + "-wal", copy + "-wal"));
        sqlite3_close(db);
        QCOMPARE(databaseDamage(copy, "sessions"), QString());
        const platform::ReadableRows read = readableRows(copy, "sessions", {"sessionID", "favorite"});
        QVERIFY(read.whole);
        QCOMPARE(read.rows.front().value("favorite").integer, 1);
    }

    // Every row that SQLite can reach is read, past the pages it cannot, in rowid order.
    void whatCanBeReadIsRead_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("first");    // the first row is read
        QTest::addColumn<bool>("last");     // the last row is read
        QTest::addColumn<int>("leastRead"); // at least so many rows
        QTest::newRow("sound") << "sound" << true << true << true << kRows;
        QTest::newRow("pages zeroed in the middle")
            << "pages zeroed in the middle" << false << true << true << kRows - 100;
        QTest::newRow("cut short") << "cut short" << false << true << false << kRows / 4;
        QTest::newRow("garbage") << "garbage" << false << false << false << 0;
        QTest::newRow("zeroed") << "zeroed" << false << false << false << 0;
    }
    void whatCanBeReadIsRead() {
        QFETCH(QString, how);
        QFETCH(bool, whole);
        QFETCH(bool, first);
        QFETCH(bool, last);
        QFETCH(int, leastRead);
        damage(m_file, how);
        const platform::ReadableRows read =
            readableRows(m_file, "sessions", {"sessionID", "favorite", "title"});
        QCOMPARE(read.whole, whole);
        QVERIFY2(std::ssize(read.rows) >= leastRead, qPrintable(QString::number(read.rows.size())));
        QVERIFY(std::ssize(read.rows) <= kRows);
        for (std::size_t i = 1; i < read.rows.size(); ++i)
            QVERIFY(read.rows[i].value("rowid").integer > read.rows[i - 1].value("rowid").integer);
        for (const platform::SqlRow& row : read.rows)
            QCOMPARE(row.value("sessionID").integer, 1000 + row.value("rowid").integer);
        QCOMPARE(!read.rows.empty() && read.rows.front().value("rowid").integer == 1, first);
        QCOMPARE(!read.rows.empty() && read.rows.back().value("rowid").integer == kRows, last);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
};

QTEST_GUILESS_MAIN(DatabaseCheckTest)
#include "test_platform_database_check.moc"
