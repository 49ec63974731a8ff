// Start-up through the real app: installing the databases, loading the programme, and every
// way start-up can fail on the way to the main menu or before it.

#include "AppRun.h"
#include "FixturePackage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only the id, the day and the timestamp vary. The time text stays at 9:00 AM whatever the stamp
// says, so a test built on these rows must not compare the two.
QJsonObject session(int id, const QString& day, const QString& stamp) {
    return {{"sessionID", id},           {"day", day},         {"time", "9:00 AM to 10:00 AM"},
            {"timestamp", stamp},        {"title", "Session"}, {"speakerID", "1"},
            {"trackName", "Mobile"},     {"room", "Lab B"},    {"hasChild", "TRUE"},
            {"details", "<p>About.</p>"}};
}

// Reduces a file to one SHA-256 value, so that a test can tell whether a run changed its bytes,
// whatever happened to its modification time.
QByteArray digest(const QString& file) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Reads the last state the app printed. Without a state it gives an empty object, whose counts
// read as 0, instead of calling last() on an empty list. A test that expects 0 therefore needs
// another check that a state was printed, such as the one on screenID.
QJsonObject counts(const AppResult& r) {
    return r.states().isEmpty() ? QJsonObject() : r.states().last().value("counts").toObject();
}

} // namespace

// The tests share no state: they make their own temporary storage folder and start the real app on
// it with a script of commands. Qt Test pairs a function ending in _data with the test of the same
// name and runs that test once per row.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void firstRunInstallsLaterRunKeepsStorage() {
        QTemporaryDir storage;
        FixturePackage package;
        // The settle must come before the state: start-up is still going on when the script
        // begins, and a state taken at once would describe the time before the main menu.
        const AppResult first = runApp(AppOptions(storage.path(), package.path()), "settle\nstate\nquit\n");
        QCOMPARE(first.exitCode, 0);
        QCOMPARE(first.states().size(), 1);
        const QJsonObject state = first.states().first();
        QCOMPARE(state.value("screenID").toString(), QString("main"));
        QVERIFY(state.value("attendeeID").isNull());
        // These are the row counts of the fixture's default programme. The rows for damaged
        // databases further down expect the same 52 speakers and 21 Sunday sessions, so a change
        // to that programme has to be carried over there.
        QCOMPARE(counts(first).value("speakers").toInt(), 52);
        QCOMPARE(counts(first).value("sundayData").toInt(), 21);
        QCOMPARE(counts(first).value("wednesdayData").toInt(), 19);
        // Both sides are counted by query, so the copy in storage is compared with the package
        // itself and no row count is written down here.
        for (const char* table : {"sessions", "speakers"}) {
            const QString file = QString(table) + ".db";
            const QString count = QString("SELECT count(*) FROM ") + table;
            QCOMPARE(querySql(storage.filePath(file), count), querySql(package.database(file), count));
        }

        // A favourite set in storage and a newer programme in the package: storage wins.
        QCOMPARE(execSql(storage.filePath("sessions.db"),
                         "UPDATE sessions SET favorite = 1 WHERE sessionID = 1001"),
                 QString());
        // With Sunday gone from the package the two sources can be told apart: a second install
        // would give 0 Sunday sessions, while the kept storage still gives 21.
        QCOMPARE(execSql(package.database("sessions.db"), "DELETE FROM sessions WHERE day = 'Sunday'"),
                 QString());
        const AppResult later = runApp(AppOptions(storage.path(), package.path()), "settle\nstate\nquit\n");
        QCOMPARE(later.exitCode, 0);
        QCOMPARE(counts(later).value("sundayData").toInt(), 21);
        QCOMPARE(
            querySql(storage.filePath("sessions.db"), "SELECT favorite FROM sessions WHERE sessionID = 1001"),
            QString("1"));
        // Partly written copies must not stay behind after an install. QDir::Hidden is needed
        // because entryList otherwise passes over names that begin with a dot.
        QVERIFY(QDir(storage.path()).entryList({"*.part"}, QDir::Files | QDir::Hidden).isEmpty());
    }

    void daysAreFilledByExactDayName() {
        QTemporaryDir storage;
        // Three spellings of Sunday differ in case or by one trailing space. If the app folded
        // case or trimmed the name, the Sunday count below would be 2 or 3 instead of 1.
        FixturePackage package(oneSpeaker(), {session(1, "Sunday", "2012-04-15 10:00:00"),
                                              session(2, "sunday", "2012-04-15 11:00:00"),
                                              session(3, "Sunday ", "2012-04-15 12:00:00"),
                                              session(4, "Monday", "2012-04-16 09:00:00"),
                                              session(5, "Wednesday", "2012-04-18 09:00:00")});
        // A row as an older data source may have left it: no speaker text, no description.
        QCOMPARE(execSql(package.database("sessions.db"),
                         "INSERT INTO sessions (sessionID, day, timestamp, title, speaker, details) "
                         "VALUES (6, 'Monday', '2012-04-16 10:00:00', 'Bare', NULL, NULL)"),
                 QString());
        const AppResult r = runApp(AppOptions(storage.path(), package.path()), "settle\nstate\nquit\n");
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.states().first().value("screenID").toString(), QString("main"));
        const QJsonObject c = counts(r);
        QCOMPARE(c.value("speakers").toInt(), 1);
        // Session 1 alone matches. Sessions 2 and 3 land in no day at all: the four days add up to
        // 1 + 2 + 0 + 1 = 4 out of the six rows in the table.
        QCOMPARE(c.value("sundayData").toInt(), 1);
        // Session 4 and the bare row 6. The NULL speaker and NULL details must not drop a row from
        // its day or stop the loading.
        QCOMPARE(c.value("mondayData").toInt(), 2);
        QCOMPARE(c.value("tuesdayData").toInt(), 0);
        QCOMPARE(c.value("wednesdayData").toInt(), 1);
    }

    // A damaged database in storage is restored from the package; where even that cannot be
    // done, the main menu comes with what could be loaded.
    void brokenDatabasesStillReachTheMainMenu_data() {
        // The last two columns are the counts expected after start-up. They show which database
        // was lost: a restored one has its full count, one that could not be restored has 0, and
        // the other file must be unaffected in both cases.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("restorable");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<int>("speakers");
        QTest::addColumn<int>("sundaySessions");
        QTest::newRow("session file is no database")
            << "sessions.db" << QByteArray("this is not a database, just text\n") << true
            << "sessions.db is damaged" << 52 << 21;
        // At 4096 bytes the file is longer than the 100-byte header of an SQLite database, so it
        // is refused for its content and not for being too short.
        QTest::newRow("speaker file is no database")
            << "speakers.db" << QByteArray(4096, 'x') << true << "speakers.db is damaged" << 52 << 21;
        // SQLite takes an empty file for a valid database without tables. Opening it succeeds, and
        // the damage shows only when the table is looked for, hence a different message from the
        // rows above.
        QTest::newRow("session file without the table")
            << "sessions.db" << QByteArray() << true << "it holds no table sessions" << 52 << 21;
        QTest::newRow("session file is no database, and the restore cannot be recorded")
            << "sessions.db" << QByteArray("this is not a database, just text\n") << false
            << "session database" << 52 << 0;
        // The mirror of the row before: here the speakers are lost and the 21 Sunday sessions must
        // still load, so one failure does not take the other database with it.
        QTest::newRow("speaker file is no database, and the restore cannot be recorded")
            << "speakers.db" << QByteArray(4096, 'x') << false << "speaker database" << 0 << 21;
    }
    void brokenDatabasesStillReachTheMainMenu() {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(bool, restorable);
        QFETCH(QString, logged);
        QFETCH(int, speakers);
        QFETCH(int, sundaySessions);
        QTemporaryDir storage;
        QFile broken(storage.filePath(file));
        // The broken file is put in place before the app has ever run on this folder. The app
        // therefore finds a database file already there, and has to notice that its content is
        // unusable.
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(content);
        broken.close();
        // A folder where the record of the restore would be written.
        if (!restorable)
            QVERIFY(QDir(storage.path()).mkdir("programme-restore.json"));
        const AppResult r = runApp(AppOptions(storage.path()), "settle\nstate\nquit\n");
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.states().first().value("screenID").toString(), QString("main"));
        QCOMPARE(counts(r).value("speakers").toInt(), speakers);
        QCOMPARE(counts(r).value("sundayData").toInt(), sundaySessions);
        QVERIFY2(r.errors.contains(logged), qPrintable(r.errors));
    }

    // The first state is taken before settle and must not know the number yet; the second, after
    // start-up has come to rest, must have read 57 from the store.
    void storedAttendeeIdIsReadAtTheMainMenu() {
        QTemporaryDir storage;
        QFile store(storage.filePath("attendeeID.store"));
        QVERIFY(store.open(QIODevice::WriteOnly));
        store.write(R"({"attendeeID": {"type": "number", "value": 57}})");
        store.close();
        const AppResult r = runApp(AppOptions(storage.path()), "state\nsettle\nstate\nquit\n");
        // Checked before at(1) is used, since at() on a list that is too short stops the whole
        // test program instead of failing one test.
        QCOMPARE(r.states().size(), 2);
        QVERIFY(r.states().at(0).value("attendeeID").isNull());
        QCOMPARE(r.states().at(1).value("attendeeID").toDouble(), 57.0);
    }

    void unreadableStoreIsSetAsideNotLost() {
        QTemporaryDir storage;
        QFile store(storage.filePath("attendeeID.store"));
        QVERIFY(store.open(QIODevice::WriteOnly));
        // JSON that breaks off in the middle of a string, as a write cut short would leave it.
        store.write("{\"attendeeID\": {\"type\": \"num");
        store.close();
        const AppResult r = runApp(AppOptions(storage.path()), "settle\nstate\nquit\n");
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.states().first().value("attendeeID").isNull());
        // The damaged content is kept under a new name, so that it can still be looked at, while
        // the app goes on without an attendee number.
        QVERIFY(QFileInfo::exists(storage.filePath("attendeeID.store.unreadable")));
        QVERIFY(r.errors.contains("unreadable"));
    }

    void headerClockRunsOnTheVirtualClock() {
        QTemporaryDir storage;
        AppOptions options(storage.path());
        options.now = "2012-04-16T09:59:30";
        // From 09:59:30, 29999 ms lead to 09:59:59.999, still 9:59 AM, and one more millisecond
        // reaches 10:00:00.000. The test holds only if the real time spent between the commands
        // does not move the clock.
        const AppResult r = runApp(options, "dump\nadvance 29999\ndump\nadvance 1\ndump\nquit\n");
        QCOMPARE(r.dumps().size(), 3);
        QCOMPARE(element(r.dumps().at(0), "time_txt").value("text").toString(), QString("9:59 AM"));
        QCOMPARE(element(r.dumps().at(1), "time_txt").value("text").toString(), QString("9:59 AM"));
        QCOMPARE(element(r.dumps().at(2), "time_txt").value("text").toString(), QString("10:00 AM"));
    }

    void startupScreenShowsTheLoadingDialog() {
        QTemporaryDir storage;
        // The first dump comes without a settle, so it catches the app while it is still loading.
        // With a settle before it, the dialog would already be gone and the screen would be main.
        const AppResult r = runApp(AppOptions(storage.path()), "dump\nsettle\ndump\nquit\n");
        const QJsonObject startup = r.dumps().at(0);
        QVERIFY(startup.value("screen").isNull());
        QVERIFY(startup.value("screenID").isNull());
        QVERIFY(element(startup, "loadingDialog").value("visible").toBool());
        QVERIFY(!element(r.dumps().at(1), "loadingDialog").value("visible").toBool());
        QCOMPARE(r.dumps().at(1).value("screen").toString(), QString("main"));
    }

    void backBeforeTheMainMenuClosesTheApp() {
        QTemporaryDir storage;
        // There is no quit in this script: the exit has to come from the back key. The state after
        // it must not be carried out, which the empty list of states below confirms.
        const AppResult r = runApp(AppOptions(storage.path()), "key back\nstate\n");
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.printed("exit"));
        QVERIFY(r.states().isEmpty());
    }

    void badStartsExitWithStatusTwo_data() {
        // The arguments of a row are appended to a command line that is valid by itself, so what a
        // row adds is the only reason for the refusal.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown option") << QStringList{"--colour", "blue"} << "unknown option";
        QTest::newRow("bad screen") << QStringList{"--screen", "big"} << "--screen";
        QTest::newRow("bad network") << QStringList{"--network", "WIFI"} << "--network";
        QTest::newRow("bad time") << QStringList{"--now", "tomorrow"} << "--now";
        QTest::newRow("missing package") << QStringList{"--package", "/nonexistent/quillon"} << "package";
        QTest::newRow("missing settings")
            << QStringList{"--settings", "/nonexistent/settings.ini"} << "settings";
        // This row gives --storage a second time, followed by another option. The option must be
        // reported as a missing value, not taken as the name of a folder.
        QTest::newRow("an option in place of a value")
            << QStringList{"--storage", "--offscreen"} << "--storage";
    }
    void badStartsExitWithStatusTwo() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir storage;
        const AppResult r = runAppRaw(QStringList{"--offscreen", "--storage", storage.path()} + arguments);
        QCOMPARE(r.exitCode, 2);
        // The message is looked for in the last line alone, so other output on the error channel
        // may come before it.
        const QStringList lines = r.errors.trimmed().split('\n');
        QVERIFY2(lines.last().contains(message), qPrintable(r.errors));
        // The refusal comes before anything is installed: the storage folder exists but must still
        // be empty.
        QVERIFY(QDir(storage.path()).isEmpty());
    }

    void aTimeZoneThatIsNoneStopsTheStart() {
        QTemporaryDir storage;
        QTemporaryDir settingsDir;
        QFile settings(settingsDir.filePath("settings.ini"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[conference]\ntimeZone=Europe/Quillon\n");
        settings.close();
        const AppResult r =
            runAppRaw({"--offscreen", "--storage", storage.path(), "--settings", settings.fileName()});
        QCOMPARE(r.exitCode, 2);
        // After trimming, no line break means exactly one line. That line has to name both the
        // setting and the value that was refused.
        QCOMPARE(r.errors.trimmed().count('\n'), 0);
        QVERIFY2(r.errors.contains("conference/timeZone") && r.errors.contains("Europe/Quillon"),
                 qPrintable(r.errors));
    }

    // A package whose layouts lack what the app looks up is refused at the start, as a missing
    // picture is, before anything is shown.
    void damagedLayoutsStopTheStart_data() {
        // Two kinds of row: with an empty "from" the layout file is deleted, otherwise the first
        // occurrence of "from" is replaced by "to". The message column holds what the error has to
        // name besides the damaged package.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("no row symbol") << "symbols/sessionRowItem.json"
                                       << ""
                                       << ""
                                       << "sessionRowItem.json";
        QTest::newRow("no header") << "symbols/header.json"
                                   << ""
                                   << ""
                                   << "header.json";
        QTest::newRow("no details") << "details.json"
                                    << ""
                                    << ""
                                    << "details.json";
        QTest::newRow("no schedule") << "schedule.json"
                                     << ""
                                     << ""
                                     << "schedule.json";
        // The file stays valid JSON and keeps an element at the same place under another name. The
        // error has to give the name the app looked for, not the new one.
        QTest::newRow("a renamed element") << "details.json"
                                           << "\"sessionTitle_txt\""
                                           << "\"title_txt\""
                                           << "sessionTitle_txt";
        // The symbols a screen builds, the parts several layouts hold and the widgets' skins are
        // checked as the screens' own elements are.
        QTest::newRow("no speaker row") << "symbols/speakerRowItem.json"
                                        << ""
                                        << ""
                                        << "speakerRowItem.json";
        QTest::newRow("no restaurant marker") << "symbols/FoodMarker.json"
                                              << ""
                                              << ""
                                              << "FoodMarker.json";
        QTest::newRow("a day header without its day") << "favorites.json"
                                                      << "\"day_txt\""
                                                      << "\"dayName_txt\""
                                                      << "day_txt";
        QTest::newRow("a footer without its Cancel") << "symbols/footer.json"
                                                     << "\"cancel\""
                                                     << "\"dismiss\""
                                                     << "cancel";
        QTest::newRow("a text turned picture") << "symbols/sessionRowItem.json"
                                               << "\"type\": \"text\""
                                               << "\"type\": \"picture\""
                                               << "must be a text";
        QTest::newRow("an unknown size rule") << "schedule.json"
                                              << "\"x\": \"shift\""
                                              << "\"x\": \"sideways\""
                                              << "size rule";
        // A symbol is placed by its screen: it cannot keep a distance to the screen's bottom.
        QTest::newRow("a bottom rule in a symbol") << "symbols/header.json"
                                                   << "\"x\": \"shift\""
                                                   << "\"y\": \"bottom\""
                                                   << "size rule";
        // A name in a layout is outside text: its line break stays inside the one line.
        QTest::newRow("a picture name with a line break") << "startup.json"
                                                          << "\"dialogs/loading.svg\""
                                                          << "\"dialogs/load\\ning.svg\""
                                                          << "load\\ning.svg";
    }
    void damagedLayoutsStopTheStart() {
        QFETCH(QString, file);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        FixturePackage package;
        // The file behind this path is removed or rewritten below, so it must belong to this
        // package alone and not to one that other tests read.
        const QString layout = package.ownLayout(file);
        if (from.isEmpty()) {
            QVERIFY(QFile::remove(layout));
        } else {
            QFile f(layout);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QString text = QString::fromUtf8(f.readAll());
            f.close();
            // Guards the replacement: if the layout no longer holds this text, indexOf gives -1
            // and the row would not test the damage it is named for. Failing here points at the
            // outdated row.
            QVERIFY(text.contains(from));
            // Replaces by position, so just the first occurrence changes. For "a text turned
            // picture" this means one text of the row symbol, while later ones keep their type.
            text.replace(text.indexOf(from), from.size(), to);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text.toUtf8());
        }
        QTemporaryDir storage;
        const AppResult r = runApp(AppOptions(storage.path(), package.path()), "settle\ndump\nquit\n");
        QCOMPARE(r.exitCode, 2);
        // Not even the first command of the script has printed anything, so the layouts are
        // checked before the script starts.
        QVERIFY(r.lines.isEmpty());
        const QStringList lines = r.errors.trimmed().split('\n');
        // Exactly one line is allowed. The row with a line break in a picture name depends on
        // this: printed raw, the name would split the message in two.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains("package is damaged") && lines.first().contains(message),
                 qPrintable(r.errors));
    }

    void badSettingLeavesStorageUntouched() {
        QTemporaryDir storage;
        // A first run with good settings installs the databases, so that there is a file whose
        // digest can be compared after the refused start.
        QVERIFY(runApp(AppOptions(storage.path()), "settle\nquit\n").exitCode == 0);
        const QByteArray before = digest(storage.filePath("sessions.db"));
        QTemporaryDir settingsDir;
        QFile settings(settingsDir.filePath("settings.ini"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[update]\nbaseUrl=http://127.0.0.1:9/updates\n");
        settings.close();
        AppOptions options(storage.path());
        options.extra = {"--settings", settings.fileName()};
        const AppResult r = runApp(options, "settle\nquit\n");
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.errors.contains("update/baseUrl"));
        // Equal digests show that the second start was refused before it wrote to the database
        // already in storage.
        QCOMPARE(digest(storage.filePath("sessions.db")), before);
    }

    void storageThatCannotBeCreated() {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The storage path leads through a plain file, and no folder can be made below a file.
        // This fails for every user, root included, which a folder without write permission would
        // not.
        const AppResult r = runAppRaw({"--offscreen", "--storage", dir.filePath("file/storage")});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.errors.contains("storage folder"));
    }

    void badScriptLines_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("named"); // what the error must say
        QTest::newRow("unknown command") << "settle\n# a comment\n\nfly away\nstate\n"
                                         << 4 << "unknown command fly";
        QTest::newRow("unknown command alone") << "fly\n" << 1 << "unknown command fly";
        QTest::newRow("malformed tap") << "tap 10\n" << 1 << "tap";
        QTest::newRow("malformed advance") << "advance -5\n" << 1 << "advance";
        QTest::newRow("unknown key") << "key hyperspace\n" << 1 << "hyperspace";
        QTest::newRow("bad touch phase") << "touch up 1 2\n" << 1 << "touch";
        // Generous bounds, each far beyond what a script needs, so that a slip of the keyboard
        // cannot run for hours or wrap around.
        QTest::newRow("advance beyond a day") << "advance 86400001\nstate\n" << 1 << "86400000";
        // Twenty digits do not fit into 64 bits. The number must still be reported as out of
        // range, with the limit of 86400000 ms (24 x 60 x 60 x 1000), and not wrap to a small
        // value.
        QTest::newRow("advance beyond any number") << "advance 99999999999999999999\n" << 1 << "86400000";
        QTest::newRow("drag beyond a day") << "drag 10 10 20 20 86400001\nstate\n" << 1 << "86400000";
        QTest::newRow("drag with too many steps") << "drag 10 10 20 20 100 10001\nstate\n" << 1 << "10000";
        QTest::newRow("drag with no steps") << "drag 10 10 20 20 100 0\nstate\n" << 1 << "10000";
        // 4294967296 is 2 to the power of 32: cut down to 32 bits it would become 0, a valid id,
        // so the range has to be checked before the conversion.
        QTest::newRow("point id beyond an int") << "touch begin 10 10 4294967296\nstate\n"
                                                << 1 << "2147483647";
        QTest::newRow("negative point id") << "touch begin 10 10 -1\nstate\n" << 1 << "2147483647";
        // 1e300 is a well-formed floating-point number, so reading it succeeds, and only the bound
        // of 100000 stops it.
        QTest::newRow("tap far off any screen") << "tap 1e300 10\nstate\n" << 1 << "100000";
        QTest::newRow("drag to far off any screen") << "drag 10 10 -1e300 1e300 100\nstate\n"
                                                    << 1 << "100000";
    }
    void badScriptLines() {
        QFETCH(QString, script);
        QFETCH(int, line);
        QFETCH(QString, named);
        QTemporaryDir storage;
        const AppResult r = runApp(AppOptions(storage.path()), script);
        QCOMPARE(r.exitCode, 2);
        QVERIFY(!r.lines.isEmpty());
        // The error is the last line on the normal output and carries the number of the script
        // line. In the first row the settle before it has already been carried out.
        QCOMPARE(r.lines.last().value("line").toInt(), line);
        const QString error = r.lines.last().value("error").toString();
        QVERIFY2(error.contains(named), qPrintable(error));
        // Several rows have a state after the bad line. It must not run: the script ends at its
        // first error.
        QVERIFY(r.states().isEmpty());
    }

    // The largest values in bounds are taken.
    void scriptLinesAtTheirBounds() {
        QTemporaryDir storage;
        // The point id, the coordinates, the steps of the drag and the advance each sit exactly on
        // their limit. A check that refused the limit itself would fail here, while the rows above
        // cover one step beyond.
        const AppResult r = runApp(AppOptions(storage.path()),
                                   "settle\ntouch begin 10 300 2147483647\ntouch end 10 300 2147483647\n"
                                   "drag 100000 -100000 10 10 100 10000\nadvance 86400000\nstate\n");
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.states().size(), 1);
    }

    // A key is named by its Qt name in any case: one word or several run together.
    void keyNamesInAnyCase() {
        QTemporaryDir storage;
        const AppResult r =
            runApp(AppOptions(storage.path()), "settle\nkey PageDown\nkey pageup\nkey BACKSPACE\n"
                                               "key F5\nkey Return\nkey volumeup\nstate\n");
        // The error of the first printed line is added to the failure text. value(0) gives an
        // empty object when nothing was printed, so building the text is harmless after a good
        // run.
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors + r.lines.value(0).value("error").toString()));
        QCOMPARE(r.states().size(), 1);
    }

    // A script that another program writes as it goes, through a named pipe: the driver waits
    // for each next line rather than taking a pause for the end of the script.
    void scriptFromAPipeWaitsForItsNextLine() {
        QTemporaryDir dir;
        const QString pipe = dir.filePath("commands");
        // The pipe must exist before the app starts, since its path is handed over as the script.
        QVERIFY(mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        // If a check below fails, the test returns at once, and the QProcess destructor then kills
        // an app that still waits for its next line.
        QProcess app;
        app.start(qEnvironmentVariable("QUILLON_APP"),
                  {"--script", pipe, "--storage", dir.filePath("storage"), "--package",
                   qEnvironmentVariable("QUILLON_PACKAGE"), "--network", "none", "--now",
                   "2012-04-16T09:30:00"});
        QVERIFY(app.waitForStarted());
        // Reading and writing: opening never waits for the app, and the app never meets the end.
        const int fd = open(QFile::encodeName(pipe).constData(), O_RDWR);
        QVERIFY(fd >= 0);
        // Gives true only when the whole text went into the pipe; an error (-1) or a short write
        // fails the check around the call.
        auto send = [fd](const QByteArray& lines) {
            return write(fd, lines.constData(), static_cast<std::size_t>(lines.size())) == lines.size();
        };
        QVERIFY(send("settle\nstate\n"));
        QByteArray output;
        // Output may arrive in pieces, so it is collected until the state is complete enough to
        // show its counts. The loop also ends when the app stops or stays silent for 20 seconds,
        // and the check below then fails with what was received.
        while (!output.contains("\"counts\"") && app.state() == QProcess::Running &&
               app.waitForReadyRead(20000))
            output += app.readAllStandardOutput();
        QVERIFY2(output.contains("\"counts\""), output.constData());
        // Sent only after the first state has come back, so there is a real pause between the
        // lines. An app that took the pause for the end would have stopped by now.
        QVERIFY(send("state\nquit\n"));
        QVERIFY(app.waitForFinished(20000));
        // Closed only after the app has finished: as long as this end is open for writing, the
        // reader cannot meet an end of file.
        close(fd);
        output += app.readAllStandardOutput();
        QCOMPARE(app.exitCode(), 0);
        // One state from before the pause and one from after it.
        QCOMPARE(output.count("\"counts\""), 2);
    }

    void screenshotIsTheWholeDisplay() {
        QTemporaryDir storage;
        const QString file = storage.filePath("main.png");
        AppOptions options(storage.path());
        // The size is given wide, yet the picture checked below is 480 wide and 800 high: the
        // display stands upright whichever side is named first.
        options.screen = "800x480";
        QCOMPARE(runApp(options, "settle\nscreenshot " + file + "\nquit\n").exitCode, 0);
        QImage image(file);
        QCOMPARE(image.size(), QSize(480, 800));
    }
};

// A main without a graphical application is enough, as the app runs in its own process. The moc
// file has to be included because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(StartupTest)
#include "test_app_startup.moc"
