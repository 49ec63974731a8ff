// Damaged and missing files, in the package and in storage: for each, the app stops with one
// line and status 2, or reaches its main menu with what it could read, each problem on a line of
// its own; and what was intact is kept (the other database, the attendee's favourite).

#include "AppRun.h"
#include "FixturePackage.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The favourite that the installing run stars: the second row of Monday.
const QString kStar =
    QStringLiteral("settle\ntap 125 225\ntap 240 330\ntap 441 149\nsettle\nkey back\nkey back\n");
// The sessionID of the row that kStar taps. The test reads its favorite back straight after the
// installing run, so a changed fixture shows up there and not as a lost star later.
constexpr int kStarred = 1017;
// Start, and then the sponsors page (a picture drawn when shown) and back.
const QString kLook = QStringLiteral("settle\nstate\ntap 125 665\nadvance 1000\nkey back\nstate\n");

// Replaces the whole content, and creates the file if there is none, which the row for the
// write-ahead log can rely on. The file closes when f goes out of scope, so the bytes are written
// out before the app starts. A failed QVERIFY returns from this helper only; the failure is
// recorded and the caller goes on.
void overwrite(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Keeps the first size bytes and drops the rest; a size of 0 leaves an empty file. ReadWrite
// matters here, since opening a QFile with WriteOnly alone would empty it before the resize.
void truncate(const QString& file, qint64 size) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.resize(size));
}

} // namespace

// Each row goes through the same steps: install and star a favourite if the damage is to storage,
// damage one file, start the app on the same storage, then compare status, error lines, loaded
// data and the untouched database with the row.
class DamagedFilesTest : public QObject {
    Q_OBJECT

private slots:
    void eachDamageHasItsOutcome_data() {
        QTest::addColumn<QString>("where");  // "package" (a first run) or "storage" (a later run)
        QTest::addColumn<QString>("file");   // the file damaged, in the package or storage folder
        QTest::addColumn<QString>("damage"); // "missing", "garbage", "truncated" or "empty"
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("sessions"); // the sessions load
        QTest::addColumn<bool>("speakers"); // the speakers load
        QTest::addColumn<bool>("starred");  // the favourite stored before is kept
        // With status 2 the test returns before it looks at the last three columns, so their
        // values here are placeholders.
        QTest::newRow("package without sessions.db") << "package"
                                                     << "sessions.db"
                                                     << "missing" << 2 << false << false << false;
        QTest::newRow("package without speakers.db") << "package"
                                                     << "speakers.db"
                                                     << "missing" << 2 << false << false << false;
        QTest::newRow("package sessions.db cut short") << "package"
                                                       << "sessions.db"
                                                       << "truncated" << 0 << false << true << false;
        QTest::newRow("package speakers.db no database") << "package"
                                                         << "speakers.db"
                                                         << "garbage" << 0 << true << false << false;
        QTest::newRow("package prerendered picture cut short") << "package"
                                                               << "prerendered/menu/about_1.svg.pixels"
                                                               << "truncated" << 0 << true << true << false;
        QTest::newRow("package prerendered picture empty") << "package"
                                                           << "prerendered/header/logo.svg.pixels"
                                                           << "empty" << 0 << true << true << false;
        QTest::newRow("package sponsors picture no drawing") << "package"
                                                             << "pictures/sponsors/page.svg"
                                                             << "garbage" << 0 << true << true << false;
        QTest::newRow("storage speakers.db no database") << "storage"
                                                         << "speakers.db"
                                                         << "garbage" << 0 << true << false << true;
        // A false in the last column means that the star is not checked, not that it must be gone.
        QTest::newRow("storage sessions.db cut short") << "storage"
                                                       << "sessions.db"
                                                       << "truncated" << 0 << false << true << false;
        // A database missing from storage counts as no damage: both kinds of data load, and the
        // star survives because it lives in sessions.db.
        QTest::newRow("storage without speakers.db") << "storage"
                                                     << "speakers.db"
                                                     << "missing" << 0 << true << true << true;
        QTest::newRow("storage without sessions.db") << "storage"
                                                     << "sessions.db"
                                                     << "missing" << 0 << true << true << false;
        // SQLite ignores a write-ahead log without a valid header, so the star must be found in
        // sessions.db itself.
        QTest::newRow("storage log of no database") << "storage"
                                                    << "sessions.db-wal"
                                                    << "garbage" << 0 << true << true << true;
    }
    void eachDamageHasItsOutcome() {
        QFETCH(QString, where);
        QFETCH(QString, file);
        QFETCH(QString, damage);
        QFETCH(int, status);
        QFETCH(bool, sessions);
        QFETCH(bool, speakers);
        QFETCH(bool, starred);
        FixturePackage package;
        QTemporaryDir storage;
        // Storage has nothing to damage until a first run has filled it. The query proves that the
        // star reached the file, so a later miss can be blamed on the damage.
        if (where == "storage") {
            const AppResult installed = runApp(AppOptions(storage.path(), package.path()), kStar);
            QVERIFY2(installed.exitCode == 0, qPrintable(installed.errors));
            QCOMPARE(querySql(storage.filePath("sessions.db"),
                              QString("SELECT favorite FROM sessions WHERE sessionID = %1").arg(kStarred)),
                     QString("1"));
        }
        // A path with a folder is split at its first slash: "prerendered/menu/about_1.svg.pixels"
        // becomes "prerendered" and "menu/about_1.svg.pixels". A plain name is one of the
        // package's databases.
        const qsizetype slash = file.indexOf('/');
        const QString path = where == "storage" ? storage.filePath(file)
                             : slash > 0        ? package.ownFile(file.left(slash), file.mid(slash + 1))
                                                : package.database(file);
        if (damage == "missing")
            QVERIFY(QFile::remove(path));
        else if (damage == "garbage")
            overwrite(path, "This is no file of the app's.\n");
        else if (damage == "truncated")
            truncate(path, QFileInfo(path).size() / 3);
        else
            truncate(path, 0);
        // Damage to speakers.db leaves sessions.db to watch; damage to anything else, the log
        // included, leaves speakers.db.
        const QString intact = file == "speakers.db" ? "sessions.db" : "speakers.db";
        // Read after the damage but before the next start, so that only that start could change
        // the bytes. It stays empty for package rows, which have no earlier run, and that turns
        // off the comparison at the end.
        const QByteArray intactBefore = where == "storage" ? [&] {
            QFile f(storage.filePath(intact));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }()
                                                           : QByteArray();

        const AppResult r = runApp(AppOptions(storage.path(), package.path()), kLook);
        QCOMPARE(r.exitCode, status);
        const QStringList errors = r.errors.split('\n', Qt::SkipEmptyParts);
        for (const QString& line : errors)
            QVERIFY2(line.startsWith("quillon-guide: "), qPrintable(r.errors));
        // A stopped app prints no states, so the checks below would have nothing to read. Its
        // single line must name the damaged file.
        if (status != 0) {
            QCOMPARE(errors.size(), 1);
            QVERIFY2(errors.first().contains(QFileInfo(file).fileName()), qPrintable(r.errors));
            return;
        }
        // One state comes from the start and one from after the visit to the sponsors page; both
        // on the main menu show that the app also outlived drawing that page.
        QCOMPARE(r.states().size(), 2);
        QCOMPARE(r.states().first().value("screenID").toString(), QString("main"));
        QCOMPARE(r.states().last().value("screenID").toString(), QString("main"));
        const QJsonObject counts = r.states().first().value("counts").toObject();
        // Checked both ways: a row with false needs a count of zero, so data that loads in spite
        // of the damage fails too.
        QCOMPARE(counts.value("mondayData").toInt() > 0, sessions);
        QCOMPARE(counts.value("speakers").toInt() > 0, speakers);
        if (starred)
            QCOMPARE(querySql(storage.filePath("sessions.db"),
                              QString("SELECT favorite FROM sessions WHERE sessionID = %1").arg(kStarred)),
                     QString("1"));
        // Runs only if a snapshot was taken and the damaged file is present in storage after the
        // run.
        if (!intactBefore.isEmpty() && QFile::exists(storage.filePath(file))) {
            QFile f(storage.filePath(intact));
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Comparing a bool keeps a mismatch from printing database bytes into the test log.
            QCOMPARE(f.readAll() == intactBefore, true);
        }
    }
};

QTEST_GUILESS_MAIN(DamagedFilesTest)
#include "test_app_damaged_files.moc"
