// The search: what a typed text becomes as the index's query, what a description's HTML gives
// the index to find, and the index itself on a small programme written by the build's own
// writer: a table of queries and what they find, in the order the screens list it; the index
// brought up to date with only the records an update changed; and every way its file can be
// missing, damaged or left behind.

#include "FixturePackage.h"
#include "SearchIndex.h"
#include "SearchQuery.h"
#include "SearchRecords.h"
#include "SearchText.h"
#include "system/Activity.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <QTimer>
#include <memory>

namespace {

// A session that begins at `start` ("09:00") and runs for an hour.
QJsonObject session(int id, const QString& day, const QString& start, const QString& title,
                    const QString& room, const QString& track, const QString& speakerID,
                    const QString& details) {
    // Holds the lower-case "sunday" too, so that session 1005 gets a proper timestamp and differs
    // from the others in nothing but its day's name.
    static const QHash<QString, QString> dates{
        {"Sunday", "2012-04-15"}, {"Monday", "2012-04-16"}, {"sunday", "2012-04-15"}};
    const QTime begins = QTime::fromString(start, "HH:mm");
    // The time text and the timestamp both come from `start`, so they cannot disagree: "10:00"
    // gives "10:00 AM to 11:00 AM" and, on Sunday, "2012-04-15 10:00:00".
    return QJsonObject{
        {"sessionID", id},
        {"day", day},
        {"time", begins.toString("h:mm AP") + " to " + begins.addSecs(3600).toString("h:mm AP")},
        {"timestamp", dates.value(day) + " " + start + ":00"},
        {"title", title},
        {"speakerID", speakerID},
        {"trackName", track},
        {"room", room},
        {"hasChild", "TRUE"},
        {"details", details}};
}

QJsonArray fixtureSessions() {
    // 1001 and 1002 start at the same time and are written against the order of their rooms, so a
    // result in room order cannot come from the order of writing. The breaks share id 0, two of
    // them even their title. The doubled backslash in 1003 puts a backslash and an r into the
    // text, not a line end.
    return {
        session(1001, "Sunday", "10:00", "Syncing Data Offline", "Room 204", "Mobile", "1",
                "<p>Keep <b>Kot</b>lin apps working without a network. Bring a laptop.</p>"),
        session(
            1002, "Sunday", "10:00", "Café Design Talk", "Harbour Hall", "Design", "2",
            "<ul><li>Alpha</li><li>Beta</li></ul><p>See <a href=\"http://example.invalid/hidden\">the notes"
            "</a> from M&uuml;nchen, on your laptop.</p>"),
        session(0, "Sunday", "11:15", "Morning Coffee Break", "Foyer", "General", "", "<p>Coffee.</p>"),
        session(0, "Sunday", "12:30", "Lunch on the Terrace", "Terrace", "General", "", "<p>Food.</p>"),
        session(1003, "Monday", "09:00", "Android Offline Patterns", "Lab B", "Hands-On", "1",
                "<p>Nonna Teresa&rsquo;s recipes.\\rMore after the break.</p>"),
        session(0, "Monday", "11:15", "Morning Coffee Break", "Foyer", "General", "", "<p>Coffee.</p>"),
        // In no day list: the day's name is not written as the load compares it.
        session(1005, "sunday", "09:00", "Syncing Ghost", "Room 204", "Mobile", "", "<p>Unseen.</p>"),
    };
}

QJsonArray fixtureSpeakers() {
    // The four speakers share one biography, which contains "offline". The query for that word
    // expects no speaker, so it also shows that biographies are not searched.
    auto speaker = [](int id, const QString& first, const QString& last) {
        return QJsonObject{{"speaker_id", id},
                           {"speaker_firstname", first},
                           {"speaker_lastname", last},
                           {"speaker_photo", "-"},
                           {"speaker_bio", "<p>Talks about offline.</p>"}};
    };
    // The two called Ana are written with Lima before Berg, so the order by last name has to come
    // from the search.
    return {speaker(1, "Jörg", "Müller"), speaker(2, "Ana", "Lima"), speaker(3, "Synnøve", "Berg"),
            speaker(4, "Ana", "Berg")};
}

// Lets the index's work under way (a catch-up, a mark) run to its end.
bool settled(platform::Activity& activity) {
    // Runs the event loop while it waits, since the work reports back through it. Gives up after
    // ten seconds and returns false, so callers check the result.
    return QTest::qWaitFor([&] { return activity.outstanding() == 0; }, 10000);
}

// The programme's working copies in storage, beside the index's file.
struct Storage {
    // An index made from this storage keeps using its activity and its log, so the storage has to
    // outlive it. The tests therefore declare the storage first and the index after it.
    FixturePackage package{fixtureSpeakers(), fixtureSessions()};
    QTemporaryDir dir;
    platform::Activity activity;
    QStringList log;

    // The tests change or remove these copies and leave the package's own databases as they were
    // written. The index file is not made here, so a new storage is in the state before a first
    // use.
    Storage() {
        QFile::copy(package.database("sessions.db"), sessions());
        QFile::copy(package.database("speakers.db"), speakers());
    }
    QString sessions() const { return dir.filePath("sessions.db"); }
    QString speakers() const { return dir.filePath("speakers.db"); }
    QString indexFile() const { return dir.filePath("search.db"); }
    // Builds the index as a first use would, and closes it.
    bool built() {
        // The index object goes away on return and leaves its file behind. An index made
        // afterwards starts from that file, as the next run of the program would.
        const std::unique_ptr<SearchIndex> first = index();
        first->prepare();
        // Asks whether the index is current only once the work has ended; before that the answer
        // would say nothing about the finished build.
        return settled(activity) && first->current();
    }
    std::unique_ptr<SearchIndex> index() {
        // Each call gives a new object on the same three files. Log lines of all of them gather in
        // one list, so a test can count what was said across several runs.
        return std::make_unique<SearchIndex>(
            activity, [this](const QString& line) { log << line; },
            SearchIndex::Files{indexFile(), sessions(), speakers()});
    }
};

QString hitText(const SearchHit& hit) {
    // Writes a speaker as "p3" and a session as "s1001@0", the number after the sign being the
    // day.
    if (hit.kind == SearchHit::Kind::Speaker)
        return QString("p%1").arg(hit.id);
    // Breaks all have id 0, so theirs carries the title as well: "s0@1:Morning Coffee Break".
    const QString shown = hit.id == 0 ? ":" + hit.title : QString();
    return QString("s%1@%2%3").arg(hit.id).arg(hit.day).arg(shown);
}

// The hits of one search, once it has answered; "timeout" when it never does.
QStringList found(SearchIndex& index, const QString& typed) {
    // The receiver is connected after the request is made. This works because the answer comes
    // later, out of the event loop, and not from within the call, even for a text that needs no
    // search.
    SearchRequest* request = index.find(typed);
    QStringList hits;
    bool answered = false;
    QEventLoop loop;
    QObject::connect(request, &SearchRequest::found, &loop, [&](const SearchResults& results) {
        answered = true;
        // Compared with the text exactly as typed, blanks and quotes included, not with the query
        // made from it. A mismatch becomes an extra hit and so fails the caller's comparison.
        if (results.query != typed)
            hits << "the answer names another query";
        for (const SearchHit& hit : results.hits)
            hits << hitText(hit);
        loop.quit();
    });
    // Bound to the loop, so the timer does nothing once the loop object is gone.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    // Tells an answer without hits from no answer at all; otherwise a test expecting nothing would
    // pass on a search that hangs.
    return answered ? hits : QStringList{"timeout"};
}

DataUpdater::RecordChange changedSession(int id) {
    // The leading true marks a session. A speaker's change has false there, as in the update test
    // below.
    return {true, platform::SqlValue::fromInteger(id)};
}

} // namespace

// The first tests check the two text conversions by themselves, without files. The table of
// queries shares one index, since it only reads. Tests that change the programme or the index file
// each make their own storage, so their order does not matter.
class SearchTest : public QObject {
    Q_OBJECT

private slots:
    void expressions_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expression"); // "-" for none
        // Each word is put in quotes with a star behind it: the quotes take away any meaning it
        // has in the query language, and the star lets it match the beginning of a longer word.
        QTest::newRow("a word") << "syn"
                                << "\"syn\"*";
        QTest::newRow("blanks around") << "  syn \t"
                                       << "\"syn\"*";
        QTest::newRow("two words") << "offline  syn"
                                   << "\"offline\"* \"syn\"*";
        // Repeats are dropped without regard to case, and the spelling typed first stays.
        QTest::newRow("a word twice, in two cases") << "Syn syn SYN"
                                                    << "\"Syn\"*";
        QTest::newRow("one letter") << "s"
                                    << "-";
        QTest::newRow("one letter between blanks") << "  s  "
                                                   << "-";
        QTest::newRow("nothing") << ""
                                 << "-";
        // Two bytes in UTF-8 but one character: the minimum of two counts characters.
        QTest::newRow("an accented letter alone") << "ü"
                                                  << "-";
        QTest::newRow("two letters") << "sy"
                                     << "\"sy\"*";
        // A quote within a word is doubled, as the query language asks, so it cannot end the
        // quoted word early.
        QTest::newRow("a quote") << "say \"hi"
                                 << "\"say\"* \"\"\"hi\"*";
        QTest::newRow("a quote alone") << "\""
                                       << "-";
        // Two characters, so long enough to be searched: doubled they are four quotes, and with
        // the enclosing pair six.
        QTest::newRow("two quotes") << "\"\""
                                    << "\"\"\"\"\"\"*";
        QTest::newRow("a star") << "syn*"
                                << "\"syn*\"*";
        // The blank still parts it into two words, and each half with its bracket is quoted as
        // plain text.
        QTest::newRow("NEAR") << "NEAR(syn off)"
                              << "\"NEAR(syn\"* \"off)\"*";
        QTest::newRow("a column filter") << "title:syn"
                                         << "\"title:syn\"*";
        QTest::newRow("control characters part words") << QString("syn\x01off") << "\"syn\"* \"off\"*";
        // The length is given because the text would otherwise end at the NUL: three letters, the
        // NUL, three letters make 7.
        QTest::newRow("NUL parts words") << QString::fromUtf16(u"syn\u0000off", 7) << "\"syn\"* \"off\"*";
        QTest::newRow("only control characters") << QString("\x01\x02") << "-";
    }
    void expressions() {
        QFETCH(QString, typed);
        QFETCH(QString, expression);
        // The dash stands for no expression at all. It cannot be mistaken for a real one, as those
        // begin with a quote.
        QCOMPARE(searchExpression(typed).value_or("-"), expression);
    }

    void onlyTheFirstCharactersTypedCount() {
        // Three hundred characters of one repeated word end up as one term, so a long text does
        // not make a long query.
        const QString typed = QString("ab ").repeated(100);
        QCOMPARE(searchExpression(typed), std::optional<QString>("\"ab\"*"));
        QString long1 = QString(kLongestSearch, 'x') + "yz";
        // The three extra characters are the two quotes and the star. The "yz" past the limit is
        // gone, or the size would be two more.
        QCOMPARE(searchExpression(long1)->size(), kLongestSearch + 3);
    }

    void textOfHtml_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        // Each of the four block tags becomes one blank, so the expected text has one before, two
        // between and one after. The blanks are not merged; they only have to keep neighbouring
        // words apart.
        QTest::newRow("paragraphs part words") << "<p>one</p><p>two</p>"
                                               << " one  two ";
        QTest::newRow("list items part words") << "<ul><li>Alpha</li><li>Beta</li></ul>"
                                               << "  Alpha  Beta  ";
        QTest::newRow("a line break parts words") << "one<br/>two"
                                                  << "one two";
        // An inline tag leaves nothing behind, so the halves join into one word that can be found.
        // The closing tag in capitals counts as the same tag.
        QTest::newRow("bold within a word") << "<b>Kot</B>lin"
                                            << "Kotlin";
        QTest::newRow("a link's address is no text") << "<a href=\"http://x.invalid/hidden\">notes</a>"
                                                     << "notes";
        // The first '>' stands inside quotes and does not end the tag. If it did, the rest of the
        // attribute would turn into text.
        QTest::newRow("a quoted '>' inside a tag") << "<a title='a > b'>c</a>"
                                                   << "c";
        // Named, decimal and hexadecimal entities, among them a character outside the Latin
        // script.
        QTest::newRow("entities") << "M&uuml;nchen &amp; Caf&#233; &#x4E2D; Teresa&rsquo;s"
                                  << "München & Café 中 Teresa’s";
        // What cannot become a character is kept as written: an unknown name, the number 0, half
        // of a surrogate pair, and a name without its semicolon.
        QTest::newRow("an unknown entity stays") << "&madeup; &#0; &#xD800; &amp"
                                                 << "&madeup; &#0; &#xD800; &amp";
        QTest::newRow("comments and declarations go") << "a<!-- hidden -->b<!DOCTYPE x>c<?pi?>d"
                                                      << "a b c d";
        // Unlike with other tags, what stands between these goes too, and the names are matched
        // whatever their case.
        QTest::newRow("a script's content goes") << "a<script>var hidden;</script>b<STYLE>p{}</style>c"
                                                 << "a b c";
        // The two blanks at the end are the one typed before the tag and the one the tag itself
        // leaves.
        QTest::newRow("a tag left open goes") << "text <p class='x"
                                              << "text  ";
        QTest::newRow("a comment left open goes") << "text <!-- hidden"
                                                  << "text  ";
        // A '<' opens a tag only if something that can begin one follows it. Before a blank, a
        // digit or the end of the text it is kept.
        QTest::newRow("a '<' of text stays") << "a < b <3 c<"
                                             << "a < b <3 c<";
        // These are a backslash and a letter, not control characters. The r form becomes a blank
        // in either case, while the n form stays as it is.
        QTest::newRow("paragraph breaks of the source") << "one\\rtwo\\Rthree\\n"
                                                        << "one two three\\n";
    }
    void textOfHtml() {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(QString::fromUtf8(searchTextOfHtml(html.toUtf8())), text);
    }

    void queries_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("hits");
        const QStringList none;
        // Sessions come before speakers. Session 1005 also begins with "Syncing" but is missing
        // from the hits, as no day lists it.
        QTest::newRow("a prefix of a title") << "syn" << QStringList{"s1001@0", "p3"};
        QTest::newRow("in capitals") << "SYN" << QStringList{"s1001@0", "p3"};
        // The sessions are found through their speaker's name, and the letter typed without its
        // accent matches the one with it.
        QTest::newRow("a speaker without accents") << "muller" << QStringList{"s1001@0", "s1003@1", "p1"};
        QTest::newRow("a speaker with accents") << "Müller" << QStringList{"s1001@0", "s1003@1", "p1"};
        QTest::newRow("an accented title") << "cafe" << QStringList{"s1002@0"};
        QTest::newRow("by day, then as the day lists them") << "offline" << QStringList{"s1001@0", "s1003@1"};
        // Both begin on Sunday at 10:00, so the room decides: Harbour Hall comes before Room 204.
        QTest::newRow("at the same time, by room") << "laptop" << QStringList{"s1002@0", "s1001@0"};
        // 1002 is there because Ana Lima gives it. Among the speakers the first names are equal,
        // so Berg comes before Lima.
        QTest::newRow("speakers by first name, then last name")
            << "ana" << QStringList{"s1002@0", "p4", "p2"};
        QTest::newRow("speakers by name") << "berg" << QStringList{"p4", "p3"};
        QTest::newRow("two words, both in one session") << "offline syn" << QStringList{"s1001@0"};
        QTest::newRow("two words, never in one session") << "offline cafe" << none;
        QTest::newRow("a word marked up in parts") << "kotlin" << QStringList{"s1001@0"};
        QTest::newRow("a list item") << "beta" << QStringList{"s1002@0"};
        QTest::newRow("an entity's letter") << "munchen" << QStringList{"s1002@0"};
        QTest::newRow("a word after a typographic apostrophe") << "teresa" << QStringList{"s1003@1"};
        QTest::newRow("after a paragraph break") << "more" << QStringList{"s1003@1"};
        QTest::newRow("a tag's attribute") << "hidden" << none;
        // The entity has become an apostrophe before the text is indexed, so its name is not there
        // to be found.
        QTest::newRow("an entity's name") << "rsquo" << none;
        QTest::newRow("a track") << "hands" << QStringList{"s1003@1"};
        QTest::newRow("a room") << "204" << QStringList{"s1001@0"};
        QTest::newRow("breaks, told apart")
            << "coffee" << QStringList{"s0@0:Morning Coffee Break", "s0@1:Morning Coffee Break"};
        QTest::newRow("a lunch") << "lunch terrace" << QStringList{"s0@0:Lunch on the Terrace"};
        // A word matches from its beginning, so the middle of "Syncing" is not enough.
        QTest::newRow("inside a word") << "ync" << none;
        QTest::newRow("no match") << "zzzz" << none;
        QTest::newRow("one letter") << "s" << none;
        QTest::newRow("a quote") << "\"" << none;
        QTest::newRow("a quoted word") << "\"syncing\"" << QStringList{"s1001@0"};
        QTest::newRow("a quote left open") << "\"syn" << QStringList{"s1001@0", "p3"};
        QTest::newRow("a star") << "*" << none;
        QTest::newRow("a star after a word") << "syn*" << QStringList{"s1001@0", "p3"};
        QTest::newRow("NEAR(") << "NEAR(" << none;
        // Read as an operator this would find 1001, whose title has both words close together. As
        // plain words it finds nothing.
        QTest::newRow("NEAR( as a query") << "NEAR(syncing offline)" << none;
        QTest::newRow("a minus") << "-" << none;
        // The minus does not exclude anything: the sessions found are the ones with the word.
        QTest::newRow("a minus before a word") << "-offline" << QStringList{"s1001@0", "s1003@1"};
        // Taken as the beginning of a word, it finds "Android".
        QTest::newRow("AND is a word") << "AND" << QStringList{"s1003@1"};
        // All three words are required. As an operator, OR would let "syn" alone bring up 1001 and
        // a speaker.
        QTest::newRow("OR is a word") << "syn OR zzzz" << none;
        QTest::newRow("a column filter") << "title:syn" << none;
        QTest::newRow("a colon") << ":" << none;
        QTest::newRow("a column set") << "{title}: syn" << none;
        QTest::newRow("a caret") << "^syn" << QStringList{"s1001@0", "p3"};
    }
    void queries() {
        QFETCH(QString, typed);
        QFETCH(QStringList, hits);
        // The rows of the table share one index, so the first row run waits for it to be built and
        // the later ones use it as it is.
        if (!m_index)
            m_index = m_storage.index();
        QCOMPARE(found(*m_index, typed), hits);
        // The log is kept across the rows, so a line written during one row also fails the rows
        // after it.
        QCOMPARE(m_storage.log, QStringList());
    }

    // An update's changes reach the index as one transaction, and only the records it changed
    // are read again: a session the programme changed behind the updater's back keeps its old
    // words.
    void anUpdateReachesOnlyTheRecordsItChanged() {
        Storage storage;
        QVERIFY(storage.built());
        // Three changes in the programme, of which the index is told two: the new title of 1001
        // and the removal of 1003. The new title of 1002 goes unreported. An empty text from the
        // call means the statements ran.
        QCOMPARE(execSql(storage.sessions(),
                         "UPDATE sessions SET title = 'Replication Basics' WHERE sessionID = 1001;"
                         "UPDATE sessions SET title = 'Untold Title' WHERE sessionID = 1002;"
                         "DELETE FROM sessions WHERE sessionID = 1003"),
                 QString());
        QCOMPARE(execSql(storage.speakers(),
                         "UPDATE speakers SET speaker_lastname = 'Lindqvist' WHERE speaker_id = 3"),
                 QString());
        const std::unique_ptr<SearchIndex> index = storage.index();
        // Changes are first named one by one and then brought in together by the catch-up. The
        // searches below need no wait in between.
        index->recordChanged(changedSession(1001));
        index->recordChanged(changedSession(1003));
        index->recordChanged({false, platform::SqlValue::fromInteger(3)});
        index->catchUp();
        QCOMPARE(found(*index, "replication"), QStringList{"s1001@0"});
        QCOMPARE(found(*index, "syncing"), QStringList());
        // 1003 is reported like any changed record. As its row is gone from the programme, its
        // words have to leave the index.
        QCOMPARE(found(*index, "android"), QStringList());
        QCOMPARE(found(*index, "lindqvist"), QStringList{"p3"});
        // 1002 is still found by its old title and not by the new one, which shows that the
        // catch-up did not simply read everything again.
        QCOMPARE(found(*index, "cafe"), QStringList{"s1002@0"});
        QCOMPARE(found(*index, "untold"), QStringList());
        // Current although the title of 1002 differs: the index goes by the changes it was told of
        // and does not compare contents.
        QVERIFY(index->current());
        QCOMPARE(storage.log, QStringList());
    }

    // Changes for an index not built yet are in it when it is built at its first use.
    void changesBeforeTheFirstUseNeedNoIndex() {
        Storage storage;
        const std::unique_ptr<SearchIndex> index = storage.index();
        index->recordChanged(changedSession(1001));
        index->catchUp();
        QVERIFY(settled(storage.activity));
        // Neither a reported change nor the catch-up may create the file. The search below is what
        // builds it, from the programme as it then is.
        QVERIFY(!QFile::exists(storage.indexFile()));
        QCOMPARE(found(*index, "syn"), (QStringList{"s1001@0", "p3"}));
    }

    // A run that stops between the update and the catch-up leaves the index marked as missing
    // changes: the next run builds it afresh.
    void aStopBeforeTheCatchUpBuildsTheIndexAfresh() {
        Storage storage;
        QVERIFY(storage.built());
        QCOMPARE(execSql(storage.sessions(),
                         "UPDATE sessions SET title = 'Replication Basics' WHERE sessionID = 1002"),
                 QString());
        {
            const std::unique_ptr<SearchIndex> stopped = storage.index();
            // No catch-up follows. Waiting for the activity lets the mark be written before the
            // object goes; the next one shares nothing with it but the storage.
            stopped->recordChanged(changedSession(1002));
            QVERIFY(settled(storage.activity));
        }
        const std::unique_ptr<SearchIndex> next = storage.index();
        // The changed title is found and, below, the old one is not, so the index was built from
        // the programme again and the old file was not taken as it stood.
        QCOMPARE(found(*next, "replication"), QStringList{"s1002@0"});
        QCOMPARE(found(*next, "cafe"), QStringList());
    }

    void aRestoredProgrammeBuildsTheIndexAfresh() {
        Storage storage;
        QVERIFY(storage.built());
        QCOMPARE(execSql(storage.sessions(),
                         "UPDATE sessions SET title = 'Replication Basics' WHERE sessionID = 1002"),
                 QString());
        {
            const std::unique_ptr<SearchIndex> restoring = storage.index();
            // Names no record, since after a restore any of them may differ. The next object must
            // then read the whole programme, including the title changed above without a report.
            restoring->programmeReplaced();
            QVERIFY(settled(storage.activity));
        }
        const std::unique_ptr<SearchIndex> index = storage.index();
        QCOMPARE(found(*index, "replication"), QStringList{"s1002@0"});
    }

    void aDamagedOrMissingIndexIsBuiltAfresh_data() {
        QTest::addColumn<QByteArray>("content"); // empty: the file is removed
        QTest::addColumn<int>("lines");
        QTest::newRow("missing") << QByteArray() << 0;
        // The text has 31 characters, and the length of 32 takes in its closing NUL. Two hundred
        // copies make a file of 6400 bytes.
        QTest::newRow("not a database")
            << QByteArray("not a database at all, but text", 32).repeated(200) << 1;
        // A marker and not the content: the test sees this word and shortens the real index file
        // instead.
        QTest::newRow("a database cut short") << QByteArray("cut") << 1;
    }
    void aDamagedOrMissingIndexIsBuiltAfresh() {
        QFETCH(QByteArray, content);
        QFETCH(int, lines);
        Storage storage;
        QVERIFY(storage.built());
        QFile file(storage.indexFile());
        // The index was built and closed before, so there is a whole file to remove or to spoil.
        if (content.isEmpty()) {
            QVERIFY(file.remove());
        } else {
            QByteArray bytes;
            QVERIFY(file.open(QIODevice::ReadOnly));
            bytes = file.readAll();
            file.close();
            // A cut file keeps its header and loses the pages after it.
            bytes = content == "cut" ? bytes.left(bytes.size() / 3) : content;
            // Opened for writing only after the old bytes have been read, because truncating
            // empties the file at once.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            file.close();
        }
        const std::unique_ptr<SearchIndex> index = storage.index();
        // The first search has to notice the state of the file, build the index and then answer as
        // if nothing had happened. The second shows that speakers' names are back as well.
        QCOMPARE(found(*index, "syn"), (QStringList{"s1001@0", "p3"}));
        QCOMPARE(found(*index, "muller"), (QStringList{"s1001@0", "s1003@1", "p1"}));
        // A missing file is the normal state before a first use and is not logged; a damaged one
        // is logged once, though two searches ran.
        QCOMPARE(storage.log.size(), lines);
        // Asking an empty list for its first entry is not allowed, so the row without log lines
        // skips this.
        if (lines > 0)
            QVERIFY2(storage.log.first().contains("is damaged"), qPrintable(storage.log.first()));
        QVERIFY(index->current());
    }

    // Without the programme's files nothing is attached (which would create them empty), and
    // every search finds nothing, said once.
    void noProgrammeNoHits() {
        Storage storage;
        // The speakers' file stays, and "muller" would match one of them, but with half of the
        // programme missing the search finds nothing at all.
        QVERIFY(QFile::remove(storage.sessions()));
        const std::unique_ptr<SearchIndex> index = storage.index();
        QCOMPARE(found(*index, "syn"), QStringList());
        QCOMPARE(found(*index, "muller"), QStringList());
        QVERIFY(!QFile::exists(storage.sessions()));
        // Two searches were made, yet there is one line.
        QCOMPARE(storage.log.size(), 1);
        QVERIFY2(storage.log.first().contains("not installed"), qPrintable(storage.log.first()));
    }

    // Every request is answered once, in the order asked, also while the index is being built;
    // a request dropped before it is answered is not.
    void requestsWhileTheIndexIsBuilt() {
        Storage storage;
        const std::unique_ptr<SearchIndex> index = storage.index();
        QStringList order;
        // Asked one after the other without waiting, while the index file does not exist yet. "s"
        // is too short to search but still has to take its turn in the order.
        for (const QString typed : {"s", "sy", "syn", "sync"}) {
            SearchRequest* request = index->find(typed);
            QObject::connect(request, &SearchRequest::found, [&order](const SearchResults& results) {
                order << QString("%1:%2").arg(results.query).arg(results.hits.size());
            });
        }
        // Deleted before the event loop has run, so its answer has nowhere to go. It must neither
        // show up in the order nor hold up the request after it.
        delete index->find("dropped");
        // Dropped by the one who hears it, as it is answered.
        SearchRequest* heard = index->find("lunch");
        // The receiver deletes the sender while the signal is being sent, so the index must not
        // touch a request again once it has answered it.
        QObject::connect(heard, &SearchRequest::found, heard, [&order, heard](const SearchResults& results) {
            order << QString("%1:%2").arg(results.query).arg(results.hits.size());
            delete heard;
        });
        // Four requests from the loop and the one for lunch; the dropped one is not counted.
        QVERIFY(QTest::qWaitFor([&] { return order.size() == 5; }, 10000));
        // Waits for the remaining work before comparing, so that a sixth, unwanted answer would
        // still get into the list.
        QVERIFY(settled(storage.activity));
        // "sy" and "syn" find session 1001 and Synnøve, while "sync" leaves the session alone.
        QCOMPARE(order, (QStringList{"s:0", "sy:2", "syn:2", "sync:1", "lunch:1"}));
    }

    // Hits stand for records of the programme in memory: a break by what its row shows, as
    // several of a day share the id 0.
    void hitsFindTheirRecords() {
        ConferenceData data;
        auto record = [](std::uint32_t id, const QString& title, const QString& time) {
            SessionVO s;
            s.sessionID = id;
            s.title = title;
            s.time = time;
            s.room = "Foyer";
            return s;
        };
        // Monday is day 1, which the hits below must name. Two of the three have id 0 and differ
        // in title and time.
        data.mondayData = {record(0, "Breakfast", "8:00 AM to 9:00 AM"),
                           record(1003, "Android", "9:00 AM to 10:00 AM"),
                           record(0, "Coffee", "11:15 AM to 11:30 AM")};
        SpeakerVO speaker;
        speaker.speaker_id = 7;
        data.speakers = {speaker};
        // Made once the data is complete. What it returns are pointers into the data's own lists,
        // as the comparisons of addresses below show, so the data has to outlive it and stay
        // unchanged.
        const SearchRecords records(data);
        auto sessionHit = [](std::uint32_t id, int day, const QString& title = {}, const QString& time = {}) {
            return SearchHit{SearchHit::Kind::Session, id, day, title, time, "Foyer"};
        };
        // With an id other than 0 the title and time may be empty: id and day are enough.
        QCOMPARE(records.session(sessionHit(1003, 1)), &data.mondayData[1]);
        // For id 0 the title and time pick the break, so this finds the third entry and not the
        // first one with that id.
        QCOMPARE(records.session(sessionHit(0, 1, "Coffee", "11:15 AM to 11:30 AM")), &data.mondayData[2]);
        QCOMPARE(records.session(sessionHit(0, 1, "Breakfast", "8:00 AM to 9:00 AM")), &data.mondayData[0]);
        // The right id on the wrong day finds nothing; the other days are not searched in its
        // place.
        QCOMPARE(records.session(sessionHit(1003, 2)), nullptr);
        QCOMPARE(records.session(sessionHit(1004, 1)), nullptr);
        // A day that does not exist gives null as well and must not reach past the lists.
        QCOMPARE(records.session(sessionHit(1003, 7)), nullptr);
        QCOMPARE(records.speaker({SearchHit::Kind::Speaker, 7, -1, {}, {}, {}}), &data.speakers[0]);
        QCOMPARE(records.speaker({SearchHit::Kind::Speaker, 8, -1, {}, {}, {}}), nullptr);
        // The id fits speaker 7, but the hit is for a session, so the kind decides before the id.
        QCOMPARE(records.speaker(sessionHit(7, 1)), nullptr);
    }

private:
    // One index for the table of queries, built at the first.
    Storage m_storage;
    // Declared after the storage and so destroyed before it, while the activity and the log it
    // uses still exist.
    std::unique_ptr<SearchIndex> m_index;
};

// Searches and waits here need an event loop, so there is a core application object, but nothing
// needs a screen.
QTEST_GUILESS_MAIN(SearchTest)
#include "test_data_search.moc"
