/*
 * Reads one description or biography from the database into its record. Both `fill` overloads take
 * the same path: the record gives up its row number, `reader` supplies the connection for that
 * kind of record, and `readRow` runs a one-column query whose sink copies the converted text into
 * the record. Sessions and speakers have a file and a connection each. Failures go to the log, not
 * to the caller.
 */
#include "LongTexts.h"

#include "RowConversion.h"
#include "sql/SqlWorker.h"

using platform::SqlError;
using platform::SqlValue;

namespace {

QString describe(const SqlError& error) {
    return error.details.isEmpty() ? error.message
                                   : error.message + QStringLiteral(" (") + error.details + ')';
}

// Runs the one-row query of the record's row, handing its row to `take`; the problem that
// stopped it, or an empty text.
QString readRow(platform::SqlWorker& worker, const char* query, std::int64_t row,
                const platform::SqlRowSink& take) {
    const auto ran = worker.run(QString::fromLatin1(query), {{":row", SqlValue::fromInteger(row)}}, take);
    return ran ? QString() : describe(ran.problem());
}

} // namespace

LongTexts::LongTexts(QString sessionFile, QString speakerFile, std::function<void(const QString&)> log)
    : m_sessionFile(std::move(sessionFile))
    , m_speakerFile(std::move(speakerFile))
    , m_log(std::move(log)) {}

LongTexts::~LongTexts() = default;

platform::SqlWorker* LongTexts::reader(std::unique_ptr<platform::SqlWorker>& worker, const QString& file) {
    if (worker)
        return worker.get();
    auto opened = std::make_unique<platform::SqlWorker>();
    if (const auto outcome = opened->open(file); !outcome) {
        m_log(QStringLiteral("%1 not opened for its long texts: %2").arg(file, describe(outcome.problem())));
        return nullptr;
    }
    // The worker is kept only once its file is open. After a failed open the member stays null, so
    // the next record asked for tries the file again.
    worker = std::move(opened);
    return worker.get();
}

void LongTexts::fill(SessionVO& session) {
    // The row number leaves the record before anything can fail: with `storedRow` 17, this call
    // reads row 17, and a second call finds no row and returns at once.
    const std::optional<std::int64_t> row = std::exchange(session.storedRow, std::nullopt);
    if (!row)
        return;
    platform::SqlWorker* worker = reader(m_sessions, m_sessionFile);
    if (!worker)
        return;
    const auto take = [&session](const platform::SqlRowAccess& r) {
        // Only the selected column is copied; assigning the whole converted record would overwrite
        // the session's other fields.
        session.details = sessionFromRow(r).details;
    };
    const QString problem = readRow(*worker, "SELECT details FROM sessions WHERE rowid = :row", *row, take);
    if (!problem.isEmpty())
        m_log(
            QStringLiteral("the description of session %1 not read: %2").arg(session.sessionID).arg(problem));
}

void LongTexts::fill(SpeakerVO& speaker) {
    const std::optional<std::int64_t> row = std::exchange(speaker.storedRow, std::nullopt);
    if (!row)
        return;
    platform::SqlWorker* worker = reader(m_speakers, m_speakerFile);
    if (!worker)
        return;
    const auto take = [&speaker](const platform::SqlRowAccess& r) {
        speaker.speaker_bio = speakerFromRow(r).speaker_bio;
    };
    const QString problem =
        readRow(*worker, "SELECT speaker_bio FROM speakers WHERE rowid = :row", *row, take);
    if (!problem.isEmpty())
        m_log(
            QStringLiteral("the biography of speaker %1 not read: %2").arg(speaker.speaker_id).arg(problem));
}
