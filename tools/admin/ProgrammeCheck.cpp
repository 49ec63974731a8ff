/*
 * Checks a programme source against itself, the HTML rules and the photo table, and returns what
 * it finds as a flat list. checkProgramme builds one Checker, which first gathers the speaker
 * numbers, then passes it each session and after that each speaker. The Checker keeps the sessions
 * placed so far, so a clash of rooms shows when the later of the two arrives. A failed check does
 * not stop the others of an entry; those that need a value that did not parse are passed over.
 */
#include "ProgrammeCheck.h"

#include "HtmlCheck.h"
#include "SpeakerPhotoTable.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <optional>

namespace {

// A day's index here is also its distance in days from kFirstDay, which is a Sunday; session()
// compares the two, so the order must stay.
const QStringList kDays = {"Sunday", "Monday", "Tuesday", "Wednesday"};
const QDate kFirstDay(2012, 4, 15);

struct Span {
    int start; // minutes of the day
    int end;
};

// Hour 12 counts as 0 before the half day is added: 12:30 AM is 30, 12:30 PM is 750 and 1:05 PM is
// 785. An hour outside 1 to 12 or a minute above 59 gives nothing.
std::optional<int> minuteOfDay(const QString& hour, const QString& minute, const QString& half) {
    const int h = hour.toInt();
    const int m = minute.toInt();
    if (h < 1 || h > 12 || m > 59)
        return std::nullopt;
    return (h % 12 + (half == QLatin1String("PM") ? 12 : 0)) * 60 + m;
}

// "9:00 AM to 10:15 AM", as the rows show it.
std::optional<Span> spanOf(const QString& time) {
    static const QRegularExpression form(
        QStringLiteral(R"(^(\d{1,2}):(\d{2}) (AM|PM) to (\d{1,2}):(\d{2}) (AM|PM)$)"));
    const QRegularExpressionMatch m = form.match(time);
    if (!m.hasMatch())
        return std::nullopt;
    const auto start = minuteOfDay(m.captured(1), m.captured(2), m.captured(3));
    const auto end = minuteOfDay(m.captured(4), m.captured(5), m.captured(6));
    // The end must come after the start on the same day, so "11:00 PM to 12:00 AM" (1380 to 0)
    // counts as a time that does not parse.
    if (!start || !end || *end <= *start)
        return std::nullopt;
    return Span{*start, *end};
}

// A number is written with up to 17 significant digits, enough to tell any two doubles apart, and
// 1010 still reads "1010". A missing key gives the empty text.
QString keyText(const QJsonValue& v) {
    return v.isDouble() ? QString::number(v.toDouble(), 'g', 17) : v.toString();
}

// A session that has a valid day, time and room, kept to be compared with later ones; place is the
// text that a clash names it by.
struct Placed {
    QString place;
    QJsonObject session;
    Span span;
};

class Checker {
public:
    // The numbers are needed before the first session is checked, because speakersOf looks them
    // up. A speaker whose id is not a number is left out here and reported by speaker().
    explicit Checker(const Programme& programme) {
        for (const auto& v : programme.speakers) {
            const QJsonValue id = v.toObject().value("speaker_id");
            if (id.isDouble())
                m_speakers.insert(static_cast<qint64>(id.toDouble()));
        }
    }

    void session(int position, const QJsonObject& s) {
        const QString place =
            QStringLiteral("sessions.json #%1 (session %2)").arg(position).arg(keyText(s.value("sessionID")));
        speakersOf(place, s);
        const QString day = s.value("day").toString();
        const qsizetype dayIndex = kDays.indexOf(day);
        if (dayIndex < 0)
            add(place, QStringLiteral("the day \"%1\" is not one of Sunday, Monday, Tuesday and Wednesday")
                           .arg(day));
        const auto span = spanOf(s.value("time").toString());
        if (!span)
            add(place, QStringLiteral("the time \"%1\" does not parse (the form is \"9:00 AM to 10:15 AM\")")
                           .arg(s.value("time").toString()));
        const QString stampText = s.value("timestamp").toString();
        const QDateTime stamp = QDateTime::fromString(stampText, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!stamp.isValid()) {
            add(place,
                QStringLiteral("the timestamp \"%1\" does not parse (the form is \"2012-04-15 09:00:00\")")
                    .arg(stampText));
        } else {
            // Day 0 is kFirstDay, so 2012-04-17 gives 2 and belongs to Tuesday. The date is held
            // against the day only when the day is a known one, so a wrong day name is not
            // reported twice.
            const qint64 offset = kFirstDay.daysTo(stamp.date());
            if (offset < 0 || offset > 3)
                add(place, QStringLiteral("the timestamp %1 lies outside the four days of the conference")
                               .arg(stampText));
            else if (dayIndex >= 0 && offset != dayIndex)
                add(place, QStringLiteral("the timestamp %1 is not on %2").arg(stampText, day));
            // Only hour and minute count: 09:00:00 gives 540, the start of "9:00 AM to 10:15 AM".
            // Seconds are ignored.
            const int minute = stamp.time().hour() * 60 + stamp.time().minute();
            if (span && span->start != minute)
                add(place, QStringLiteral("the timestamp %1 does not match the start of \"%2\"")
                               .arg(stampText, s.value("time").toString()));
        }
        // Going through a variant lets a room written as a number become text too.
        const QString room = s.value("room").toVariant().toString();
        if (span && dayIndex >= 0 && !room.isEmpty()) {
            // Spans that only touch do not clash: 540 to 615 and 615 to 660 fail the second test,
            // as 615 < 615 is false. The session is added after the loop, so it never meets itself
            // and each pair is reported once.
            for (const Placed& other : m_placed.value(day + '\n' + room)) {
                if (other.span.start < span->end && span->start < other.span.end)
                    add(place, QStringLiteral("in %1 at the same time as %2 (%3 %4)")
                                   .arg(room, other.place, day, other.session.value("time").toString()));
            }
            m_placed[day + '\n' + room].append(Placed{place, s, *span});
        }
        for (const QString& problem : htmlProblems(s.value("details").toString()))
            add(place, QStringLiteral("details: ") + problem);
    }

    void speaker(int position, const QJsonObject& s) {
        const QString place = QStringLiteral("speakers.json #%1 (speaker %2)")
                                  .arg(position)
                                  .arg(keyText(s.value("speaker_id")));
        if (!s.value("speaker_id").isDouble())
            add(place, QStringLiteral("has no speaker_id number"));
        const QString photo = s.value("speaker_photo").toString();
        // The table's placeholder index stands for a name it does not have; "-" is let through
        // before the lookup, as a speaker without a photo.
        if (photo != QLatin1String("-") && getPhotoIndex(photo) == kPhotoPlaceholder)
            add(place,
                QStringLiteral("the photo \"%1\" is not in the photo table (\"-\" for none)").arg(photo));
        for (const QString& problem : htmlProblems(s.value("speaker_bio").toString()))
            add(place, QStringLiteral("speaker_bio: ") + problem);
    }

    QList<Finding> findings() const { return m_findings; }

private:
    void add(const QString& place, const QString& problem) { m_findings << Finding{place, problem}; }

    void speakersOf(const QString& place, const QJsonObject& s) {
        const QJsonValue list = s.value("speakerID");
        if (!list.isString()) {
            add(place, QStringLiteral("has no speakerID list (\"\" for a session without speakers)"));
            return;
        }
        const QStringList ids = list.toString().split(',');
        int named = 0;
        // Splitting an empty text still gives one empty part, so a blank list is kept out of the
        // loop and counts as no speakers.
        if (!list.toString().trimmed().isEmpty()) {
            for (const QString& id : ids) {
                bool number = false;
                const qint64 n = id.trimmed().toLongLong(&number);
                if (!number)
                    add(place,
                        QStringLiteral("the speakerID list \"%1\" has a place without a speaker number")
                            .arg(list.toString()));
                else if (!m_speakers.contains(n))
                    add(place, QStringLiteral("names the unknown speaker %1").arg(n));
                // An unknown speaker still counts, a part that is no number does not: "101,,102"
                // gives one finding for the gap and named is 2.
                named += number ? 1 : 0;
            }
        }
        // A missing count is accepted. One that is not a number reads as -1, which no tally
        // equals, so it is reported.
        if (s.contains("speakerCount") && s.value("speakerCount").toDouble(-1) != named)
            add(place, QStringLiteral("its speakerCount %1 does not match its %2 speakers")
                           .arg(keyText(s.value("speakerCount")))
                           .arg(named));
        const QString shown = s.value("speaker").toString();
        if (s.contains("speaker") && !shown.isEmpty() && shown.split(',').size() != named)
            add(place, QStringLiteral("its speaker names \"%1\" do not match its %2 speakers")
                           .arg(shown)
                           .arg(named));
    }

    // The speaker_id numbers of the whole source, filled by the constructor and only read
    // afterwards.
    QSet<qint64> m_speakers;
    QHash<QString, QList<Placed>> m_placed; // by day and room
    QList<Finding> m_findings;
};

} // namespace

// All sessions must go through the same Checker, or clashes between them would go unseen.
QList<Finding> checkProgramme(const Programme& programme) {
    Checker checker(programme);
    int position = 0;
    for (const auto& v : programme.sessions)
        checker.session(++position, v.toObject());
    position = 0;
    for (const auto& v : programme.speakers)
        checker.speaker(++position, v.toObject());
    return checker.findings();
}
