// How fast the start-up update applies a large update file, and whether its cost per action
// stays flat: generated files of 1,000, 10,000 and 100,000 mixed actions (new and existing adds,
// updates, deletes, sessions and speakers), applied through the app's updater from the
// stand-in data server, with the change records written beside each statement as the app's
// session connection writes them, against the same statements run straight through SQLite on a
// copy of the same databases with the same journal settings; and, for what the records cost, the
// updater once more without them. Each size runs in a process of its own.
// The figures depend on the machine: the file system and what a sync costs on it, the journal
// and sync modes, the cost of handing a statement to the connection's thread and back, and of
// compiling a statement (the baseline compiles each one; the app's connection keeps them
// compiled). The benchmark measures and prints each of them.
//
// Each size is measured in several rounds (--rounds, default 3), a process each, and the round
// of the median ratio is shown with the spread: a sync that stalls for a moment in one round then
// does not decide the figure. Beside each, the longest the event thread was held while the
// updater ran, which is to stay within a frame; and before them, files of many shapes (an
// element of many attributes, entities, attribute defaults, namespaces) read for their form at
// two sizes, each taking about twice as long at twice the size.
//
// usage: bench-update [--actions N] [--rounds N] [--dir DIR]
//        (with --actions, one size, as one line of JSON; --dir: where the files go, default /tmp)

#include "ChangeRecords.h"
#include "CpuTime.h"
#include "DataUpdater.h"
#include "Device.h"
#include "MachineFacts.h"
#include "ProgrammeWriter.h"
#include "UpdateDocument.h"
#include "UpdateFile.h"
#include "sql/SqlConnection.h"
#include "system/Activity.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kProgrammeSessions = 2000;
constexpr int kProgrammeSpeakers = 500;

QJsonArray programmeSessions() {
    QJsonArray out;
    for (int i = 0; i < kProgrammeSessions; ++i)
        out.append(QJsonObject{{"sessionID", 1000 + i},
                               {"day", "Monday"},
                               {"time", "10:00 AM"},
                               {"timestamp", "2012-04-16 10:00:00"},
                               {"title", "A session"},
                               {"speaker", "Ines Mora"},
                               {"speakerCount", 1},
                               {"speakerID", "1"},
                               {"trackName", "Mobile"},
                               {"room", "Lab B"},
                               {"hasChild", "TRUE"},
                               {"details", QString(600, 'd')}});
    return out;
}

QJsonArray programmeSpeakers() {
    QJsonArray out;
    for (int i = 0; i < kProgrammeSpeakers; ++i)
        out.append(
            QJsonObject{{"speaker_id", 1 + i}, {"speaker_firstname", "First"}, {"speaker_lastname", "Last"}});
    return out;
}

// Text of the given length that compresses as prose does, not as one letter repeated: the
// client refuses an answer that inflates far beyond what came over the wire.
QString filler(int seed, int length) {
    const char* words[] = {"session", "speaker", "mobile", "design", "quiet",  "river",  "lantern", "compass",
                           "garden",  "harbour", "pixel",  "thread", "yellow", "marble", "orbit",   "ember"};
    QString out;
    auto state = static_cast<unsigned>(seed) * 2654435761U + 1;
    while (out.size() < length) {
        state = state * 1103515245U + 12345U;
        out += QLatin1String(words[(state >> 16) % 16]) + QString::number((state >> 8) % 97) + ' ';
    }
    out.truncate(length);
    return out;
}

// Actions in turn: an update, a new add, an existing add, a delete; four sessions to a speaker.
QByteArray updateFile(int actions) {
    QByteArray xml = "<updates>";
    int session = 0;
    int speaker = 0;
    for (int i = 0; i < actions; ++i) {
        const char* kinds[] = {"update", "add", "add", "delete"};
        const char* kind = kinds[i % 4];
        if (i % 5 == 4) {
            const int id = i % 4 == 1 ? 100000 + speaker : 1 + speaker % kProgrammeSpeakers;
            ++speaker;
            xml += QStringLiteral(
                       "<speakerData><action>%1</action><speaker_id>%2</speaker_id><speaker_firstname>Noor"
                       "</speaker_firstname><speaker_lastname>Haddad</speaker_lastname><speaker_photo>-"
                       "</speaker_photo><speaker_bio>&lt;p&gt;%3&lt;/p&gt;</speaker_bio></speakerData>")
                       .arg(kind)
                       .arg(id)
                       .arg(filler(i, 400))
                       .toUtf8();
            continue;
        }
        const int id = i % 4 == 1 ? 200000 + session : 1000 + session % kProgrammeSessions;
        ++session;
        xml += QStringLiteral(
                   "<session><action>%1</action><sessionID>%2</sessionID><time>11:00 AM</time><day>Tuesday"
                   "</day><timestamp>2012-04-17 11:00:00</timestamp><title>Changed</title><speaker>Noor "
                   "Haddad</speaker><speakerID>2</speakerID><speakerCount>1</speakerCount><details>&lt;p&gt;"
                   "%3&lt;/p&gt;</details><room>112</room><trackName>Design</trackName><displayOrder>1"
                   "</displayOrder><externalURL>-</externalURL><hasChild>TRUE</hasChild><endPos>500</endPos>"
                   "</session>")
                   .arg(kind)
                   .arg(id)
                   .arg(filler(i, 600))
                   .toUtf8();
    }
    return xml + "</updates>";
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// One action of the file as the baseline runs it: on which database, and its statements (an
// add: the lookup, then the insert when the lookup finds nothing).
struct Step {
    bool sessions;
    UpdateAction action;
    UpdateStatement statement;
    UpdateStatement insert;
};

// The statements of the file, made before the baseline is timed, sessions first.
std::vector<Step> steps(const UpdateDocument& document) {
    std::vector<Step> out;
    for (const bool sessions : {true, false}) {
        for (const qsizetype at : document.childrenNamed(sessions ? "session" : "speakerData")) {
            const XmlElement e = document.child(at);
            Step step{sessions, actionOf(e), {}, {}};
            switch (step.action) {
            case UpdateAction::Update:
                step.statement = sessions ? sessionUpdate(e) : speakerUpdate(e);
                break;
            case UpdateAction::Delete:
                step.statement = sessions ? sessionDelete(e) : speakerDelete(e);
                break;
            case UpdateAction::Add:
                step.statement = sessions ? sessionLookup(e) : speakerLookup(e);
                step.insert = sessions ? sessionInsert(e) : speakerInsert(e);
                break;
            case UpdateAction::Other:
                break;
            }
            out.push_back(std::move(step));
        }
    }
    return out;
}

// How long a span took, in wall time and in CPU time of the whole process.
struct Span {
    double ms = 0;
    double cpuMs = 0;
};

// The same statements straight through SQLite, each its own commit, as the updater sends them.
Span baseline(const QString& dir, const std::vector<Step>& plan) {
    sqlite3* sessions = nullptr;
    sqlite3* speakers = nullptr;
    sqlite3_open((dir + "/sessions.db").toUtf8().constData(), &sessions);
    sqlite3_open((dir + "/speakers.db").toUtf8().constData(), &speakers);
    for (sqlite3* db : {sessions, speakers})
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    auto exec = [](sqlite3* db, const UpdateStatement& s) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, s.text.toUtf8().constData(), -1, &stmt, nullptr);
        for (const auto& [name, v] : s.params) {
            const int i = sqlite3_bind_parameter_index(stmt, name.toUtf8().constData());
            if (v.type == platform::SqlValue::Type::Integer)
                sqlite3_bind_int64(stmt, i, v.integer);
            else if (v.type == platform::SqlValue::Type::Text)
                sqlite3_bind_text(stmt, i, v.text.toUtf8().constData(), -1, SQLITE_TRANSIENT);
            else if (v.type == platform::SqlValue::Type::Real)
                sqlite3_bind_double(stmt, i, v.real);
        }
        bool row = false;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            row = true;
        sqlite3_finalize(stmt);
        return row;
    };
    QElapsedTimer t;
    t.start();
    const double cpuAtStart = processCpuMs();
    for (const Step& step : plan) {
        sqlite3* db = step.sessions ? sessions : speakers;
        if (step.action == UpdateAction::Update || step.action == UpdateAction::Delete)
            exec(db, step.statement);
        else if (step.action == UpdateAction::Add && !exec(db, step.statement))
            exec(db, step.insert);
    }
    const Span span{static_cast<double>(t.nsecsElapsed()) / 1e6, processCpuMs() - cpuAtStart};
    sqlite3_close(sessions);
    sqlite3_close(speakers);
    return span;
}

// What applying the file through the app's updater took: the milliseconds from the arrival of the
// update file to the end of its application (negative when it did not arrive), the CPU time of
// the process meanwhile, and the longest the event thread was held meanwhile (between two turns
// of its loop, as a 1 ms timer sees them).
struct UpdaterRun {
    double ms = -1;
    double cpuMs = 0;
    double heldMs = 0;
};

UpdaterRun throughTheUpdater(const QString& dir, const QString& serverDir, bool withRecords) {
    QProcess server;
    const QString portFile = serverDir + "/port";
    // A run before this one left the port it was given.
    QFile::remove(portFile);
    server.start(QStringLiteral(QUILLON_SERVER),
                 {"--port", "0", "--data-dir", serverDir, "--port-file", portFile});
    QElapsedTimer wait;
    wait.start();
    while (!QFile::exists(portFile) && wait.elapsed() < 10000)
        server.waitForReadyRead(20);
    QFile f(portFile);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString port = QString::fromLatin1(f.readAll()).trimmed();

    platform::Settings settings;
    // The stand-in server compresses a large file for a while before it sends it.
    settings.networkTimeoutMs = 300000;
    platform::Device device(
        {{480, 800}, platform::AppFolders(dir, dir), settings, QStringLiteral("WIFI:up"), {}, false});
    platform::SqlConnection sessions(device.activity());
    platform::SqlConnection speakers(device.activity());
    QEventLoop loop;
    int opened = 0;
    for (platform::SqlConnection* c : {&sessions, &speakers})
        QObject::connect(c, &platform::SqlConnection::opened, &loop, [&] {
            if (++opened == 2)
                loop.quit();
        });
    sessions.openAsync(dir + "/sessions.db");
    speakers.openAsync(dir + "/speakers.db");
    loop.exec();
    // As the app's session connection: the change records are written beside each statement.
    ChangeRecords changes(sessions,
                          [](const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); });
    if (withRecords) {
        changes.opened(true);
        changes.whenReady([&loop] { loop.quit(); });
        loop.exec();
    }
    // The clock starts when the update file has arrived: what is measured is applying it.
    QElapsedTimer t;
    QElapsedTimer sinceTurn;
    double cpuAtStart = 0;
    UpdaterRun run;
    QTimer turns;
    turns.setTimerType(Qt::PreciseTimer);
    turns.setInterval(1);
    QObject::connect(&turns, &QTimer::timeout, &loop, [&] {
        run.heldMs = std::max(run.heldMs, static_cast<double>(sinceTurn.nsecsElapsed()) / 1e6);
        sinceTurn.start();
    });
    DataUpdater updater(device.services(), sessions, speakers,
                        {[] { return true; },
                         [&](const QString& status) {
                             if (status == QLatin1String("Updating...")) {
                                 cpuAtStart = processCpuMs();
                                 t.start();
                                 sinceTurn.start();
                                 turns.start();
                             }
                         },
                         [&] { loop.quit(); }});
    updater.checkForUpdates(QStringLiteral("http://127.0.0.1:%1/clients/mobile/quillon/2012/").arg(port),
                            std::nullopt);
    loop.exec();
    // An update file that never arrived applied nothing: no figure.
    if (t.isValid()) {
        run.ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
        run.cpuMs = processCpuMs() - cpuAtStart;
    }
    server.terminate();
    server.waitForFinished();
    return run;
}

// Files of many shapes read for their form, as the updater reads them, at two sizes: whatever
// the shape, twice the size takes about twice the time (a shape that a reader takes quadratic
// time over would take four times). Prints one line a shape; whether each doubling took at most
// 2.5 times as long (shapes read in a few milliseconds at both sizes count as met).
bool readingEveryShape() {
    const auto fill = [](qsizetype size, QByteArray head, const QByteArray& unit, const QByteArray& tail) {
        while (head.size() < size)
            head += unit;
        return head + tail;
    };
    const QByteArray session = updateFile(1).mid(9).chopped(10);
    const auto wide = [](qsizetype size, int attributes) {
        QByteArray out = "<session";
        for (int i = 0; out.size() < size && i < attributes; ++i)
            out += " a" + QByteArray::number(i) + "=\"\"";
        return out + "/>";
    };
    QByteArray defaults = "<!DOCTYPE u [";
    for (int i = 0; i < 60; ++i)
        defaults += "<!ATTLIST e" + QByteArray::number(i) + " a CDATA 'x'>";
    QByteArray namespaces = "<u";
    for (int i = 0; i < 1000; ++i)
        namespaces += " xmlns:p" + QByteArray::number(i) + "=\"u\"";
    const std::vector<std::pair<const char*, std::function<QByteArray(qsizetype)>>> shapes{
        {"the server's form", [&](qsizetype n) { return fill(n, "<updates>", session, "</updates>"); }},
        {"the same with a document type",
         [&](qsizetype n) { return fill(n, "<!DOCTYPE updates><updates>", session, "</updates>"); }},
        {"one element of many attributes",
         [&](qsizetype n) { return "<updates>" + wide(n, 1 << 30) + "</updates>"; }},
        {"the same with a document type",
         [&](qsizetype n) { return "<!DOCTYPE u><updates>" + wide(n, 1 << 30) + "</updates>"; }},
        {"elements of 64 attributes",
         [&](qsizetype n) { return fill(n, "<!DOCTYPE u><u>", wide(n, 64), "</u>"); }},
        {"an entity of 4,000 characters at every turn",
         [&](qsizetype n) {
             return fill(n, "<!DOCTYPE u [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]><u>", "&e;", "</u>");
         }},
        {"60 attribute defaults for other elements",
         [&](qsizetype n) { return fill(n, defaults + "]><u>", "<s/>", "</u>"); }},
        {"1,000 namespaces, a prefix at every turn",
         [&](qsizetype n) { return fill(n, namespaces + ">", "<p0:x/>", "</u>"); }},
    };
    constexpr qsizetype kSize = qsizetype{2350} * 1000;
    std::printf("reading files of every shape for their form, at %.2f and %.2f MB:\n",
                static_cast<double>(kSize) / 1e6, static_cast<double>(2 * kSize) / 1e6);
    bool linear = true;
    for (const auto& [name, make] : shapes) {
        double ms[2] = {0, 0};
        bool read = false;
        for (int i = 0; i < 2; ++i) {
            const QByteArray bytes = make(kSize * (i + 1));
            QElapsedTimer t;
            t.start();
            read = UpdateDocument::read(bytes).has_value();
            ms[i] = static_cast<double>(t.nsecsElapsed()) / 1e6;
        }
        const bool timed = ms[1] >= 10;
        linear = linear && (!timed || ms[1] <= 2.5 * ms[0]);
        std::printf("  %-46s %8.1f ms %8.1f ms  %s  %s\n", name, ms[0], ms[1],
                    timed ? qPrintable(QStringLiteral("%1 x").arg(ms[1] / ms[0], 0, 'f', 2)) : "   -  ",
                    read ? "read" : "refused");
    }
    return linear;
}

// What the two databases of a folder hold, in short: rows, and the sums of their text lengths.
QString contents(const QString& dir) {
    QString out;
    for (const auto& [file, query] :
         {std::pair{"/sessions.db",
                    "SELECT count(*), total(length(details)), total(length(title)) FROM sessions"},
          std::pair{"/speakers.db", "SELECT count(*), total(length(speaker_bio)) FROM speakers"}}) {
        sqlite3* db = nullptr;
        sqlite3_open((dir + file).toUtf8().constData(), &db);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, query, -1, &stmt, nullptr);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                out += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))) + ' ';
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    return out;
}

// What a sync of a small write costs on the file system of `dir`, in microseconds (median).
double syncMicros(const QString& dir) {
    std::vector<double> times;
    QFile f(dir + "/sync-probe");
    if (!f.open(QIODevice::WriteOnly))
        return -1;
    const QByteArray page(4096, 'p');
    for (int i = 0; i < 21; ++i) {
        f.write(page);
        f.flush();
        QElapsedTimer t;
        t.start();
        ::fsync(f.handle());
        times.push_back(static_cast<double>(t.nsecsElapsed()) / 1000.0);
    }
    f.close();
    f.remove();
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A call handed to a thread's event loop and its answer handed back, in microseconds (median):
// what a hand-over costs through Qt's events on this machine.
double eventLoopRoundTripMicros() {
    QThread worker;
    QObject onWorker;
    onWorker.moveToThread(&worker);
    worker.start();
    std::vector<double> times;
    QEventLoop loop;
    for (int i = 0; i < 2001; ++i) {
        QElapsedTimer t;
        t.start();
        QMetaObject::invokeMethod(&onWorker, [&loop] {
            QMetaObject::invokeMethod(
                &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        });
        loop.exec();
        times.push_back(static_cast<double>(t.nsecsElapsed()) / 1000.0);
    }
    worker.quit();
    worker.wait();
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A statement that touches no table, sent through the app's connection and answered, each one
// sent from the answer of the one before as the updater sends them, in microseconds (median):
// what a statement of the updater costs on its way there and back.
double statementRoundTripMicros(const QString& dir) {
    platform::Activity activity;
    platform::SqlConnection connection(activity);
    connection.openAsync(dir + "/round-trip.db");
    std::vector<double> times;
    QEventLoop loop;
    QElapsedTimer t;
    std::function<void()> next = [&] {
        t.start();
        platform::SqlStatement* statement = connection.execute(QStringLiteral("SELECT 1"));
        QObject::connect(statement, &platform::SqlStatement::result, &loop, [&] {
            times.push_back(static_cast<double>(t.nsecsElapsed()) / 1000.0);
            if (times.size() < 2001)
                next();
            else
                loop.quit();
        });
    };
    next();
    loop.exec();
    QFile::remove(dir + "/round-trip.db");
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Compiling the session update once, in microseconds (median), and the modes that a
// connection set up as the app's gets.
struct SqliteFacts {
    double prepareMicros = 0;
    QString journalMode;
    QString synchronous;
    int autoCheckpoint = 0;
};

SqliteFacts sqliteFacts(const QString& dir) {
    SqliteFacts facts;
    const auto programme = completeProgramme(programmeSpeakers(), programmeSessions());
    const QString probe = dir + "/facts";
    QDir().mkpath(probe);
    if (!programme || !writeProgramme(programme.value(), probe))
        return facts;
    sqlite3* db = nullptr;
    sqlite3_open((probe + "/sessions.db").toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    auto pragma = [db](const char* name) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, (QByteArray("PRAGMA ") + name).constData(), -1, &stmt, nullptr);
        QString value;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return value;
    };
    facts.journalMode = pragma("journal_mode");
    const QString sync = pragma("synchronous");
    const char* syncNames[] = {"OFF", "NORMAL", "FULL", "EXTRA"};
    facts.synchronous = sync.toInt() >= 0 && sync.toInt() < 4 ? syncNames[sync.toInt()] : sync;
    facts.autoCheckpoint = pragma("wal_autocheckpoint").toInt();
    const std::optional<XmlElement> file = parseXml(updateFile(1));
    if (!file)
        return facts;
    const QByteArray text = sessionUpdate(*file->childrenNamed("session").first()).text.toUtf8();
    std::vector<double> times;
    for (int i = 0; i < 201; ++i) {
        QElapsedTimer t;
        t.start();
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, text.constData(), -1, &stmt, nullptr);
        sqlite3_finalize(stmt);
        times.push_back(static_cast<double>(t.nsecsElapsed()) / 1000.0);
    }
    sqlite3_close(db);
    QDir(probe).removeRecursively();
    std::sort(times.begin(), times.end());
    facts.prepareMicros = times[times.size() / 2];
    return facts;
}

// One size, measured in this process: the figures as one JSON object, or an empty one.
QJsonObject measure(int actions, const QString& dir) {
    QTemporaryDir work(dir + "/bench-update-XXXXXX");
    const QString ours = work.filePath("ours");
    const QString withoutRecords = work.filePath("without-records");
    const QString theirs = work.filePath("baseline");
    const QString served = work.filePath("served");
    const auto programme = completeProgramme(programmeSpeakers(), programmeSessions());
    for (const QString& d : {ours, withoutRecords, theirs, served})
        QDir().mkpath(d);
    if (!programme || !writeProgramme(programme.value(), ours) ||
        !writeProgramme(programme.value(), withoutRecords) || !writeProgramme(programme.value(), theirs)) {
        std::fputs("bench-update: cannot build the programme\n", stderr);
        return {};
    }
    const QByteArray updates = updateFile(actions);
    write(served + "/updates.xml", updates);
    write(served + "/timecheck.xml", "<t><timestamp>2012-04-14 18:00:00</timestamp></t>");
    // What the updater does with the file before its first statement: reading it for its form.
    QElapsedTimer parse;
    parse.start();
    const std::optional<UpdateDocument> document = UpdateDocument::read(updates);
    const double parseMs = static_cast<double>(parse.nsecsElapsed()) / 1e6;
    if (!document) {
        std::fputs("bench-update: the generated update file does not read\n", stderr);
        return {};
    }
    const Span base = baseline(theirs, steps(*document));
    const UpdaterRun run = throughTheUpdater(ours, served, true);
    const double updater = run.ms;
    // The same updater without the records, in the same process: what the records themselves cost.
    const double plain = throughTheUpdater(withoutRecords, served, false).ms;
    if (updater < 0 || plain < 0) {
        std::fputs("bench-update: the stand-in server did not start or the update file did not arrive\n",
                   stderr);
        return {};
    }
    if (contents(ours) != contents(theirs)) {
        std::fputs("bench-update: the updater and the baseline left different databases\n", stderr);
        return {};
    }
    const QString records = [&ours] {
        sqlite3* db = nullptr;
        sqlite3_open((ours + "/sessions.db").toUtf8().constData(), &db);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM programme_changes", -1, &stmt, nullptr);
        QString count = sqlite3_step(stmt) == SQLITE_ROW
                            ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)))
                            : QString();
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return count;
    }();
    return {{"actions", actions},
            {"fileMiB", static_cast<double>(updates.size()) / (1024.0 * 1024.0)},
            {"changeRecords", records.toInt()},
            {"parseMs", parseMs},
            {"updaterMs", updater},
            {"withoutRecordsMs", plain},
            {"heldMs", run.heldMs},
            {"baselineMs", base.ms},
            {"updaterCpuMs", run.cpuMs},
            {"baselineCpuMs", base.cpuMs}};
}

// The CPU time of the same spans, each size's round of the median CPU ratio with the spread;
// whether the updater's CPU per action is at most 1.5 x the baseline's at the smallest and the
// largest size.
bool printCpuTime(const std::vector<std::vector<QJsonObject>>& roundsOfSizes, int rounds) {
    const auto ratioOf = [](const QJsonObject& m) {
        return m.value("updaterCpuMs").toDouble() / m.value("baselineCpuMs").toDouble();
    };
    std::printf("\nCPU time of the same spans, every thread of the process (the baseline runs on one): the "
                "round of the median ratio of %d, and the ratio's spread\n\n",
                rounds);
    std::printf("  %8s %11s %11s %7s %15s %13s %13s %9s\n", "actions", "updater ms", "baseline ms", "ratio",
                "(spread)", "updater us/a", "baseline us/a", "cpu/wall");
    std::vector<double> ratios;
    for (std::vector<QJsonObject> measured : roundsOfSizes) {
        std::sort(measured.begin(), measured.end(),
                  [&](const QJsonObject& a, const QJsonObject& b) { return ratioOf(a) < ratioOf(b); });
        const QJsonObject& s = measured[measured.size() / 2];
        const int actions = s.value("actions").toInt();
        const double updater = s.value("updaterCpuMs").toDouble();
        const double base = s.value("baselineCpuMs").toDouble();
        const QString spread = QStringLiteral("(%1-%2)")
                                   .arg(ratioOf(measured.front()), 0, 'f', 2)
                                   .arg(ratioOf(measured.back()), 0, 'f', 2);
        std::printf("  %8d %11.1f %11.1f %6.2fx %15s %13.1f %13.1f %8.2fx\n", actions, updater, base,
                    updater / base, qPrintable(spread), 1000 * updater / actions, 1000 * base / actions,
                    updater / s.value("updaterMs").toDouble());
        ratios.push_back(updater / base);
    }
    std::printf("\n");
    return ratios.front() <= 1.5 && ratios.back() <= 1.5;
}

QJsonObject measureInChild(const QString& self, int actions, const QString& dir) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, {QStringLiteral("--actions"), QString::number(actions), QStringLiteral("--dir"), dir});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return {};
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    return QJsonDocument::fromJson(lines.last()).object();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption actionsOption("actions", "One size, as a line of JSON.", "N");
    const QCommandLineOption roundsOption("rounds", "Rounds a size (default 3).", "N", "3");
    const QCommandLineOption dirOption("dir", "Where the files go.", "DIR", QDir::tempPath());
    parser.addOptions({actionsOption, roundsOption, dirOption});
    bool roundsOk = false;
    const int rounds =
        parser.parse(QCoreApplication::arguments()) ? parser.value(roundsOption).toInt(&roundsOk) : 0;
    if (!roundsOk || rounds < 1 || !parser.positionalArguments().isEmpty()) {
        std::fputs("usage: bench-update [--actions N] [--rounds N] [--dir DIR]\n", stderr);
        return 2;
    }
    const QString dir = QDir(parser.value(dirOption)).absolutePath();
    if (parser.isSet(actionsOption)) {
        const QJsonObject figures = measure(parser.value(actionsOption).toInt(), dir);
        if (figures.isEmpty())
            return 1;
        std::printf("%s\n", QJsonDocument(figures).toJson(QJsonDocument::Compact).constData());
        return 0;
    }

    const SqliteFacts facts = sqliteFacts(dir);
    const double sync = syncMicros(dir);
    const double eventLoopRoundTrip = eventLoopRoundTripMicros();
    const double statementRoundTrip = statementRoundTripMicros(dir);
    std::printf(
        "applying an update file (parse and statements): the app's updater, which writes the change records "
        "beside each statement, against the same statements run straight through SQLite, one commit each\n");
    std::printf("%s\n", qPrintable(machineLine()));
    std::printf("files on %s; a 4 KiB write and sync there: %.0f us\n", qPrintable(fileSystemOf(dir)), sync);
    std::printf("SQLite %s, journal_mode=%s, synchronous=%s, wal_autocheckpoint=%d pages\n",
                sqlite3_libversion(), qPrintable(facts.journalMode), qPrintable(facts.synchronous),
                facts.autoCheckpoint);
    std::printf(
        "compiling the session update: %.1f us (the baseline does it for every statement, the app's "
        "connection once);\n  a call to a thread and back through Qt's event loops: %.1f us; an empty "
        "statement to the app's connection and back, as each statement of the updater goes and comes: "
        "%.1f us\n\n",
        facts.prepareMicros, eventLoopRoundTrip, statementRoundTrip);
    const bool everyShape = readingEveryShape();
    std::printf(
        "\neach size: the round of the median ratio of %d, and the ratio's spread over them; held: the "
        "longest the event thread was held while the updater ran\n\n",
        rounds);
    std::printf("  %8s %9s %9s %11s %11s %7s %15s %13s %13s %8s %8s %14s\n", "actions", "file MiB",
                "parse ms", "updater ms", "baseline ms", "ratio", "(spread)", "updater us/a", "baseline us/a",
                "held ms", "records", "w/o records ms");
    std::vector<QJsonObject> sizes;
    std::vector<std::vector<QJsonObject>> roundsOfSizes;
    for (const int actions : {1000, 10000, 100000}) {
        std::vector<QJsonObject> measured;
        for (int round = 0; round < rounds; ++round) {
            measured.push_back(measureInChild(QCoreApplication::applicationFilePath(), actions, dir));
            if (measured.back().isEmpty()) {
                std::fprintf(stderr, "bench-update: the run of %d actions failed\n", actions);
                return 1;
            }
        }
        const auto ratioOf = [](const QJsonObject& m) {
            return m.value("updaterMs").toDouble() / m.value("baselineMs").toDouble();
        };
        std::sort(measured.begin(), measured.end(),
                  [&](const QJsonObject& a, const QJsonObject& b) { return ratioOf(a) < ratioOf(b); });
        // The round of the median ratio stands for the size.
        const QJsonObject& s = measured[measured.size() / 2];
        const double updater = s.value("updaterMs").toDouble();
        const double base = s.value("baselineMs").toDouble();
        const QString spread = QStringLiteral("(%1-%2)")
                                   .arg(ratioOf(measured.front()), 0, 'f', 2)
                                   .arg(ratioOf(measured.back()), 0, 'f', 2);
        std::printf("  %8d %9.1f %9.1f %11.1f %11.1f %6.2fx %15s %13.1f %13.1f %8.1f %8d %14.1f\n", actions,
                    s.value("fileMiB").toDouble(), s.value("parseMs").toDouble(), updater, base,
                    updater / base, qPrintable(spread), 1000 * updater / actions, 1000 * base / actions,
                    s.value("heldMs").toDouble(), s.value("changeRecords").toInt(),
                    s.value("withoutRecordsMs").toDouble());
        sizes.push_back(s);
        roundsOfSizes.push_back(measured);
    }
    const bool withinBaseline = std::all_of(sizes.begin(), sizes.end(), [](const QJsonObject& s) {
        return s.value("updaterMs").toDouble() <= 1.5 * s.value("baselineMs").toDouble();
    });
    const double flat =
        (sizes[2].value("updaterMs").toDouble() / 100000) / (sizes[0].value("updaterMs").toDouble() / 1000);
    // A frame at 60 Hz.
    const bool neverHeld = std::all_of(sizes.begin(), sizes.end(), [](const QJsonObject& s) {
        return s.value("heldMs").toDouble() <= 16.7;
    });
    std::printf(
        "targets: each at most 1.5 x the baseline: %s; per action at 100,000 %.2f x that at 1,000, at most "
        "1.2 x: %s;\n  the event thread held at most a frame (16.7 ms): %s; every shape read in at most 2.5 "
        "x "
        "the time at twice the size: %s\n",
        withinBaseline ? "met" : "MISSED", flat, flat <= 1.2 ? "met" : "MISSED", neverHeld ? "met" : "MISSED",
        everyShape ? "met" : "MISSED");
    const bool cpuWithin = printCpuTime(roundsOfSizes, rounds);
    std::printf(
        "  the updater's CPU per action at most 1.5 x the baseline's at 1,000 and 100,000 actions: %s\n",
        cpuWithin ? "met" : "MISSED");
    return 0;
}
