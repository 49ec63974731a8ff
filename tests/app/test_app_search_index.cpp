// The search index in storage across runs of the real app: a start whose update changes a title
// over the stand-in data server brings an index built before up to date, with the records the
// update changed and no others, and a start leaves no index behind where none was built.

#include "AppRun.h"
#include "DataServer.h"
#include "FixturePackage.h"
#include "SearchIndex.h"
#include "system/Activity.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The update test also expects the server's last request to be this path plus updates.xml, so the
// base URL in the settings and that check must share one constant.
const QString kBase = QStringLiteral("/clients/mobile/quillon/2012/");

// Ids follow the index, so i = 0 gives 1001 at "9:00 AM" with the timestamp padded to 09:00:00. No
// two titles share a word, which lets a query of one title word single out its session.
QJsonArray programme() {
    const QStringList titles{"Harbour Lights", "Lantern Patterns", "Compass Roses"};
    QJsonArray sessions;
    for (int i = 0; i < titles.size(); ++i)
        sessions.append(
            QJsonObject{{"sessionID", 1001 + i},
                        {"day", "Monday"},
                        {"time", QString("%1:00 AM to %1:45 AM").arg(9 + i)},
                        {"timestamp", QString("2012-04-16 %1:00:00").arg(9 + i, 2, 10, QChar('0'))},
                        {"title", titles[i]},
                        {"speakerID", "1"},
                        {"trackName", "Mobile"},
                        {"room", "Lab B"},
                        {"hasChild", "TRUE"},
                        {"details", "<p>About.</p>"}});
    return sessions;
}

// Every start() and index() of one Run works on the same storage, so a later start finds what an
// earlier one left. A Run has to outlive the indexes it makes, because their log callback holds
// its this pointer.
struct Run {
    FixturePackage package{oneSpeaker(), programme()};
    QTemporaryDir storage;
    DataServer data;
    platform::Activity activity;
    QStringList log;

    QString indexFile() const { return storage.filePath("search.db"); }
    QString sessions() const { return storage.filePath("sessions.db"); }

    AppResult start(const QString& network) {
        QFile settings(storage.filePath("settings.ini"));
        // QVERIFY returns without a value and cannot be used in a function that returns an
        // AppResult, hence qFatal.
        if (!settings.open(QIODevice::WriteOnly))
            qFatal("cannot write the settings");
        settings.write(
            QString("[update]\nbaseUrl=http://127.0.0.1:%1%2\n").arg(data.port()).arg(kBase).toUtf8());
        // Closing flushes the text to disk before the app reads it.
        settings.close();
        AppOptions options(storage.path(), package.path());
        options.network = network;
        options.extra = {"--settings", settings.fileName()};
        return runApp(options, "settle\nstate\nquit\n");
    }

    // The index of storage, as the app's own is made.
    std::unique_ptr<SearchIndex> index() {
        return std::make_unique<SearchIndex>(
            activity, [this](const QString& line) { log << line; },
            SearchIndex::Files{indexFile(), sessions(), storage.filePath("speakers.db")});
    }

    // The answer arrives by signal, so a local event loop waits for it. If none comes within ten
    // seconds the list returned is empty, just as for a query without hits.
    QStringList found(SearchIndex& index, const QString& typed) {
        QStringList ids;
        QEventLoop loop;
        // With the loop as context, the connection ends when this function returns, so a late
        // answer cannot touch the locals captured by reference.
        QObject::connect(index.find(typed), &SearchRequest::found, &loop, [&](const SearchResults& results) {
            for (const SearchHit& hit : results.hits)
                ids << QString::number(hit.id);
            loop.quit();
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        return ids;
    }
};

} // namespace

class SearchIndexTest : public QObject {
    Q_OBJECT

private slots:
    void anUpdateBringsTheIndexUpToDate() {
        Run run;
        QCOMPARE(run.start("none").exitCode, 0);
        {
            // The first query builds the index. The block then destroys this object before the
            // next start works on the same storage.
            const std::unique_ptr<SearchIndex> index = run.index();
            QCOMPARE(run.found(*index, "harbour"), QStringList{"1001"});
            QCOMPARE(run.found(*index, "lantern"), QStringList{"1002"});
        }
        // A change the update does not make: the index keeps the words it had for the session.
        QCOMPARE(
            execSql(run.sessions(), "UPDATE sessions SET title = 'Untold Change' WHERE sessionID = 1003"),
            QString());
        run.data.serve("timecheck.xml", "<timecheck><timestamp>2012-04-14 18:00:00</timestamp></timecheck>");
        // 1001 gets a new title, 1002 is deleted, and 1003 is not mentioned.
        run.data.serve("updates.xml", "<updates><session><action>update</action><sessionID>1001</sessionID>"
                                      "<time>9:00 AM to 9:45 AM</time><day>Monday</day><timestamp>2012-04-16 "
                                      "09:00:00</timestamp><title>Quayside Sketches</title><speakerID>1"
                                      "</speakerID><trackName>Mobile</trackName><room>Lab B</room></session>"
                                      "<session><action>delete</action><sessionID>1002</sessionID></session>"
                                      "</updates>");
        const AppResult updated = run.start("WIFI:up");
        QCOMPARE(updated.exitCode, 0);
        // The update must have gone past the time check and fetched the changes themselves.
        QVERIFY2(run.data.requests().endsWith(kBase + "updates.xml"),
                 qPrintable(run.data.requests().join(',')));
        // Three Monday sessions less the deleted one.
        QCOMPARE(updated.states().first().value("counts").toObject().value("mondayData").toInt(), 2);
        const std::unique_ptr<SearchIndex> index = run.index();
        QCOMPARE(run.found(*index, "quayside"), QStringList{"1001"});
        QCOMPARE(run.found(*index, "harbour"), QStringList());
        QCOMPARE(run.found(*index, "lantern"), QStringList());
        // The stored title of 1003 is now "Untold Change", so finding it by "compass" and not by
        // "untold" shows that its record was not read again.
        QCOMPARE(run.found(*index, "compass"), QStringList{"1003"});
        QCOMPARE(run.found(*index, "untold"), QStringList());
        QVERIFY(index->current());
        // Both index objects write to this log, so it covers the searches before the update too.
        QCOMPARE(run.log, QStringList());
        QVERIFY2(!updated.errors.contains("search"), qPrintable(updated.errors));
    }

    // The index is built at its first use: a start, with or without an update, makes none.
    void noIndexUntilItIsUsed() {
        Run run;
        run.data.serve("timecheck.xml", "<timecheck><timestamp>2012-04-14 18:00:00</timestamp></timecheck>");
        run.data.serve("updates.xml", "<updates><session><action>delete</action><sessionID>1002</sessionID>"
                                      "</session></updates>");
        QCOMPARE(run.start("WIFI:up").exitCode, 0);
        QVERIFY(!QFile::exists(run.indexFile()));
        const std::unique_ptr<SearchIndex> index = run.index();
        QCOMPARE(run.found(*index, "lantern"), QStringList());
        // A hit here shows that the index was built, so the empty answer for "lantern" comes from
        // the deletion.
        QCOMPARE(run.found(*index, "harbour"), QStringList{"1001"});
    }
};

// No windows are needed here, but found() does need the application object this macro creates for
// its event loop.
QTEST_GUILESS_MAIN(SearchIndexTest)
#include "test_app_search_index.moc"
