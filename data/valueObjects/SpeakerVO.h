#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// One speaker of the programme.
struct SpeakerVO {
    std::uint32_t speaker_id = 0;
    QString speaker_firstname;
    QString speaker_lastname;
    QString speaker_company;
    QString speaker_title;
    QString speaker_photo;  // a picture file name, or "-" for none
    QByteArray speaker_bio; // HTML in UTF-8, as stored: turned into text only where it is shown
    // The row whose biography is still to be read into `speaker_bio`; none once it has been, or
    // for a record not read from the database (LongTexts).
    std::optional<std::int64_t> storedRow;
    QString speaker_email;
    QString speaker_facebook;
    QString speaker_google;
    QString speaker_linkedin;
    QString speaker_twitter;
    QString speaker_blog;
    QString status;
    QString updateTimeStamp;

    // First name, one blank, last name; nothing trimmed.
    QString fullName() const { return speaker_firstname + QLatin1Char(' ') + speaker_lastname; }
};
