// Kills: kill -9 at random moments of the first-run copy (from a padded package), of start-up,
// of an update from the stand-in data server, of an update that changes every favourite (one
// cancelled), of favourite toggles, of storing the badge number and of the restore of a damaged
// session database (from the padded package); after each, the app must reach its main menu, both
// databases must pass SQLite's integrity check, the change records must match what was applied,
// and every favourite and badge number whose saving was confirmed must be there.
//
// usage: quillon-kills [--kills N] [--seed S] [--padding MIB] [--app FILE] [--package DIR] [--server FILE]

#include "HarnessOptions.h"
#include "KillRound.h"
#include "PaddedPackage.h"
#include "StandInServices.h"
#include "StarredUpdate.h"
#include "StorageCheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <random>
#include <sqlite3.h>

namespace {

struct Options {
    int kills = 20;
    quint64 seed = 1;
    int paddingMiB = 64;
    HarnessPrograms programs;
    bool help = false;
};

const char* const kUsage = "usage: quillon-kills [--kills N] [--seed S] [--padding MIB] [--app FILE] "
                           "[--package DIR] [--server FILE]\n";

platform::Outcome<Options> parse(const QStringList& arguments) {
    using platform::CommandLineOption;
    Options options;
    const auto read =
        readHarnessLine(arguments,
                        {CommandLineOption::withValue("kills"), CommandLineOption::withValue("seed"),
                         CommandLineOption::withValue("padding")},
                        options.programs);
    if (!read)
        return platform::Outcome<Options>::failure(read.problem());
    const platform::ParsedCommandLine& line = read.value();
    options.help = line.helpAsked();
    for (const platform::Done& taken : {takeWholeNumber(line, "kills", 1, options.kills),
                                        takeWholeNumber(line, "seed", quint64{0}, options.seed),
                                        takeWholeNumber(line, "padding", 2, options.paddingMiB)}) {
        if (!taken)
            return platform::Outcome<Options>::failure(taken.problem());
    }
    return options;
}

// Schedule, then on each row after the first (a breakfast) the session's details and its star.
QString favouriteScript() {
    QString script = QStringLiteral("settle\ntap 125 225\n");
    for (int row = 1; row <= 5; ++row)
        script += QStringLiteral("tap 240 %1\ntap 441 149\nsettle\nstate\nkey back\n").arg(230 + 100 * row);
    return script;
}

// The first session's details, its survey button, and the badge number typed and saved.
const QString kBadgeScript =
    QStringLiteral("settle\ntap 125 225\ntap 240 330\ntap 100 255\nadvance 1000\ntap 240 200\ntype 57\n"
                   "tap 120 760\nsettle\nstate\n");
const QString kStartScript = QStringLiteral("settle\nstate\n");

// The sessions an update file names: their favourites may go with them.
QSet<int> sessionsUpdated() {
    QFile file(QStringLiteral(QUILLON_SOURCE "/assets/server-demo/updates.xml"));
    QSet<int> sessions;
    if (!file.open(QIODevice::ReadOnly))
        return sessions;
    const QRegularExpression id(QStringLiteral("<sessionID>(\\d+)</sessionID>"));
    for (auto it = id.globalMatch(QString::fromUtf8(file.readAll())); it.hasNext();)
        sessions << it.next().captured(1).toInt();
    return sessions;
}

// Damage that the start's check finds and that leaves every favourite readable: the first page
// of an index zeroed.
platform::Done zeroAnIndexPage(const QString& database) {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    qint64 page = 0;
    qint64 pageSize = 0;
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db,
                           "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
                           "WHERE type = 'index'",
                           -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        page = sqlite3_column_int64(stmt, 0);
        pageSize = sqlite3_column_int64(stmt, 1);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    QFile file(database);
    if (page < 2 || pageSize <= 0 || !file.open(QIODevice::ReadWrite) || !file.seek((page - 1) * pageSize) ||
        file.write(QByteArray(pageSize, '\0')) != pageSize)
        return platform::Done::failure(QStringLiteral("cannot damage %1").arg(database));
    return {};
}

struct Moment {
    const char* name;
    Round round;           // storage: the folder copied into each round's own (empty: none)
    ConfirmedData kept;    // confirmed before the round began
    qint64 durationMs = 0; // of the round run to its end
};

int fail(const QString& problem) {
    std::fprintf(stderr, "quillon-kills: %s\n", qPrintable(problem));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const auto parsed = parse(QCoreApplication::arguments());
    if (!parsed)
        return platform::refuseCommandLine(QStringLiteral("quillon-kills"), parsed.problem());
    const Options& options = parsed.value();
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const StandInServices services(options.programs.server, QStringLiteral(QUILLON_SOURCE));
    const PaddedPackage padded(options.programs.package, options.paddingMiB);
    if (!services.started())
        return fail(services.started().problem());
    if (!padded.made())
        return fail(padded.made().problem());

    // Storage as the first run leaves it (no update: the data server refuses), and the same with
    // favourites saved and the badge number stored, each confirmed.
    QTemporaryDir work;
    const QString installed = work.filePath("installed");
    const QString withData = work.filePath("with-data");
    Round install{options.programs.app, options.programs.package, installed, "none", {}, kStartScript};
    if (!runRound(install, -1).ended || !copyFolder(installed, withData))
        return fail("the first run did not end");
    Round favourites{options.programs.app,
                     options.programs.package,
                     withData,
                     "WIFI:up",
                     services.surveyOnlySettingsFile(),
                     favouriteScript()};
    const RoundResult favoured = runRound(favourites, -1);
    Round badge = favourites;
    badge.script = kBadgeScript;
    const RoundResult badged = runRound(badge, -1);
    if (favoured.favourites.isEmpty() || badged.badge != 57)
        return fail("the favourites or the badge number were not confirmed: " + favoured.errors +
                    badged.errors);
    ConfirmedData everything{QSet<int>(favoured.favourites.begin(), favoured.favourites.end()), badged.badge};
    ConfirmedData beyondTheUpdate = everything;
    beyondTheUpdate.favourites -= sessionsUpdated();
    // An update that changes every confirmed favourite, each in another way, one of them
    // cancelled (its star then lives on in the record of its cancellation), from a data server of
    // its own.
    QTemporaryDir starredFolder;
    QList<int> starred = everything.favourites.values();
    std::sort(starred.begin(), starred.end());
    if (const platform::Done written =
            writeStarredUpdate(options.programs.package + "/sessions.db", starred, starredFolder.path());
        !written)
        return fail(written.problem());
    const StandInServices starredServices(options.programs.server, QStringLiteral(QUILLON_SOURCE),
                                          starredFolder.path());
    if (!starredServices.started())
        return fail(starredServices.started().problem());
    // The same with the session database damaged, for a restore from the padded package.
    const QString damaged = work.filePath("damaged");
    if (!copyFolder(withData, damaged))
        return fail("cannot copy the storage");
    if (const platform::Done zeroed = zeroAnIndexPage(damaged + "/sessions.db"); !zeroed)
        return fail(zeroed.problem());

    QList<Moment> moments{
        {"first-run copy", {options.programs.app, padded.path(), {}, "none", {}, kStartScript}, {}},
        {"start-up",
         {options.programs.app, options.programs.package, withData, "none", {}, kStartScript},
         everything},
        {"update",
         {options.programs.app, options.programs.package, withData, "WIFI:up", services.settingsFile(),
          kStartScript},
         beyondTheUpdate},
        {"update of the favourites",
         {options.programs.app, options.programs.package, withData, "WIFI:up", starredServices.settingsFile(),
          kStartScript},
         everything},
        {"favourite toggle",
         {favourites.app, favourites.package, installed, favourites.network, favourites.settings,
          favourites.script},
         {}},
        {"badge storing",
         {badge.app, badge.package, installed, badge.network, badge.settings, badge.script},
         {}},
        {"restore", {options.programs.app, padded.path(), damaged, "none", {}, kStartScript}, everything},
    };
    // How long each takes run to its end, from a fresh copy of its storage.
    for (Moment& moment : moments) {
        QTemporaryDir storage;
        if (!moment.round.storage.isEmpty() && !copyFolder(moment.round.storage, storage.path()))
            return fail("cannot copy the storage");
        Round round = moment.round;
        round.storage = storage.path();
        const RoundResult whole = runRound(round, -1);
        if (!whole.ended)
            return fail(QStringLiteral("the %1 round did not end").arg(moment.name));
        moment.durationMs = whole.elapsedMs;
    }

    std::mt19937_64 random(options.seed);
    int landed = 0;
    int failures = 0;
    QHash<QString, int> perMoment;
    for (int kill = 0; kill < options.kills; ++kill) {
        const Moment& moment = moments.at(kill % moments.size());
        QTemporaryDir storage;
        if (!moment.round.storage.isEmpty() && !copyFolder(moment.round.storage, storage.path()))
            return fail("cannot copy the storage");
        Round round = moment.round;
        round.storage = storage.path();
        const qint64 delay = std::uniform_int_distribution<qint64>(0, moment.durationMs)(random);
        const RoundResult killed = runRound(round, delay);
        landed += killed.ended ? 0 : 1;
        ++perMoment[moment.name];
        ConfirmedData confirmed = moment.kept;
        confirmed.favourites += QSet<int>(killed.favourites.begin(), killed.favourites.end());
        if (killed.badge)
            confirmed.badge = killed.badge;
        const platform::Done kept =
            checkAfterKill(options.programs.app, round.package, storage.path(), confirmed);
        if (!kept) {
            ++failures;
            std::printf("kill %d (%s, after %lld ms): FAILED: %s\n", kill, moment.name,
                        static_cast<long long>(delay), qPrintable(kept.problem()));
            if (failures >= 5)
                break;
        }
    }
    QStringList counts;
    for (const Moment& moment : moments)
        counts << QStringLiteral("%1 %2 (%3 ms)")
                      .arg(moment.name)
                      .arg(perMoment.value(moment.name))
                      .arg(moment.durationMs);
    std::printf("kills: %d runs from seed %llu, %d killed before their end; %s; %d failed\n", options.kills,
                static_cast<unsigned long long>(options.seed), landed, qPrintable(counts.join(", ")),
                failures);
    return failures == 0 ? 0 : 1;
}
