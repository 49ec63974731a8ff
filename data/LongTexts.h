#pragma once

#include "valueObjects/SessionVO.h"
#include "valueObjects/SpeakerVO.h"

#include <QString>
#include <functional>
#include <memory>

namespace platform {
class SqlWorker;
}

// The long texts of the programme, descriptions and biographies, stay in the database until a
// screen shows one: the load leaves them out of the records and notes each record's row
// (`storedRow`), and `fill` reads the text of that row into the record the first time it is
// asked, converted as the load converts it. The read runs on the calling thread, on a
// connection of its own opened at the first one: one row by its key, a few tens of microseconds.
//
// A text that cannot be read stays empty, with one line to the log; the record is not asked
// about again.
class LongTexts {
public:
    LongTexts(QString sessionFile, QString speakerFile, std::function<void(const QString&)> log);
    ~LongTexts();
    LongTexts(const LongTexts&) = delete;
    LongTexts& operator=(const LongTexts&) = delete;

    void fill(SessionVO& session);
    void fill(SpeakerVO& speaker);

private:
    platform::SqlWorker* reader(std::unique_ptr<platform::SqlWorker>& worker, const QString& file);

    QString m_sessionFile;
    QString m_speakerFile;
    std::function<void(const QString&)> m_log;
    std::unique_ptr<platform::SqlWorker> m_sessions;
    std::unique_ptr<platform::SqlWorker> m_speakers;
};
