// What the attendee types into the search, run as the index's query on a small index built by
// the index's own statements: whatever the bytes, the query the search makes is one the index
// takes (never refused as a malformed expression), quickly, giving rows or none; fewer than two
// characters typed search for nothing.

#include "FuzzInput.h"
#include "SearchQuery.h"
#include "SearchSchema.h"
#include "SearchText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <sqlite3.h>

namespace {

// One in-memory connection serves the whole run: it is opened and filled at start-up, and each
// input only binds, steps and resets the one statement compiled on it.
sqlite3* g_index = nullptr;
sqlite3_stmt* g_query = nullptr;

void exec(const QString& sql) {
    char* message = nullptr;
    if (sqlite3_exec(g_index, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
        qFatal("the index cannot be built: %s (%s)", message, qPrintable(sql));
}

// A NULL argument comes as a null pointer with a length of zero, so it is converted as empty text.
void searchText(sqlite3_context* context, int, sqlite3_value** arguments) {
    const QByteArray text = searchTextOfHtml(QByteArrayView(
        reinterpret_cast<const char*>(sqlite3_value_text(arguments[0])), sqlite3_value_bytes(arguments[0])));
    // SQLITE_TRANSIENT makes SQLite copy the bytes before this call returns; they belong to a
    // local that is gone afterwards.
    sqlite3_result_text64(context, text.constData(), static_cast<sqlite3_uint64>(text.size()),
                          SQLITE_TRANSIENT, SQLITE_UTF8);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static auto* app = new QCoreApplication(*argc, *argv);
    (void)app;
    sqlite3_open(":memory:", &g_index);
    // SQLite looks a function up when it compiles a statement, so this registration has to come
    // before any statement that calls it.
    sqlite3_create_function_v2(g_index, search_schema::kTextFunction.toUtf8().constData(), 1, SQLITE_UTF8,
                               nullptr, &searchText, nullptr, nullptr, nullptr);
    // Each ATTACH of ':memory:' opens a separate, empty database, so sessions and speakers live
    // under schema names of their own on one connection.
    exec(QStringLiteral("ATTACH ':memory:' AS %1").arg(search_schema::kSessionsSchema));
    exec(QStringLiteral("ATTACH ':memory:' AS %1").arg(search_schema::kSpeakersSchema));
    exec(QStringLiteral("CREATE TABLE %1.sessions (sessionID INTEGER, time TEXT, day TEXT, timestamp TEXT, "
                        "title TEXT, speaker TEXT, details TEXT, room TEXT, trackName TEXT)")
             .arg(search_schema::kSessionsSchema));
    // The rows mix operator words, quotes, a star, a caret, markup, entities, letters beyond ASCII
    // and a NULL speaker, so that indexed text holds the same awkward signs a typed query may.
    exec(QStringLiteral(
             "INSERT INTO %1.sessions VALUES "
             "(1001, '9:00 AM to 10:00 AM', 'Sunday', '2012-04-15 09:00:00', 'Syncing Data Offline', "
             "'Jörg Müller', '<p>Near the <b>and</b> of NOT or OR title: \"quoted\" star*</p>', "
             "'Room 204', 'Mobile'), "
             "(0, '12:30 PM to 1:30 PM', 'Monday', '2012-04-16 12:30:00', 'Lunch on the Terrace', "
             "NULL, '&amp; caf&eacute; {title} ^start -minus', 'Terrace', 'General')")
             .arg(search_schema::kSessionsSchema));
    exec(QStringLiteral("CREATE TABLE %1.speakers (speaker_id INTEGER, speaker_firstname TEXT, "
                        "speaker_lastname TEXT)")
             .arg(search_schema::kSpeakersSchema));
    exec(QStringLiteral("INSERT INTO %1.speakers VALUES (1, 'Jörg', 'Müller'), (2, 'Synnøve', 'Near')")
             .arg(search_schema::kSpeakersSchema));
    for (const QString& statement : search_schema::createTables())
        exec(statement);
    for (const QString& statement : search_schema::fillSessions(false) + search_schema::fillSpeakers(false))
        exec(statement);
    // Compiling resolves table names, so this must follow the creation of the index's tables.
    if (sqlite3_prepare_v2(g_index, search_schema::query().toUtf8().constData(), -1, &g_query, nullptr) !=
        SQLITE_OK)
        qFatal("the query does not compile: %s", sqlite3_errmsg(g_index));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Bytes that are not valid UTF-8 become replacement characters, so every input gives some text
    // to search for.
    const QString typed = QString::fromUtf8(fuzz::bytesOf(data, size));
    const std::optional<QString> expression = searchExpression(typed);
    if (!expression)
        return 0;
    // Counted in code points, not UTF-16 units: a lone emoji has a QString size of 2 but is one
    // character here, and blanks around it do not count.
    if (typed.trimmed().toUcs4().size() < kShortestSearch)
        qFatal("fewer than two characters typed make a query");
    // Each character typed becomes at most two of the expression, and each word three more.
    if (expression->size() > kLongestSearch * 10)
        qFatal("the expression is longer than what is typed can make: %d",
               static_cast<int>(expression->size()));
    const QByteArray match = expression->toUtf8();
    sqlite3_bind_text(g_query, sqlite3_bind_parameter_index(g_query, ":match"), match.constData(),
                      static_cast<int>(match.size()), SQLITE_TRANSIENT);
    QElapsedTimer took;
    took.start();
    int rc = SQLITE_ROW;
    // The rows themselves are dropped. A malformed match expression shows up as an error from a
    // step, not from the bind, so the result is judged after the loop.
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(g_query);
    if (rc != SQLITE_DONE)
        qFatal("the index refuses the query %s: %s", match.constData(), sqlite3_errmsg(g_index));
    // Without the reset, SQLite would refuse the next input's bind and the old expression would
    // stay in place.
    sqlite3_reset(g_query);
    if (took.elapsed() > 1000)
        qFatal("the query %s holds the index for %lld ms", match.constData(), took.elapsed());
    return 0;
}
