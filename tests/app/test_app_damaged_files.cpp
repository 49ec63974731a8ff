// Damaged and missing files, in the package and in storage: for each, the app stops with one
// line and status 2, or reaches its main menu with what it could read, each problem on a line of
// its own; and what was intact is kept (the other database, the attendee's favourite). A damaged
// database of storage is restored from the package, keeping the favourites that can be read.

#include "AppRun.h"
#include "DataServer.h"
#include "FixturePackage.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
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

// The two favourites that the restore tests star: the second and the third row of Monday.
const QString kStarTwo = QStringLiteral("settle\ntap 125 225\ntap 240 330\ntap 441 149\nsettle\nkey back\n"
                                        "tap 240 430\ntap 441 149\nsettle\nkey back\nkey back\n");
const QList<int> kTwoStarred{1017, 1020};
const QString kTitle1017 = QStringLiteral("Keynote: Building for the Next Six Million");
const QString kTitle1020 = QStringLiteral("Prototyping with Paper, Pixels and Patience");

QByteArray contents(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Damage that SQLite's check finds and that leaves every row of the table readable: the first
// page of an index, zeroed.
void zeroAnIndexPage(const QString& file) {
    const qint64 page =
        querySql(file, "SELECT rootpage FROM sqlite_master WHERE type = 'index'").toLongLong();
    const qint64 pageSize = querySql(file, "PRAGMA page_size").toLongLong();
    QVERIFY(page > 1 && pageSize > 0);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek((page - 1) * pageSize));
    f.write(QByteArray(pageSize, '\0'));
}

QString starred(const QString& file) {
    return querySql(file, "SELECT coalesce(group_concat(sessionID), '') FROM (SELECT sessionID FROM sessions "
                          "WHERE favorite = 1 "
                          "ORDER BY sessionID)");
}

const QString kShowNotice = QStringLiteral("settle\nstate\ndump\naccessible\n");

} // namespace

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
        // A damaged database of storage is restored from the package (the restore's own tests
        // are below); what could not be read of the favourites is gone.
        QTest::newRow("storage speakers.db no database") << "storage"
                                                         << "speakers.db"
                                                         << "garbage" << 0 << true << true << true;
        QTest::newRow("storage sessions.db cut short") << "storage"
                                                       << "sessions.db"
                                                       << "truncated" << 0 << true << true << false;
        QTest::newRow("storage without speakers.db") << "storage"
                                                     << "speakers.db"
                                                     << "missing" << 0 << true << true << true;
        QTest::newRow("storage without sessions.db") << "storage"
                                                     << "sessions.db"
                                                     << "missing" << 0 << true << true << false;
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
        if (where == "storage") {
            const AppResult installed = runApp(AppOptions(storage.path(), package.path()), kStar);
            QVERIFY2(installed.exitCode == 0, qPrintable(installed.errors));
            QCOMPARE(querySql(storage.filePath("sessions.db"),
                              QString("SELECT favorite FROM sessions WHERE sessionID = %1").arg(kStarred)),
                     QString("1"));
        }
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
        const QString intact = file == "speakers.db" ? "sessions.db" : "speakers.db";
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
        if (status != 0) {
            QCOMPARE(errors.size(), 1);
            QVERIFY2(errors.first().contains(QFileInfo(file).fileName()), qPrintable(r.errors));
            return;
        }
        QCOMPARE(r.states().size(), 2);
        QCOMPARE(r.states().first().value("screenID").toString(), QString("main"));
        QCOMPARE(r.states().last().value("screenID").toString(), QString("main"));
        const QJsonObject counts = r.states().first().value("counts").toObject();
        QCOMPARE(counts.value("mondayData").toInt() > 0, sessions);
        QCOMPARE(counts.value("speakers").toInt() > 0, speakers);
        if (starred)
            QCOMPARE(querySql(storage.filePath("sessions.db"),
                              QString("SELECT favorite FROM sessions WHERE sessionID = %1").arg(kStarred)),
                     QString("1"));
        if (!intactBefore.isEmpty() && QFile::exists(storage.filePath(file))) {
            QFile f(storage.filePath(intact));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll() == intactBefore, true);
        }
    }

    // A stored database that fails its check is kept beside it under a name of its own, the
    // package's copy takes its place, the favourites that can be read from it are starred
    // again, and the main menu says so once.
    void aDamagedProgrammeIsRestored_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("readable"); // the favourites can be read from the damaged file
        QTest::newRow("sessions.db, an index page zeroed") << "sessions.db"
                                                           << "index" << true;
        QTest::newRow("sessions.db, random bytes") << "sessions.db"
                                                   << "random" << false;
        QTest::newRow("sessions.db, zeroed") << "sessions.db"
                                             << "zeroed" << false;
        QTest::newRow("sessions.db, emptied") << "sessions.db"
                                              << "emptied" << false;
        QTest::newRow("speakers.db, random bytes") << "speakers.db"
                                                   << "random" << true;
        QTest::newRow("speakers.db, cut short") << "speakers.db"
                                                << "truncated" << true;
    }
    void aDamagedProgrammeIsRestored() {
        QFETCH(QString, file);
        QFETCH(QString, damage);
        QFETCH(bool, readable);
        FixturePackage package;
        QTemporaryDir storage;
        const AppOptions options(storage.path(), package.path());
        QCOMPARE(runApp(options, kStarTwo).exitCode, 0);
        const QString path = storage.filePath(file);
        QCOMPARE(starred(storage.filePath("sessions.db")), QString("1017,1020"));
        if (damage == "index") {
            zeroAnIndexPage(path);
        } else if (damage == "random") {
            QByteArray noise(QFileInfo(path).size(), '\0');
            for (qsizetype i = 0; i < noise.size(); ++i)
                noise[i] = static_cast<char>((i * 2654435761U) >> 13);
            overwrite(path, noise);
        } else if (damage == "zeroed") {
            overwrite(path, QByteArray(QFileInfo(path).size(), '\0'));
        } else if (damage == "truncated") {
            truncate(path, QFileInfo(path).size() / 3);
        } else {
            truncate(path, 0);
        }
        const QByteArray damaged = contents(path);

        // A tap on the notice reaches nothing beneath it; its OK closes it.
        const AppResult r = runApp(options, kShowNotice + "tap 125 250\nstate\ntap 240 560\ndump\nquit\n");
        QCOMPARE(r.exitCode, 0);
        const QStringList errors = r.errors.split('\n', Qt::SkipEmptyParts);
        QVERIFY2(errors.size() == 1 && errors.first().contains(file + " is damaged"), qPrintable(r.errors));
        QVERIFY2(errors.first().contains(file + ".damaged"), qPrintable(r.errors));
        // The whole programme, from the package's copy; the damaged file kept as it was.
        const QJsonObject counts = r.states().first().value("counts").toObject();
        QCOMPARE(counts.value("speakers").toInt(), 52);
        QCOMPARE(counts.value("mondayData").toInt(), 22);
        QCOMPARE(contents(path + ".damaged"), damaged);
        QCOMPARE(starred(storage.filePath("sessions.db")), readable ? QString("1017,1020") : QString());

        const QJsonObject notice = element(r.dumps().first(), "restoredNotice");
        QVERIFY(notice.value("visible").toBool());
        const QString text = element(r.dumps().first(), "restoredNotice_txt").value("text").toString();
        QVERIFY2(text.startsWith("The programme on this phone was damaged and has been installed again."),
                 qPrintable(text));
        if (file == "speakers.db")
            QVERIFY2(text.endsWith("Your favourites are as they were."), qPrintable(text));
        else if (readable)
            QVERIFY2(text.endsWith(QString("Favourites kept: “%1” and “%2”.").arg(kTitle1017, kTitle1020)),
                     qPrintable(text));
        else
            QVERIFY2(text.endsWith("Your favourites could not be read; please star them again."),
                     qPrintable(text));
        const QJsonArray tree = r.linesWith("accessible").first().value("accessible").toArray();
        QCOMPARE(accessibleObject(tree, "Programme restored").value("role").toString(), QString("Dialog"));
        QCOMPARE(accessibleObject(tree, text).value("role").toString(), QString("AlertMessage"));
        QCOMPARE(accessibleObject(tree, "OK").value("role").toString(), QString("Button"));
        QCOMPARE(r.states().last().value("screenID").toString(), QString("main"));
        QVERIFY(!element(r.dumps().last(), "restoredNotice").value("visible").toBool());

        // Told once: the next start is an ordinary one.
        const AppResult later = runApp(options, kShowNotice + "quit\n");
        QVERIFY2(later.errors.isEmpty(), qPrintable(later.errors));
        QVERIFY(!element(later.dumps().first(), "restoredNotice").value("visible").toBool());
        QCOMPARE(starred(storage.filePath("sessions.db")), readable ? QString("1017,1020") : QString());
        QVERIFY(!QFile::exists(storage.filePath("programme-restore.json")));
    }

    // A second damaged file is kept beside the first one, under a name of its own.
    void aSecondDamageKeepsTheFirstDamagedFile() {
        FixturePackage package;
        QTemporaryDir storage;
        const AppOptions options(storage.path(), package.path());
        QCOMPARE(runApp(options, "settle\nquit\n").exitCode, 0);
        for (const QByteArray& damage : {QByteArray("first damage"), QByteArray("second damage")}) {
            overwrite(storage.filePath("sessions.db"), damage);
            QCOMPARE(runApp(options, "settle\nquit\n").exitCode, 0);
        }
        QCOMPARE(contents(storage.filePath("sessions.db.damaged")), QByteArray("first damage"));
        QCOMPARE(contents(storage.filePath("sessions.db.damaged-2")), QByteArray("second damage"));
    }

    // Favourites of sessions that an update brought are starred again once the update is
    // applied again, as on a first run: a stored time stamp of that update is forgotten.
    void theUpdatesAreAppliedAgainBeforeTheFavourites() {
        FixturePackage package;
        QTemporaryDir storage;
        DataServer data;
        const QByteArray timeCheck = "<t><timestamp>2012-04-14 18:00:00</timestamp></t>";
        data.serve("timecheck.xml", timeCheck);
        data.serve("updates.xml",
                   "<updates><session><action>add</action><sessionID>5000</sessionID><day>Monday"
                   "</day><timestamp>2012-04-16 23:00:00</timestamp><title>Added Late</title>"
                   "</session></updates>");
        QFile settings(storage.filePath("settings.ini"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(QString("[update]\nbaseUrl=http://127.0.0.1:%1/clients/mobile/quillon/2012/\n")
                           .arg(data.port())
                           .toUtf8());
        settings.close();
        AppOptions online(storage.path(), package.path());
        online.network = "WIFI:up";
        online.extra = {"--settings", settings.fileName()};
        QCOMPARE(runApp(online, "settle\nquit\n").exitCode, 0);
        QCOMPARE(execSql(storage.filePath("sessions.db"),
                         "UPDATE sessions SET favorite = 1 WHERE sessionID IN (5000, 1017)"),
                 QString());
        // As a version that keeps the time stamp of the applied update would have stored it.
        QFile store(storage.filePath("attendeeID.store"));
        QVERIFY(store.open(QIODevice::WriteOnly));
        store.write(R"({"updateTimeStamp": {"type": "dateTime", "value": "2012-04-14T18:00:00.000+02:00"}})");
        store.close();
        zeroAnIndexPage(storage.filePath("sessions.db"));

        // Without a network the added session is not in the restored programme.
        const QString aside = storage.filePath("offline");
        QVERIFY(QDir().mkpath(aside));
        for (const QString& name : QDir(storage.path()).entryList(QDir::Files))
            QVERIFY(QFile::copy(storage.filePath(name), aside + '/' + name));
        const AppResult offline = runApp(AppOptions(aside, package.path()), kShowNotice + "quit\n");
        const QString offlineText =
            element(offline.dumps().first(), "restoredNotice_txt").value("text").toString();
        QVERIFY2(
            offlineText.endsWith(
                QString("Favourites kept: “%1”. Not in the programme now: “Added Late”.").arg(kTitle1017)),
            qPrintable(offlineText));

        const AppResult r = runApp(online, kShowNotice + "quit\n");
        QVERIFY2(data.requests().endsWith("/clients/mobile/quillon/2012/updates.xml"),
                 qPrintable(data.requests().join(' ')));
        QCOMPARE(starred(storage.filePath("sessions.db")), QString("1017,5000"));
        QCOMPARE(r.states().first().value("counts").toObject().value("mondayData").toInt(), 23);
        const QString text = element(r.dumps().first(), "restoredNotice_txt").value("text").toString();
        QVERIFY2(text.endsWith(QString("Favourites kept: “%1” and “Added Late”.").arg(kTitle1017)),
                 qPrintable(text));
        QVERIFY(!contents(storage.filePath("attendeeID.store")).contains("updateTimeStamp"));
    }

    // A restore that a stop cut short goes on at the next start from its record: whether the
    // damaged file was still there, already moved, or the copy already installed.
    void aRestoreCutShortGoesOn_data() {
        QTest::addColumn<QString>("stoppedAt");
        QTest::newRow("before the damaged file was moved") << "damaged";
        QTest::newRow("before the package's copy was installed") << "moved";
        QTest::newRow("before the favourites were starred again") << "installed";
    }
    void aRestoreCutShortGoesOn() {
        QFETCH(QString, stoppedAt);
        FixturePackage package;
        QTemporaryDir storage;
        const AppOptions options(storage.path(), package.path());
        QCOMPARE(runApp(options, kStarTwo).exitCode, 0);
        const QString sessions = storage.filePath("sessions.db");
        // Only 1017 can still be read: 1020 was read into the record before the stop.
        QCOMPARE(execSql(sessions, "UPDATE sessions SET favorite = 0 WHERE sessionID = 1020"), QString());
        zeroAnIndexPage(sessions);
        QFile record(storage.filePath("programme-restore.json"));
        QVERIFY(record.open(QIODevice::WriteOnly));
        record.write(
            QString(R"({"files": ["sessions.db"], "favourites": [{"sessionID": 1020, "title": "%1"}],)"
                    R"( "whole": true})")
                .arg(kTitle1020)
                .toUtf8());
        record.close();
        if (stoppedAt != "damaged")
            QVERIFY(QFile::rename(sessions, sessions + ".damaged"));
        if (stoppedAt == "installed")
            QVERIFY(QFile::copy(package.database("sessions.db"), sessions));

        const AppResult r = runApp(options, kShowNotice + "quit\n");
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(starred(sessions), stoppedAt == "damaged" ? QString("1017,1020") : QString("1020"));
        const QString text = element(r.dumps().first(), "restoredNotice_txt").value("text").toString();
        QVERIFY2(text.contains(kTitle1020), qPrintable(text));
        QVERIFY(!QFile::exists(storage.filePath("programme-restore.json")));
    }
};

QTEST_GUILESS_MAIN(DamagedFilesTest)
#include "test_app_damaged_files.moc"
