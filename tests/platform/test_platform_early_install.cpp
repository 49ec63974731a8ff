// The package's files copied into storage from the start of the process, against real folders:
// what a run finds installed, what it leaves alone, and how a failed copy is told.

#include "Files.h"
#include "system/EarlyInstall.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using platform::AppFolders;
using platform::EarlyInstall;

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
    // and the updates are in it) is kept as it is; storage is left without partial copies.
    void copiesWhatIsMissingAndKeepsWhatIsThere() {
        const QByteArray large(3 << 20, 'q');
        QVERIFY(writeFile(m_package->filePath("sessions.db"), large));
        QVERIFY(writeFile(m_package->filePath("speakers.db"), "package speakers"));
        QVERIFY(writeFile(m_storage->filePath("speakers.db"), "installed speakers"));
        {
            EarlyInstall install(m_folders, {"sessions.db", "speakers.db"});
            QVERIFY(install.wait("sessions.db").ok());
            QVERIFY(install.wait("speakers.db").ok());
            // Asked again, or for a file it was not given: installed then and there.
            QVERIFY(install.wait("sessions.db").ok());
            QVERIFY(writeFile(m_package->filePath("other"), "other"));
            QVERIFY(install.wait("other").ok());
        }
        QCOMPARE(readFile(m_storage->filePath("sessions.db")), large);
        QCOMPARE(readFile(m_storage->filePath("speakers.db")), QByteArray("installed speakers"));
        QCOMPARE(readFile(m_storage->filePath("other")), QByteArray("other"));
        QCOMPARE(QDir(m_storage->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"other", "sessions.db", "speakers.db"}));
    }

    // A file the package lacks is not installed, and the outcome says which and why.
    void aFailedCopyIsToldWhenAskedFor() {
        EarlyInstall install(m_folders, {"sessions.db"});
        const platform::Done installed = install.wait("sessions.db");
        QVERIFY(!installed.ok());
        QVERIFY2(installed.problem().contains(m_package->filePath("sessions.db")),
                 qPrintable(installed.problem()));
        QVERIFY(!QFile::exists(m_storage->filePath("sessions.db")));
    }

    // Ending before anybody asked waits for the copies, which are then complete.
    void endingUnaskedLeavesWholeCopies() {
        const QByteArray large(4 << 20, 'x');
        QVERIFY(writeFile(m_package->filePath("sessions.db"), large));
        { EarlyInstall install(m_folders, {"sessions.db"}); }
        QCOMPARE(readFile(m_storage->filePath("sessions.db")), large);
    }

private:
    std::unique_ptr<QTemporaryDir> m_package;
    std::unique_ptr<QTemporaryDir> m_storage;
    AppFolders m_folders{QString(), QString()};
};

QTEST_GUILESS_MAIN(EarlyInstallTest)
#include "test_platform_early_install.moc"
