#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// One session of the programme. Fields that the load does not fill keep their defaults.
struct SessionVO {
    std::uint32_t sessionID = 0; // 0 marks a row that never opens (breaks, lunches)
    QString time;
    QString day;
    QString timeStamp;
    double duration = 60;
    QString sessionType; // the track name
    QString room;
    std::uint32_t speakerCount = 0;
    QString speaker;   // the speakers' names as one display text
    QString speakerID; // comma-separated speaker_id values, in display order
    QString title;
    QByteArray details; // HTML in UTF-8, as stored: turned into text only where it is shown
    // The row whose description is still to be read into `details`; none once it has been, or
    // for a record not read from the database (LongTexts).
    std::optional<std::int64_t> storedRow;
    bool hasChild = false;
    bool favorite = false;
    QString externalURL = QStringLiteral("-");
    std::uint32_t endPos = 500;
    QString status;
    QString updateTimeStamp;
};
