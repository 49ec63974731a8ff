// How fast the search answers and how long its index takes to build, on a generated programme
// of 10,000 sessions (and its 2,500 speakers), against SQLite itself in the same run:
//
// - a key typed to the hits in hand: each query typed key by key (every prefix of two characters
//   or more, as the search screen sends them), from the app's search to its answer on the event
//   thread, with the hits found among the records in memory; against the same FTS5 query (the
//   same statement, the same expression) run straight through SQLite on the same index file,
//   every row read. The keys take turns with the baseline, so that a change in the machine's
//   load falls on both alike. Drawing the rows is the search screen's, which adds it at
//   `drawRows`.
// - building the index from scratch, from `prepare` to the first answer, against a plain
//   `INSERT ... SELECT` of the same columns into the same FTS5 tables (no text made of the HTML)
//   on a fresh file with the same journal settings.
//
// Targets: the p99 of a key at most 2 x the baseline's and at most one 60 Hz frame (16.7 ms); the
// build at most 2 x the plain insert. Each round prints its figures; with several rounds the
// median round and the spread follow.
//
// usage: bench-search [--sessions N] [--rounds N] [--dir DIR]

#include "ConferenceData.h"
#include "FrameTiming.h"
#include "MachineFacts.h"
#include "ProgrammeGenerator.h"
#include "ProgrammeWriter.h"
#include "RowConversion.h"
#include "SearchIndex.h"
#include "SearchQuery.h"
#include "SearchRecords.h"
#include "SearchSchema.h"
#include "sql/SqlWorker.h"
#include "system/Activity.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kBuilds = 3;
constexpr int kKeyRounds = 5;

// What attendees type: words of titles, descriptions, speakers' and companies' names, one word
// or two, common and rare; "the" and "a" reach most of the programme.
const char* const kTyped[] = {"offline sync",  "caching",      "network layer",  "design system", "the small",
                              "kestrel",       "zephyr",       "untangling",     "profiling the", "quiet",
                              "slow networks", "a b",          "welcome screen", "hands-on",      "keynote",
                              "room 204",      "every device", "cello",          "steady",        "zz top"};

// Where the search screen draws its rows.
void drawRows(const std::vector<const void*>&) {}

void exec(sqlite3* db, const QString& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
        qFatal("%s: %s", message, qPrintable(sql));
}

// The programme in memory, as the load reads it.
ConferenceData load(const QString& dir) {
    ConferenceData data;
    sqlite3* sessions = nullptr;
    sqlite3* speakers = nullptr;
    sqlite3_open_v2((dir + "/sessions.db").toUtf8().constData(), &sessions, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2((dir + "/speakers.db").toUtf8().constData(), &speakers, SQLITE_OPEN_READONLY, nullptr);
    auto rows = [](sqlite3* db, const char* sql, auto&& each) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        auto columns = std::make_shared<platform::SqlColumns>();
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            columns->names << QString::fromUtf8(sqlite3_column_name(stmt, i));
            columns->index.insert(columns->names.last(), i);
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QList<platform::SqlValue> values;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                values << platform::readColumn(stmt, i);
            each(platform::SqlRow(columns, values));
        }
        sqlite3_finalize(stmt);
    };
    rows(speakers, "SELECT * FROM speakers ORDER BY speaker_firstname,speaker_lastname",
         [&](const platform::SqlRow& row) { data.speakers.push_back(speakerFromRow(row)); });
    const char* days[] = {"Sunday", "Monday", "Tuesday", "Wednesday"};
    for (int d = 0; d < 4; ++d) {
        const QByteArray sql =
            QStringLiteral("SELECT * FROM sessions WHERE day = '%1' ORDER BY timestamp, room")
                .arg(days[d])
                .toUtf8();
        rows(sessions, sql.constData(),
             [&](const platform::SqlRow& row) { data.day(d).push_back(sessionFromRow(row)); });
    }
    sqlite3_close(sessions);
    sqlite3_close(speakers);
    return data;
}

struct ProgrammeFiles {
    QString sessions;
    QString speakers;
};

// The app's index from scratch, until it answers its first search.
double appBuild(const ProgrammeFiles& programme, const QString& file, platform::Activity& activity) {
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(file + suffix);
    SearchIndex index(activity, [](const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); },
                      {file, programme.sessions, programme.speakers});
    QEventLoop loop;
    QElapsedTimer took;
    took.start();
    QObject::connect(index.find("zz"), &SearchRequest::found, &loop, &QEventLoop::quit);
    loop.exec();
    const double ms = static_cast<double>(took.nsecsElapsed()) / 1e6;
    if (!index.current())
        qFatal("the index was not built");
    return ms;
}

// The same columns into the same tables, as they are stored, with no text made of the HTML.
double plainBuild(const ProgrammeFiles& programme, const QString& file) {
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(file + suffix);
    QElapsedTimer took;
    took.start();
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    exec(db, QStringLiteral("ATTACH '%1' AS %2").arg(programme.sessions, search_schema::kSessionsSchema));
    exec(db, QStringLiteral("ATTACH '%1' AS %2").arg(programme.speakers, search_schema::kSpeakersSchema));
    exec(db, "BEGIN");
    for (const QString& statement : search_schema::createTables())
        exec(db, statement);
    exec(db, QStringLiteral(
                 "INSERT INTO session_text (rowid, title, details, speakers, track, room) SELECT rowid, "
                 "title, details, speaker, trackName, room FROM %1.sessions")
                 .arg(search_schema::kSessionsSchema));
    exec(db,
         QStringLiteral("INSERT INTO speaker_text (rowid, name) SELECT rowid, speaker_firstname || ' ' || "
                        "speaker_lastname FROM %1.speakers")
             .arg(search_schema::kSpeakersSchema));
    exec(db, "COMMIT");
    sqlite3_close(db);
    return static_cast<double>(took.nsecsElapsed()) / 1e6;
}

struct Keys {
    std::vector<double> app;
    std::vector<double> sqlite;
    qsizetype mostHits = 0;
};

// Every key of every query, the app's search and the baseline's in turn.
void typeKeys(SearchIndex& index, const SearchRecords& records, sqlite3_stmt* query, Keys& keys) {
    for (const char* text : kTyped) {
        const QString typed = QString::fromLatin1(text);
        for (qsizetype length = kShortestSearch; length <= typed.size(); ++length) {
            const QString key = typed.left(length);
            const std::optional<QString> expression = searchExpression(key);
            if (!expression)
                continue;
            QEventLoop loop;
            QElapsedTimer took;
            took.start();
            QObject::connect(index.find(key), &SearchRequest::found, &loop,
                             [&](const SearchResults& results) {
                                 std::vector<const void*> rows;
                                 rows.reserve(static_cast<std::size_t>(results.hits.size()));
                                 for (const SearchHit& hit : results.hits)
                                     rows.push_back(hit.kind == SearchHit::Kind::Session
                                                        ? static_cast<const void*>(records.session(hit))
                                                        : records.speaker(hit));
                                 drawRows(rows);
                                 keys.mostHits = std::max(keys.mostHits, results.hits.size());
                                 loop.quit();
                             });
            loop.exec();
            keys.app.push_back(static_cast<double>(took.nsecsElapsed()) / 1e6);

            took.restart();
            const QByteArray match = expression->toUtf8();
            sqlite3_bind_text(query, sqlite3_bind_parameter_index(query, ":match"), match.constData(),
                              static_cast<int>(match.size()), SQLITE_TRANSIENT);
            qint64 sum = 0;
            while (sqlite3_step(query) == SQLITE_ROW) {
                sum += sqlite3_column_int64(query, 0) + sqlite3_column_int64(query, 1) +
                       sqlite3_column_int64(query, 2);
                sum += sqlite3_column_bytes(query, 3) + sqlite3_column_bytes(query, 4) +
                       sqlite3_column_bytes(query, 5);
            }
            sqlite3_reset(query);
            keys.sqlite.push_back(static_cast<double>(took.nsecsElapsed()) / 1e6);
            if (sum < 0)
                qFatal("unreachable");
        }
    }
}

struct Round {
    double appBuildMs;
    double plainBuildMs;
    double keyP50;
    double keyP99;
    double sqliteP50;
    double sqliteP99;
    qsizetype keys;
    qsizetype mostHits;
    double buildRatio() const { return appBuildMs / plainBuildMs; }
    double keyRatio() const { return keyP99 / sqliteP99; }
};

Round measure(const ProgrammeFiles& programme, const ConferenceData& data, const QString& dir) {
    platform::Activity activity;
    Round round{};
    std::vector<double> app;
    std::vector<double> plain;
    const QString file = dir + "/search.db";
    const QString plainFile = dir + "/plain.db";
    for (int i = 0; i < kBuilds; ++i) {
        plain.push_back(plainBuild(programme, plainFile));
        app.push_back(appBuild(programme, file, activity));
    }
    round.appBuildMs = percentile(app, 0.5);
    round.plainBuildMs = percentile(plain, 0.5);

    SearchIndex index(activity, [](const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); },
                      {file, programme.sessions, programme.speakers});
    ConferenceData copy = data;
    const SearchRecords records(copy);
    sqlite3* direct = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &direct, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(direct, search_schema::query().toUtf8().constData(), -1, &query, nullptr) !=
        SQLITE_OK)
        qFatal("the query does not compile: %s", sqlite3_errmsg(direct));
    Keys keys;
    // One pass to open the index and warm both caches, not counted.
    Keys warm;
    typeKeys(index, records, query, warm);
    for (int i = 0; i < kKeyRounds; ++i)
        typeKeys(index, records, query, keys);
    sqlite3_finalize(query);
    sqlite3_close(direct);
    round.keyP50 = percentile(keys.app, 0.5);
    round.keyP99 = percentile(keys.app, 0.99);
    round.sqliteP50 = percentile(keys.sqlite, 0.5);
    round.sqliteP99 = percentile(keys.sqlite, 0.99);
    round.keys = static_cast<qsizetype>(keys.app.size());
    round.mostHits = keys.mostHits;
    return round;
}

void print(const char* label, const Round& r) {
    std::printf("%s: key to hits p50 %.2f ms, p99 %.2f ms; SQLite alone p50 %.2f ms, p99 %.2f ms; p99 %.2f x "
                "(target 2 x), %.2f frames (target 1); %lld keys, at most %lld hits\n"
                "%*s  build %.0f ms, plain INSERT ... SELECT %.0f ms: %.2f x (target 2 x)\n",
                label, r.keyP50, r.keyP99, r.sqliteP50, r.sqliteP99, r.keyRatio(), r.keyP99 / kFrameMs,
                static_cast<long long>(r.keys), static_cast<long long>(r.mostHits),
                static_cast<int>(qstrlen(label)), "", r.appBuildMs, r.plainBuildMs, r.buildRatio());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"sessions", "sessions in the generated programme", "N", "10000"});
    parser.addOption({"rounds", "rounds of the whole measure", "N", "3"});
    parser.addOption({"dir", "where the files go", "DIR", QDir::tempPath()});
    parser.process(app);
    const int sessions = parser.value("sessions").toInt();
    const int rounds = std::max(1, parser.value("rounds").toInt());

    QTemporaryDir dir(parser.value("dir") + "/bench-search-XXXXXX");
    const Programme generated = generateProgramme(sessions, 2012);
    if (const platform::Done written = writeProgramme(generated, dir.path()); !written)
        qFatal("%s", qPrintable(written.problem()));
    const ProgrammeFiles programme{dir.filePath("sessions.db"), dir.filePath("speakers.db")};
    const ConferenceData data = load(dir.path());
    std::printf("%s\n", qPrintable(machineLine()));
    std::printf("programme: %d sessions, %d speakers; files on %s\n", sessions,
                static_cast<int>(generated.speakers.size()), qPrintable(fileSystemOf(dir.path())));

    std::vector<Round> all;
    for (int i = 0; i < rounds; ++i) {
        all.push_back(measure(programme, data, dir.path()));
        print(qPrintable(QStringLiteral("round %1").arg(i + 1)), all.back());
    }
    if (rounds > 1) {
        std::vector<Round> byKey = all;
        std::sort(byKey.begin(), byKey.end(),
                  [](const Round& a, const Round& b) { return a.keyRatio() < b.keyRatio(); });
        std::vector<double> builds;
        builds.reserve(all.size());
        for (const Round& r : all)
            builds.push_back(r.buildRatio());
        std::sort(builds.begin(), builds.end());
        print("median", byKey[byKey.size() / 2]);
        std::printf(
            "spread: key p99 %.2f-%.2f x, %.2f-%.2f ms; build %.2f-%.2f x\n", byKey.front().keyRatio(),
            byKey.back().keyRatio(),
            std::min_element(all.begin(), all.end(), [](auto& a, auto& b) { return a.keyP99 < b.keyP99; })
                ->keyP99,
            std::max_element(all.begin(), all.end(), [](auto& a, auto& b) { return a.keyP99 < b.keyP99; })
                ->keyP99,
            builds.front(), builds.back());
    }
    return 0;
}
