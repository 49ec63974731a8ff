// How fast the start-up update applies a large update file: generated files of 1,000 and
// 10,000 mixed actions (new and existing adds, updates, deletes, sessions and speakers), applied
// through the app's updater from the stand-in data server, against the same statements run
// straight through SQLite on a copy of the same databases with the same journal settings.
//
// usage: bench-update

#include "DataUpdater.h"
#include "Device.h"
#include "ProgrammeWriter.h"
#include "UpdateFile.h"
#include "sql/SqlConnection.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sqlite3.h>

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
                       .arg(QString(400, 'b'))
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
                   .arg(QString(600, 'x'))
                   .toUtf8();
    }
    return xml + "</updates>";
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The same statements straight through SQLite, each its own commit, as the updater sends them.
double baseline(const QString& dir, const XmlElement& root) {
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
    for (const XmlElement* s : root.childrenNamed("session")) {
        switch (actionOf(*s)) {
        case UpdateAction::Update:
            exec(sessions, sessionUpdate(*s));
            break;
        case UpdateAction::Delete:
            exec(sessions, sessionDelete(*s));
            break;
        case UpdateAction::Add:
            if (!exec(sessions, sessionLookup(*s)))
                exec(sessions, sessionInsert(*s));
            break;
        case UpdateAction::Other:
            break;
        }
    }
    for (const XmlElement* s : root.childrenNamed("speakerData")) {
        switch (actionOf(*s)) {
        case UpdateAction::Update:
            exec(speakers, speakerUpdate(*s));
            break;
        case UpdateAction::Delete:
            exec(speakers, speakerDelete(*s));
            break;
        case UpdateAction::Add:
            if (!exec(speakers, speakerLookup(*s)))
                exec(speakers, speakerInsert(*s));
            break;
        case UpdateAction::Other:
            break;
        }
    }
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    sqlite3_close(sessions);
    sqlite3_close(speakers);
    return ms;
}

// The app's updater, fed by the stand-in server; returns the milliseconds from the arrival of the
// update file to the end of its application, or a negative value.
double throughTheUpdater(const QString& dir, const QString& serverDir) {
    QProcess server;
    const QString portFile = serverDir + "/port";
    server.start(QStringLiteral(QUILLON_SERVER),
                 {"--port", "0", "--data-dir", serverDir, "--port-file", portFile});
    QElapsedTimer wait;
    wait.start();
    while (!QFile::exists(portFile) && wait.elapsed() < 10000)
        server.waitForReadyRead(20);
    QFile f(portFile);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString port = QString::fromLatin1(f.readAll()).trimmed();

    platform::Settings settings;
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
    // The clock starts when the update file has arrived: what is measured is applying it.
    QElapsedTimer t;
    DataUpdater updater(device.services(), sessions, speakers,
                        {[] { return true; },
                         [&](const QString& status) {
                             if (status == QLatin1String("Updating..."))
                                 t.start();
                         },
                         [&] { loop.quit(); }});
    updater.checkForUpdates(QStringLiteral("http://127.0.0.1:%1/clients/mobile/quillon/2012/").arg(port),
                            std::nullopt);
    loop.exec();
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    server.terminate();
    server.waitForFinished();
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf(
        "applying an update file (parse and statements): the app's updater against the same statements run "
        "straight through SQLite (WAL, synchronous=NORMAL, one commit each)\n");
    bool met = true;
    for (const int actions : {1000, 10000}) {
        QTemporaryDir work;
        const QString ours = work.filePath("ours");
        const QString theirs = work.filePath("baseline");
        const QString served = work.filePath("served");
        const auto programme = completeProgramme(programmeSpeakers(), programmeSessions());
        for (const QString& d : {ours, theirs, served})
            QDir().mkpath(d);
        if (!programme || !writeProgramme(programme.value(), ours) ||
            !writeProgramme(programme.value(), theirs)) {
            std::fputs("bench-update: cannot build the programme\n", stderr);
            return 1;
        }
        const QByteArray updates = updateFile(actions);
        write(served + "/updates.xml", updates);
        write(served + "/timecheck.xml", "<t><timestamp>2012-04-14 18:00:00</timestamp></t>");
        const double base = baseline(theirs, *parseXml(updates));
        const double updater = throughTheUpdater(ours, served);
        if (updater < 0) {
            std::fputs("bench-update: the stand-in server did not start\n", stderr);
            return 1;
        }
        std::printf("  %5d actions: updater %8.1f ms, baseline %8.1f ms, ratio %.2f x\n", actions, updater,
                    base, updater / base);
        met = met && updater <= 2 * base && (actions < 10000 || updater < 2000);
    }
    std::printf("targets: at most 2 x the baseline, and 10,000 actions under 2 s: %s\n",
                met ? "met" : "MISSED");
    return 0;
}
