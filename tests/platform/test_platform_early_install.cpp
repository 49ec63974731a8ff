// The package's databases installed into storage, or checked there, from the start of the
// process, against real folders: what a run finds installed, what it leaves alone, how a failed
// copy and a damaged copy are told.

#include "Files.h"
#include "FixturePackage.h"
#include "system/EarlyInstall.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using platform::AppFolders;
using platform::DatabaseFile;
using platform::EarlyInstall;

namespace {

const DatabaseFile kSessions{"sessions.db", "sessions"};
const DatabaseFile kSpeakers{"speakers.db", "speakers"};

} // namespace

class EarlyInstallTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_package = std::make_unique<QTemporaryDir>();
        m_storage = std::make_unique<QTemporaryDir>();
        QVERIFY(m_package->isValid() && m_storage->isValid());
        m_folders = AppFolders(m_package->path(), m_storage->path());
    }

    // Missing files are copied whole; a file that storage holds (the attendee's favourites
    // and the updates are in it) is kept as it is, and checked; storage is left without
    // partial copies.
    void copiesWhatIsMissingAndChecksWhatIsThere() {
        const QByteArray large(3 << 20, 'q');
        QVERIFY(writeFile(m_package->filePath("sessions.db"), large));
        QVERIFY(writeFile(m_package->filePath("speakers.db"), "package speakers"));
        QCOMPARE(execSql(m_storage->filePath("speakers.db"), "CREATE TABLE speakers (speaker_id INTEGER)"),
                 QString());
        const QByteArray installed = readFile(m_storage->filePath("speakers.db"));
        {
            EarlyInstall install(m_folders, {kSessions, kSpeakers});
            const auto sessions = install.wait(kSessions);
            QVERIFY(sessions.ok());
            QVERIFY(sessions->copied);
            const auto speakers = install.wait(kSpeakers);
            QVERIFY(speakers.ok());
            QVERIFY(!speakers->copied);
            QCOMPARE(speakers->damage, QString());
            // Asked again, or for a file it was not given: installed or checked then and there.
            QVERIFY(!install.wait(kSessions)->copied);
            QVERIFY(writeFile(m_package->filePath("other"), "other"));
            QVERIFY(install.wait({"other", "others"})->copied);
        }
        QCOMPARE(readFile(m_storage->filePath("sessions.db")), large);
        QCOMPARE(readFile(m_storage->filePath("speakers.db")), installed);
        QCOMPARE(readFile(m_storage->filePath("other")), QByteArray("other"));
        QCOMPARE(QDir(m_storage->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"other", "sessions.db", "speakers.db"}));
    }

    // A copy that fails its check is told, and left where it is for the caller to decide.
    void aDamagedCopyIsToldAndLeftAlone() {
        QVERIFY(writeFile(m_storage->filePath("sessions.db"), "This is no database.\n"));
        EarlyInstall install(m_folders, {kSessions});
        const auto checked = install.wait(kSessions);
        QVERIFY(checked.ok());
        QVERIFY(!checked->copied);
        QVERIFY(!checked->damage.isEmpty());
        QCOMPARE(readFile(m_storage->filePath("sessions.db")), QByteArray("This is no database.\n"));
    }

    // A file the package lacks is not installed, and the outcome says which and why.
    void aFailedCopyIsToldWhenAskedFor() {
        EarlyInstall install(m_folders, {kSessions});
        const auto installed = install.wait(kSessions);
        QVERIFY(!installed.ok());
        QVERIFY2(installed.problem().contains(m_package->filePath("sessions.db")),
                 qPrintable(installed.problem()));
        QVERIFY(!QFile::exists(m_storage->filePath("sessions.db")));
    }

    // Ending before anybody asked waits for the copies, which are then complete.
    void endingUnaskedLeavesWholeCopies() {
        const QByteArray large(4 << 20, 'x');
        QVERIFY(writeFile(m_package->filePath("sessions.db"), large));
        { EarlyInstall install(m_folders, {kSessions}); }
        QCOMPARE(readFile(m_storage->filePath("sessions.db")), large);
    }

private:
    std::unique_ptr<QTemporaryDir> m_package;
    std::unique_ptr<QTemporaryDir> m_storage;
    AppFolders m_folders{QString(), QString()};
};

QTEST_GUILESS_MAIN(EarlyInstallTest)
#include "test_platform_early_install.moc"
