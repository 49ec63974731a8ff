// How fast the search answers and how long its index takes to build, on a generated programme
// of 10,000 sessions (and its 2,500 speakers), against SQLite itself in the same run:
//
// - a key typed to the results drawn: the app itself in this process, offscreen at 480 x 800,
//   its search screen on show, each query typed letter by letter into the search's input (as
//   the window system hands keys to the view), from the key event to the end of the first paint
//   after the screen has its answer: the key, the query on the index's connection, the answer
//   back on the event thread, the rows built, laid out and painted (SearchScreenKeys), with its
//   parts: the key event handled, then to the beginning of the results' paint, the paint. Between
//   queries the input is emptied with Backspace, not timed.
// - a key typed to the hits in hand: the same keys through the app's index alone, from its
//   search to its answer on the event thread, with the hits found among the records in memory;
//   what the screen adds to it is the rows, their layout and the paint.
// - the baseline of both: the same FTS5 query (the same statement, the same expression) run
//   straight through SQLite on the same index file, every row read (DirectSearch). Each key
//   takes turns with the baseline, so that a change in the machine's load falls on both alike.
// - building the index from scratch, from `prepare` to the first answer, against a plain
//   `INSERT ... SELECT` of the same columns into the same FTS5 tables (no text made of the HTML)
//   on a fresh file with the same journal settings.
//
// Targets: the p99 of a key to the results drawn at most 2 x the baseline's and at most one 60 Hz
// frame (16.7 ms); the build at most 2 x the plain insert. Each round prints its figures; with
// several rounds the median round and the spread follow.
//
// usage: bench-search [--sessions N] [--rounds N] [--dir DIR]

#include "ConferenceData.h"
#include "DirectSearch.h"
#include "FrameTiming.h"
#include "MachineFacts.h"
#include "ProgrammeGenerator.h"
#include "ProgrammeWriter.h"
#include "RowConversion.h"
#include "SearchIndex.h"
#include "SearchQuery.h"
#include "SearchRecords.h"
#include "SearchSchema.h"
#include "SearchScreenKeys.h"
#include "display/Fonts.h"
#include "sql/SqlWorker.h"
#include "system/Activity.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kBuilds = 3;
constexpr int kKeyRounds = 5;
constexpr int kScreenRounds = 3;

// What attendees type: words of titles, descriptions, speakers' and companies' names, one word
// or two, common and rare; "the" and "a" reach most of the programme, and "muller" no one (the
// screen then says so).
const char* const kTyped[] = {"offline sync",  "caching",      "network layer",  "design system", "the small",
                              "kestrel",       "zephyr",       "untangling",     "profiling the", "quiet",
                              "slow networks", "a b",          "welcome screen", "hands-on",      "keynote",
                              "room 204",      "every device", "cello",          "steady",        "zz top",
                              "syn",           "mobile perf",  "muller"};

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
    // Through the screen: the parts of each key's time.
    std::vector<double> handled;
    std::vector<double> untilPaint;
    std::vector<double> paint;
};

// Every key of every query through the app's index alone, the app's search and the baseline's
// in turn.
void typeKeys(SearchIndex& index, const SearchRecords& records, DirectSearch& direct, Keys& keys) {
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
            QObject::connect(
                index.find(key), &SearchRequest::found, &loop, [&](const SearchResults& results) {
                    qsizetype found = 0;
                    for (const SearchHit& hit : results.hits)
                        found += hit.kind == SearchHit::Kind::Session ? records.session(hit) != nullptr
                                                                      : records.speaker(hit) != nullptr;
                    if (found != results.hits.size())
                        qFatal("hits for \"%s\" missing among the records", qPrintable(key));
                    keys.mostHits = std::max(keys.mostHits, results.hits.size());
                    loop.quit();
                });
            loop.exec();
            keys.app.push_back(static_cast<double>(took.nsecsElapsed()) / 1e6);
            keys.sqlite.push_back(direct.run(*expression).ms);
        }
    }
}

// Every query typed into the search screen letter by letter, each key that searches followed by
// the baseline for what the input then holds; the input emptied between queries.
void typeIntoScreen(SearchScreenKeys& screen, DirectSearch& direct, Keys& keys) {
    for (const char* text : kTyped) {
        screen.type(QString::fromLatin1(text),
                    [&](const QString& typed, const SearchScreenKeys::KeyTimes& times) {
                        const DirectSearch::Answer answer = direct.run(*searchExpression(typed));
                        // What was timed is what the screen shows for the key.
                        const SearchScreenKeys::Shown shown = screen.shown();
                        if (shown.query != typed || shown.results != answer.rows)
                            qFatal("the screen shows %lld results for \"%s\", SQLite finds %lld for \"%s\"",
                                   static_cast<long long>(shown.results), qPrintable(shown.query),
                                   static_cast<long long>(answer.rows), qPrintable(typed));
                        keys.app.push_back(times.drawn);
                        keys.sqlite.push_back(answer.ms);
                        keys.mostHits = std::max(keys.mostHits, answer.rows);
                        keys.handled.push_back(times.handled);
                        keys.untilPaint.push_back(times.painting - times.handled);
                        keys.paint.push_back(times.drawn - times.painting);
                    });
        screen.erase();
    }
}

// The p50 and p99 of a key and of its baseline.
struct KeyFigures {
    double p50 = 0;
    double p99 = 0;
    double sqliteP50 = 0;
    double sqliteP99 = 0;
    qsizetype keys = 0;
    qsizetype mostHits = 0;
    // Through the screen, p50 and p99 of each part: the key event handled, from there to the
    // paint of the results, and that paint.
    std::array<double, 2> handled{};
    std::array<double, 2> untilPaint{};
    std::array<double, 2> paint{};
    double ratio() const { return p99 / sqliteP99; }
    bool met() const { return p99 <= kFrameMs && ratio() <= 2; }
};

KeyFigures figuresOf(const Keys& keys) {
    KeyFigures figures{percentile(keys.app, 0.5),
                       percentile(keys.app, 0.99),
                       percentile(keys.sqlite, 0.5),
                       percentile(keys.sqlite, 0.99),
                       static_cast<qsizetype>(keys.app.size()),
                       keys.mostHits};
    const auto tail = [](const std::vector<double>& part) {
        return part.empty() ? std::array<double, 2>{}
                            : std::array{percentile(part, 0.5), percentile(part, 0.99)};
    };
    figures.handled = tail(keys.handled);
    figures.untilPaint = tail(keys.untilPaint);
    figures.paint = tail(keys.paint);
    return figures;
}

struct Round {
    double appBuildMs;
    double plainBuildMs;
    KeyFigures index;
    KeyFigures screen;
    double buildRatio() const { return appBuildMs / plainBuildMs; }
};

Round measure(const ProgrammeFiles& programme, const ConferenceData& data, const QString& dir,
              SearchScreenKeys& screen) {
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

    {
        SearchIndex index(activity,
                          [](const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); },
                          {file, programme.sessions, programme.speakers});
        ConferenceData copy = data;
        const SearchRecords records(copy);
        DirectSearch direct(file);
        // One pass to open the index and warm both caches, not counted.
        Keys warm;
        typeKeys(index, records, direct, warm);
        Keys keys;
        for (int i = 0; i < kKeyRounds; ++i)
            typeKeys(index, records, direct, keys);
        round.index = figuresOf(keys);
    }

    // The screen's index was built at its first search, before the first round.
    DirectSearch direct(screen.indexFile());
    Keys warm;
    typeIntoScreen(screen, direct, warm);
    Keys keys;
    for (int i = 0; i < kScreenRounds; ++i)
        typeIntoScreen(screen, direct, keys);
    round.screen = figuresOf(keys);
    return round;
}

const char* verdict(bool met) {
    return met ? "met" : "MISSED";
}

void printKeys(const char* label, const KeyFigures& k) {
    std::printf("  %s: p50 %.2f ms, p99 %.2f ms; SQLite alone p50 %.2f ms, p99 %.2f ms; p99 %.2f x (p50 "
                "%.2f x), %.2f frames; %lld keys, at most %lld hits\n",
                label, k.p50, k.p99, k.sqliteP50, k.sqliteP99, k.ratio(), k.p50 / k.sqliteP50,
                k.p99 / kFrameMs, static_cast<long long>(k.keys), static_cast<long long>(k.mostHits));
}

void print(const char* label, const Round& r) {
    std::printf("%s:\n", label);
    printKeys("key to results drawn (search screen)", r.screen);
    std::printf(
        "    of which, p50 / p99: the key event %.2f / %.2f ms, then to the results' paint %.2f / %.2f ms, "
        "the paint %.2f / %.2f ms\n",
        r.screen.handled[0], r.screen.handled[1], r.screen.untilPaint[0], r.screen.untilPaint[1],
        r.screen.paint[0], r.screen.paint[1]);
    printKeys("key to hits in hand (index alone)", r.index);
    std::printf("  build %.0f ms, plain INSERT ... SELECT %.0f ms: %.2f x\n", r.appBuildMs, r.plainBuildMs,
                r.buildRatio());
    std::printf(
        "  targets: key to results drawn p99 <= 1 frame and <= 2 x SQLite: %s; build <= 2 x plain: %s\n",
        verdict(r.screen.met()), verdict(r.buildRatio() <= 2));
}

// Writes the programme as the package the app installs from, beside the built package's layouts
// and pictures.
ProgrammeFiles writePackage(const Programme& generated, const QString& package) {
    if (const platform::Done written = writeProgramme(generated, package); !written)
        qFatal("%s", qPrintable(written.problem()));
    const QString built = QStringLiteral(QUILLON_PACKAGE_DIR);
    for (const char* name : {"layouts", "pictures", "prerendered"}) {
        if (!QFile::link(built + '/' + name, package + '/' + name))
            qFatal("cannot link %s into %s", name, qPrintable(package));
    }
    return {package + "/sessions.db", package + "/speakers.db"};
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::substituteFonts();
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
    const QString package = dir.filePath("package");
    const QString storage = dir.filePath("storage");
    if (!QDir().mkpath(package) || !QDir().mkpath(storage))
        qFatal("cannot make folders in %s", qPrintable(dir.path()));
    const ProgrammeFiles programme = writePackage(generated, package);
    const ConferenceData data = load(package);
    std::printf("%s\n", qPrintable(machineLine()));
    std::printf(
        "programme: %d sessions, %d speakers; files on %s; the search screen at 480 x 800, offscreen\n",
        sessions, static_cast<int>(generated.speakers.size()), qPrintable(fileSystemOf(dir.path())));

    SearchScreenKeys screen(package, storage);
    // Its first search builds its index.
    screen.type(QStringLiteral("zz"), [](const QString&, const SearchScreenKeys::KeyTimes&) {});
    screen.erase();

    std::vector<Round> all;
    for (int i = 0; i < rounds; ++i) {
        all.push_back(measure(programme, data, dir.path(), screen));
        print(qPrintable(QStringLiteral("round %1").arg(i + 1)), all.back());
    }
    if (rounds > 1) {
        std::vector<Round> byKey = all;
        std::sort(byKey.begin(), byKey.end(),
                  [](const Round& a, const Round& b) { return a.screen.ratio() < b.screen.ratio(); });
        std::vector<double> builds;
        std::vector<double> drawnMs;
        std::vector<double> hitsRatios;
        for (const Round& r : all) {
            builds.push_back(r.buildRatio());
            drawnMs.push_back(r.screen.p99);
            hitsRatios.push_back(r.index.ratio());
        }
        std::sort(builds.begin(), builds.end());
        std::sort(drawnMs.begin(), drawnMs.end());
        std::sort(hitsRatios.begin(), hitsRatios.end());
        print("median (by the ratio of a key to results drawn)", byKey[byKey.size() / 2]);
        std::printf(
            "spread: key to results drawn p99 %.2f-%.2f x, %.2f-%.2f ms; key to hits p99 %.2f-%.2f x; "
            "build %.2f-%.2f x\n",
            byKey.front().screen.ratio(), byKey.back().screen.ratio(), drawnMs.front(), drawnMs.back(),
            hitsRatios.front(), hitsRatios.back(), builds.front(), builds.back());
    }
    return 0;
}
