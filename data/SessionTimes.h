#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <optional>

// When sessions run. The programme's times are the conference's local time, and a record holds
// them only as its time text ("2:15 PM to 3:00 PM", TimeText.h): its day list gives the date. A
// session that begins in the small hours belongs to the evening before, on the next date, and
// one that ends earlier on the clock than it begins ends on the next date.
//
// Times are counted in minutes (and moments in seconds) of the conference's local time from the
// midnight that begins its first day, Sunday 15 April 2012.

struct SessionSpan {
    int start; // minutes
    int end;
};

// The span of a session of the day list `dayIndex` (0 Sunday to 3 Wednesday) by its time text;
// nothing for a text of another form, or one that ends as it begins.
std::optional<SessionSpan> sessionSpan(const QString& time, int dayIndex);

// The same span as moments, the conference's local time read in its zone.
struct SessionMoments {
    QDateTime start;
    QDateTime end;
};
std::optional<SessionMoments> sessionMoments(const QString& time, int dayIndex, const QTimeZone& zone);

// The conference's zone: the one named by the setting, or, where the system does not know it,
// the venue's offset during the conference (two hours ahead of UTC).
QTimeZone conferenceZone(const QString& ianaName);

// A moment of the device's clock as seconds of the conference's local time, and back.
qint64 conferenceSeconds(const QDateTime& moment, const QTimeZone& zone);
QDateTime conferenceMoment(qint64 seconds, const QTimeZone& zone);
// The date of a moment (in seconds), and the moments that begin its next minute and its next date.
QDate conferenceDate(qint64 seconds);
qint64 nextMinute(qint64 seconds);
qint64 nextMidnight(qint64 seconds);
