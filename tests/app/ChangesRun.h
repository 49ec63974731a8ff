#pragma once

// The small programme of the change records' app tests, the update files that change it, and runs
// of the real app against the stand-in data server that serves them.

#include "AppRun.h"
#include "DataServer.h"
#include "FixturePackage.h"

#include <QFile>
#include <QJsonArray>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

inline const QString kBase = QStringLiteral("/clients/mobile/quillon/2012/");
inline const QByteArray kTimeCheck = "<timecheck><timestamp>2012-04-14 18:00:00</timestamp></timecheck>";

inline QJsonObject session(int id, const char* day, const char* time, const char* room, const char* title) {
    const QString stamp = QStringLiteral("2012-04-%1 %2")
                              .arg(QString(day) == "Monday"    ? 16
                                   : QString(day) == "Tuesday" ? 17
                                                               : 18)
                              .arg(QString(time).startsWith("9") ? "09:00:00" : "14:15:00");
    return {{"sessionID", id},       {"day", day},
            {"time", time},          {"timestamp", stamp},
            {"title", title},        {"speakerID", "1"},
            {"trackName", "Mobile"}, {"room", room},
            {"hasChild", "TRUE"},    {"details", "<p>About it.</p>"}};
}

inline QJsonArray programme() {
    return {session(2001, "Monday", "2:15 PM to 3:15 PM", "Room 204", "Sync Done Right"),
            session(2002, "Monday", "2:15 PM to 3:15 PM", "Room 206", "Paper Prototypes"),
            session(2003, "Tuesday", "9:00 AM to 10:00 AM", "Room 204", "Offline First"),
            session(2004, "Tuesday", "2:15 PM to 3:15 PM", "Room 206", "Push, Politely"),
            session(2005, "Wednesday", "9:00 AM to 10:00 AM", "Harbour Hall", "Closing Keynote"),
            session(2006, "Wednesday", "9:00 AM to 10:00 AM", "Room 112", "Lightning Talks")};
}

inline const QStringList kSessionColumns{
    "sessionID", "time", "day",       "timestamp",    "title",    "speaker",     "speakerID", "speakerCount",
    "details",   "room", "trackName", "displayOrder", "hasChild", "externalURL", "endPos"};

// A run of the app on storage installed from the small programme, against the stand-in data
// server.
struct ChangesRun {
    FixturePackage package{oneSpeaker(), programme()};
    QTemporaryDir storage;
    DataServer data;

    QString db() const { return storage.filePath("sessions.db"); }
    int records() const { return querySql(db(), "SELECT count(*) FROM programme_changes").toInt(); }

    // The first run, without a network: the programme as shipped is what the attendee sees, and
    // stars 2001, 2003 and 2005.
    void install() {
        const AppResult r = runApp(AppOptions(storage.path(), package.path()), "settle\nquit\n");
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(execSql(db(), "UPDATE sessions SET favorite = 1 WHERE sessionID IN (2001, 2003, 2005)"),
                 QString());
    }

    // A session element of the update file: the session's row as installed, with some columns
    // told otherwise ("room=Harbour Hall|time=4:00 PM to 5:00 PM"); "add" and "update" carry every
    // column, as the server writes them.
    QByteArray element(const QString& action, int id, const QString& changes) const {
        QMap<QString, QString> values;
        for (const QString& column : kSessionColumns)
            values[column] =
                querySql(db(), QString("SELECT %1 FROM sessions WHERE sessionID = 2001").arg(column));
        for (const QString& column : kSessionColumns) {
            const QString installed =
                querySql(db(), QString("SELECT %1 FROM sessions WHERE sessionID = %2").arg(column).arg(id));
            if (!installed.isEmpty())
                values[column] = installed == "NULL" ? QString() : installed;
        }
        values["sessionID"] = QString::number(id);
        for (const QString& change : changes.split('|', Qt::SkipEmptyParts))
            values[change.section('=', 0, 0)] = change.section('=', 1);
        QString xml = QStringLiteral("<session><action>%1</action>").arg(action);
        if (action != "delete") {
            for (const QString& column : kSessionColumns)
                xml += QStringLiteral("<%1>%2</%1>").arg(column, values[column].toHtmlEscaped());
        } else {
            xml += QStringLiteral("<sessionID>%1</sessionID>").arg(id);
        }
        return (xml + "</session>").toUtf8();
    }

    AppResult start(const QByteArray& sessions, const QString& script = "settle\nstate\nquit\n",
                    const QString& network = "WIFI:up") {
        data.serve("timecheck.xml", kTimeCheck);
        data.serve("updates.xml", "<updates>" + sessions + "</updates>");
        const QString settings = storage.filePath("settings.ini");
        QFile file(settings);
        file.open(QIODevice::WriteOnly);
        file.write(QString("[update]\nbaseUrl=http://127.0.0.1:%1%2\n").arg(data.port()).arg(kBase).toUtf8());
        file.close();
        AppOptions options(storage.path(), package.path());
        options.network = network;
        options.extra = {"--settings", settings};
        return runApp(options, script);
    }
};

// The changes a state tells, as "2001 room starred unseen".
inline QStringList told(const QJsonObject& state) {
    QStringList out;
    for (const auto& v : state.value("changes").toArray()) {
        const QJsonObject c = v.toObject();
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(c.value("sessionID").toInt())
                   .arg(c.value("kind").toString(), c.value("starred").toBool() ? "starred" : "unstarred",
                        c.value("seen").toBool() ? "seen" : "unseen");
    }
    return out;
}

inline QStringList errorLines(const AppResult& r) {
    QStringList lines = r.errors.split('\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString& l) { return l.startsWith("QStandardPaths"); });
    return lines;
}
