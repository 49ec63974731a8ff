#include "Startup.h"

#include "AttendeeStore.h"
#include "ConferenceDatabase.h"
#include "RestoreNotice.h"
#include "SearchIndex.h"
#include "Services.h"

#include <iterator>
#include <utility>

const Startup::Phase Startup::kPhases[] = {
    [](Startup& s) { s.installDatabases(); },
    [](Startup& s) { s.openDatabases(); },
    [](Startup& s) { s.checkForUpdates(); },
    [](Startup& s) { s.announceLoad(); },
    // Once the updates are in, so that a session that only an update adds is starred too.
    [](Startup& s) { s.starFavouritesAgain(); },
    [](Startup& s) { s.loadProgramme(); },
    [](Startup& s) { s.prepareRestoreNotice(); },
    // Once the programme is in, so that the index takes nothing from the start.
    [](Startup& s) { s.catchUpSearch(); },
    [](Startup& s) { s.showMainMenu(); },
};

Startup::Startup(platform::Services& services, ConferenceData& data, ConferenceDatabase& database,
                 SearchIndex& search, AttendeeStore& store, Shell shell)
    : m_services(services)
    , m_data(data)
    , m_database(database)
    , m_search(search)
    , m_store(store)
    , m_shell(std::move(shell))
    , m_restore(services.folders, services.log)
    , m_updater(services, database.sessions(), database.speakers(),
                {m_shell.checkNetwork, m_shell.statusText, [this] { next(); },
                 [&database](std::function<void()> go) { database.changes().whenReady(std::move(go)); }}) {
    m_updater.whenRecordChanged(
        [&search](const DataUpdater::RecordChange& change) { search.recordChanged(change); });
}

void Startup::run() {
    m_phase = 0;
    kPhases[0](*this);
}

void Startup::next() {
    if (++m_phase < std::size(kPhases))
        kPhases[m_phase](*this);
}

void Startup::installDatabases() {
    m_restore.resume();
    m_speakerFile = install(ConferenceDatabase::kSpeakerDatabase);
    m_sessionFile = install(ConferenceDatabase::kSessionDatabase);
    next();
}

QString Startup::install(const platform::DatabaseFile& file) {
    platform::Outcome<platform::StoredDatabase> installed = m_services.install(file);
    if (installed && !installed->damage.isEmpty()) {
        const platform::Outcome<QString> aside = m_restore.setAside(file);
        if (aside) {
            m_services.log(
                QStringLiteral("%1 is damaged (%2); it is kept as %3, and the package's copy installed")
                    .arg(file.name, installed->damage, aside.value()));
            installed = m_services.install(file);
        } else {
            m_services.log(QStringLiteral("%1 is damaged (%2) and stays as it is: %3")
                               .arg(file.name, installed->damage, aside.problem()));
        }
    }
    if (!installed) {
        m_services.log(QStringLiteral("database %1 not installed: %2").arg(file.name, installed.problem()));
        // Opening a missing file would create an empty one, which a later run would then take
        // for the installed programme; such a database stays closed this run.
        return {};
    }
    return m_services.folders.storagePath(file.name);
}

void Startup::openDatabases() {
    m_database.open(m_speakerFile, m_sessionFile, [this] { next(); });
}

void Startup::checkForUpdates() {
    // A restored programme has none of the updates that the stored time stamp says were applied,
    // and the search index knows the programme it replaced.
    if (m_restore.underWay()) {
        m_search.programmeReplaced();
        m_store.forgetUpdateTimeStamp();
    }
    m_updater.checkForUpdates(m_services.settings.updateBaseUrl, m_store.updateTimeStamp());
}

void Startup::starFavouritesAgain() {
    if (m_restore.favourites().isEmpty() || !m_database.sessionsOpen()) {
        next();
        return;
    }
    QList<std::uint32_t> ids;
    for (const ProgrammeRestore::Favourite& f : m_restore.favourites())
        ids.append(f.sessionID);
    m_database.starAgain(ids, [this] { next(); });
}

void Startup::announceLoad() {
    m_shell.statusText(QStringLiteral("Loading Data..."));
    next();
}

void Startup::loadProgramme() {
    m_database.load(m_data, [this] { next(); });
}

void Startup::prepareRestoreNotice() {
    m_restoreNotice = restoreNotice(m_restore, m_data);
    next();
}

void Startup::catchUpSearch() {
    m_search.catchUp();
    next();
}

void Startup::showMainMenu() {
    m_shell.ready();
}

QString Startup::takeRestoreNotice() {
    QString notice = std::exchange(m_restoreNotice, QString());
    // Shown once: the restore is over once the attendee has seen it.
    if (!notice.isEmpty())
        m_restore.told();
    return notice;
}
