// A full disk through the real app: at start-up the installed programme is read although
// nothing can be written, and a first-run copy that fills the disk says what the system said.
// The app runs under a file size limit, so that every write past it fails as on a full disk.

#include "AppRun.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Smaller than either database, and than the index that the write-ahead log needs.
constexpr qint64 kFull = qint64{16} * 1024;

QStringList linesWith(const QString& text, const QString& part) {
    return text.split('\n').filter(part);
}

dev_t fileSystemOf(const QString& path) {
    struct stat st {};
    return stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : dev_t(0);
}

// A writable folder on another file system than `path`, or an empty text.
QString folderOnAnotherFileSystem(const QString& path) {
    const dev_t own = fileSystemOf(path);
    for (const QString& candidate :
         {QDir::tempPath(), QStringLiteral("/dev/shm"), QStringLiteral("/run"), QStringLiteral("/var/tmp")}) {
        const dev_t other = fileSystemOf(candidate);
        if (other != 0 && other != own && QFileInfo(candidate).isWritable())
            return candidate;
    }
    return {};
}

} // namespace

class FullDiskTest : public QObject {
    Q_OBJECT

private slots:
    void aFullDiskAtStartShowsTheWholeProgramme() {
        QTemporaryDir storage;
        const AppResult installed = runApp(AppOptions(storage.path()), "settle\nstate\nquit\n");
        QCOMPARE(installed.exitCode, 0);
        const QJsonObject programme = installed.states().first().value("counts").toObject();
        QVERIFY(programme.value("mondayData").toInt() > 0);

        AppOptions full(storage.path());
        full.fileSizeLimit = kFull;
        // The star of the second Monday session (the first has no details).
        const AppResult r = runApp(full, "settle\nstate\ntap 125 225\ntap 240 330\ntap 441 149\nsettle\n"
                                         "dump\nstate\nquit\n");
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.states().size(), 2);
        QCOMPARE(r.states().first().value("screenID").toString(), QString("main"));
        QCOMPARE(r.states().first().value("counts").toObject(), programme);
        const QStringList told = linesWith(r.errors, "favourites cannot be saved");
        QVERIFY2(told.size() == 1, qPrintable(r.errors));
        // The toggle keeps its star for the run and reports the failed save in its trace.
        const QJsonObject details = r.states().last();
        QVERIFY(details.value("currentSession").toObject().value("favorite").toBool());
        QCOMPARE(element(r.dumps().first(), "favoriteStatus_mc").value("look").toInt(), 2);
        QCOMPARE(details.value("screenID").toString(), QString("sessionDetails"));
        QCOMPARE(
            details.value("debug_txt").toString(),
            QString("fav1event.error.message:attempt to write a readonly database\n"
                    "event.error.details:UPDATE sessions SET favorite = :fav WHERE sessionID = :sessionID"));

        // With room again the programme is whole and the star was never written.
        const AppResult later = runApp(AppOptions(storage.path()), "settle\nstate\ntap 125 225\ntap 240 330\n"
                                                                   "state\nquit\n");
        QCOMPARE(later.states().first().value("counts").toObject(), programme);
        const QJsonObject again = later.states().last().value("currentSession").toObject();
        QCOMPARE(again.value("sessionID"), details.value("currentSession").toObject().value("sessionID"));
        QVERIFY(!again.value("favorite").toBool());
        QVERIFY2(linesWith(later.errors, "quillon-guide:").isEmpty(), qPrintable(later.errors));
    }

    void aDiskFillingDuringTheFirstCopySaysWhy() {
        const QString package = qEnvironmentVariable("QUILLON_PACKAGE");
        const QString other = folderOnAnotherFileSystem(package);
        if (other.isEmpty())
            QSKIP("no writable folder on another file system than the package's here: a copy across file "
                  "systems cannot be made");
        QTemporaryDir storage(other + "/quillon-full-XXXXXX");
        QVERIFY(storage.isValid());
        AppOptions full(storage.path());
        full.fileSizeLimit = kFull;
        const AppResult r = runApp(full, "settle\nstate\nquit\n");
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.states().size(), 1);
        QCOMPARE(r.states().first().value("screenID").toString(), QString("main"));
        const QStringList failed = linesWith(r.errors, "not installed");
        QVERIFY2(failed.size() == 2, qPrintable(r.errors));
        const QString said = QString::fromLocal8Bit(std::strerror(EFBIG));
        for (const QString& line : failed)
            QVERIFY2(line.contains(said) && !line.contains("Unknown error"), qPrintable(line));
        QCOMPARE(QDir(storage.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_GUILESS_MAIN(FullDiskTest)
#include "test_app_full_disk.moc"
