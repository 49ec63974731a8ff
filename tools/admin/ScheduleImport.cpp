/*
 * Turns a schedule file's texts into programme records through one Importer, which is used for a
 * single run. The time zone and the days are settled first, then each event is checked and becomes
 * a session that refers to its speakers by index. Only when all events are in can speakers known
 * by name alone be numbered, the sessions sorted and the remaining fields filled in. The finished
 * programme then goes through the checks. The first problem ends the run with one line that tells
 * its place, so what the members hold after a refusal is not used.
 */
#include "ScheduleImport.h"

#include "DetailsText.h"
#include "ProgrammeCheck.h"
#include "ProgrammeTimes.h"
#include "ScheduleIdentity.h"
#include "TrackStyle.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTimeZone>
#include <QUuid>
#include <algorithm>

namespace {

namespace times = programme_times;
namespace identity = schedule_identity;
using Imported = platform::Outcome<ImportedProgramme>;

// The guide's own track of the plain style; other tracks of that style have none of their own.
const QString kPlainTrack = QStringLiteral("General");

// `day` points into the importer's m_file.days, so that list must not grow or shrink while the
// plan is in use.
struct PlannedDay {
    ScheduleDay* day;
    QDate date;
    int conferenceDay;
    qint64 shift; // days from the file's date to the conference's
};

// The key tells persons apart and carries its kind, as in "id 7", "code AB1" or "name ...", so
// that an id and a code with the same characters stay two keys.
struct Speaker {
    QString key;
    QString name;
    QString place;
    std::optional<quint32> number; // none until numbered, for a person known by name alone
    bool hasBiography = false;
    QString biography;
    QJsonObject guide;
};

// The number of a speaker once every speaker is numbered (numberSpeakersByName), as the
// programme is built.
quint32 numberOf(const Speaker& s) {
    if (!s.number)
        qFatal("the speaker %s has no number yet", qPrintable(s.key));
    return *s.number;
}

// The record lacks speakerID, and displayOrder unless the file gave it, until programme() adds
// them. fileId is kept beside it because a break's record has sessionID 0, while sorting, guids
// and messages need the file's own id. `guid` is empty where the file has none.
struct Session {
    QJsonObject record;
    QString place;
    quint32 fileId;
    bool isBreak;
    QString guid;
    // Indexes stay valid while m_speakers grows, and the numbers of speakers known by name alone
    // do not exist yet when a session is built.
    QList<int> speakers; // indexes of m_speakers, in order
};

// "a", "a and b", "a, b and c".
QString listed(const QStringList& texts) {
    if (texts.size() <= 1)
        return texts.join(QString());
    return texts.mid(0, texts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + texts.last();
}

class Importer {
public:
    Importer(ScheduleFile file, const QString& label, const ImportOptions& options)
        : m_file(std::move(file))
        , m_label(label)
        , m_options(options) {}

    // Call it once: it empties the rooms of m_file as it goes, and the ids, guids, sessions and
    // speakers it collects are not reset.
    Imported run() {
        QList<PlannedDay> days;
        // The zone comes first because planDays() may need venueTime() to find a day's date.
        if (!timeZone() || !planDays(days))
            return Imported::failure(m_problem);
        for (const PlannedDay& day : days) {
            for (ScheduleRoom& room : day.day->rooms) {
                for (const ScheduleEvent& event : room.events) {
                    if (!addEvent(event, room, day))
                        return Imported::failure(m_problem);
                }
                // The file's texts go as their sessions come, so that the file and the programme
                // are not held whole at once.
                room.events = {};
            }
        }
        // This has to wait for the last event, since a later person could still bring an id that a
        // number given out earlier would collide with.
        numberSpeakersByName();
        ImportedProgramme imported;
        QStringList sessionPlaces;
        QStringList speakerPlaces;
        imported.programme = programme(sessionPlaces, speakerPlaces);
        // The checks count positions from 1. The places match them because programme() fills both
        // lists in the order in which it appends the records, and it sorts m_sessions itself, so
        // that the event ids line up too.
        const EntryPlaces places{[&](qsizetype position, const QJsonObject&) {
                                     return QStringLiteral("%1 (event %2)")
                                         .arg(sessionPlaces.at(position - 1))
                                         .arg(m_sessions.at(position - 1).fileId);
                                 },
                                 [&](qsizetype position, const QJsonObject& s) {
                                     return QStringLiteral("%1 (person %2)")
                                         .arg(speakerPlaces.at(position - 1))
                                         .arg(s.value("speaker_id").toInteger());
                                 }};
        // The first error refuses the whole import; a finding of another severity is counted as a
        // warning and lets it pass.
        for (const Finding& finding : checkProgramme(imported.programme, places)) {
            if (finding.severity == Finding::Error)
                return Imported::failure(finding.line());
            ++imported.warnings;
        }
        imported.notes = trackNotes();
        return imported;
    }

private:
    // Keeps the first problem only, and returns false so that a check can end with `return
    // refuse(...)`. Callers that return an optional call it and then return nullopt.
    bool refuse(const QString& line) {
        if (m_problem.isEmpty())
            m_problem = line;
        return false;
    }

    bool timeZone() {
        const QString name = m_file.conference.timeZoneName.trimmed();
        // Without a name m_zone stays invalid, which venueTime() takes as the sign to leave the
        // times as written.
        if (name.isEmpty())
            return true;
        m_zone = QTimeZone(name.toUtf8());
        return m_zone.isValid() ||
               refuse(QStringLiteral("%1: the time zone \"%2\" is not known").arg(m_label, name));
    }

    // The date and time on the venue's clock: in the file's time zone where it names one, as
    // written otherwise.
    std::optional<QDateTime> venueTime(const QString& text) const {
        QDateTime at = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
        if (!at.isValid())
            return std::nullopt;
        // A text without an offset parses as local time and already is the venue's clock;
        // converting it would mix in the time zone of the machine. With Europe/Berlin,
        // "2012-04-15T07:00:00Z" becomes 09:00, while "2012-04-15T09:00:00" stays 09:00.
        if (m_zone.isValid() && at.timeSpec() != Qt::LocalTime)
            at = at.toTimeZone(m_zone);
        // UTC only carries the clock reading here: it has no summer time, so adding days later
        // cannot move the hour. Seconds are dropped, as the start and the duration are compared
        // and kept in minutes.
        return QDateTime(at.date(), QTime(at.time().hour(), at.time().minute()), Qt::UTC);
    }

    // Fills `days` in order of date, whatever the order in the file, and gives each its conference
    // day and shift. A day with an empty date takes that of its start; a date that is there but
    // does not parse is refused, even if the start would do.
    bool planDays(QList<PlannedDay>& days) {
        for (ScheduleDay& day : m_file.days) {
            QDate date = QDate::fromString(day.date.trimmed(), Qt::ISODate);
            if (!date.isValid() && day.date.trimmed().isEmpty()) {
                if (const auto start = venueTime(day.start))
                    date = start->date();
            }
            if (!date.isValid())
                return refuse(QStringLiteral("%1: the day has no date (\"%2\")").arg(day.place, day.date));
            days.append({&day, date, 0, 0});
        }
        std::stable_sort(days.begin(), days.end(),
                         [](const PlannedDay& a, const PlannedDay& b) { return a.date < b.date; });
        // Equal dates are neighbours after the sort, so comparing each day with the one before
        // finds every double. The stable sort keeps the file's order among them, so the message
        // calls the right one the second.
        for (qsizetype i = 1; i < days.size(); ++i) {
            if (days.at(i).date == days.at(i - 1).date)
                return refuse(QStringLiteral("%1: a second day on %2 (the first at %3)")
                                  .arg(days.at(i).day->place, days.at(i).date.toString(Qt::ISODate),
                                       days.at(i - 1).day->place));
        }
        // Checked before the mapping, because with ontoConferenceDays the index in the list
        // becomes the conference day and must stay below kDays.
        if (days.size() > times::kDays)
            return refuse(QStringLiteral("%1: it has %2 days, and the guide holds the four of Quillon 2012 "
                                         "(Sunday 15 to Wednesday 18 April 2012)")
                              .arg(m_label)
                              .arg(days.size()));
        QStringList others;
        for (qsizetype i = 0; i < days.size(); ++i) {
            PlannedDay& day = days[i];
            // The days are taken by rank, so gaps between them close: a file with 6 and 8 May 2013
            // fills conference days 0 and 1. The first of them is then shifted by -386 days, to 15
            // April 2012.
            if (m_options.ontoConferenceDays) {
                day.conferenceDay = static_cast<int>(i);
            } else {
                day.conferenceDay = static_cast<int>(times::kFirstDay.daysTo(day.date));
                // Days outside the conference are collected first, so that one message can name
                // them all.
                if (day.conferenceDay < 0 || day.conferenceDay >= times::kDays)
                    others << day.date.toString(Qt::ISODate);
            }
            day.shift = day.date.daysTo(times::dateOfDay(day.conferenceDay));
        }
        if (!others.isEmpty())
            return refuse(QStringLiteral("%1: the day%2 %3 %4 not Quillon 2012's (Sunday 15 to Wednesday 18 "
                                         "April 2012); --onto-conference-days puts the file's days onto them "
                                         "in order")
                              .arg(m_label, others.size() == 1 ? "" : "s", others.join(QStringLiteral(", ")),
                                   others.size() == 1 ? "is" : "are"));
        return true;
    }

    // Checks one event and appends its session. Id, guid and speakers are recorded along the way,
    // before the later checks, so after a false return the importer's state is incomplete and
    // run() must stop.
    bool addEvent(const ScheduleEvent& e, const ScheduleRoom& room, const PlannedDay& day) {
        const QString at = QStringLiteral("%1 (event %2)").arg(e.place, e.id);
        const std::optional<quint32> id = identity::positiveNumber(e.id.trimmed());
        if (!id)
            return refuse(
                QStringLiteral("%1: the id \"%2\" is not a whole number from 1 to 4294967295").arg(at, e.id));
        // Breaks take part in this too, though their id does not reach the record: messages and
        // the order of sessions rely on fileId being unique.
        if (const auto it = m_ids.constFind(*id); it != m_ids.cend())
            return refuse(
                QStringLiteral("%1: the id %2 is given twice (also at %3)").arg(at).arg(*id).arg(*it));
        m_ids.insert(*id, e.place);

        QString guid;
        if (!e.guid.trimmed().isEmpty()) {
            const QUuid uuid(e.guid.trimmed());
            if (uuid.isNull())
                return refuse(QStringLiteral("%1: the guid \"%2\" is not a UUID").arg(at, e.guid));
            // The guid is brought to one spelling, lower case without braces. Otherwise two
            // spellings of one UUID would pass as different, and programme() could not compare it
            // with the derived guid, which has this form.
            guid = uuid.toString(QUuid::WithoutBraces);
            if (const auto it = m_guids.constFind(guid); it != m_guids.cend())
                return refuse(
                    QStringLiteral("%1: the guid %2 is given twice (also at %3)").arg(at, guid, *it));
            m_guids.insert(guid, e.place);
        }

        const std::optional<QDateTime> begins = venueTime(e.date);
        if (!begins)
            return refuse(QStringLiteral("%1: the date \"%2\" does not parse (the form is "
                                         "\"2012-04-15T09:00:00+02:00\")")
                              .arg(at, e.date));
        const std::optional<int> start = times::parseClockMinutes(e.start.trimmed());
        const int clock = begins->time().hour() * 60 + begins->time().minute();
        // The same parser reads durations, so a result of 24 hours or more has to be ruled out
        // here for a clock time.
        if (!start || *start >= 24 * 60)
            return refuse(QStringLiteral("%1: the start \"%2\" does not parse (the form is \"09:00\")")
                              .arg(at, e.start));
        // Both are compared on the venue's clock: with Europe/Berlin, a date of
        // "2012-04-15T07:00:00Z" needs the start "09:00".
        if (*start != clock)
            return refuse(
                QStringLiteral("%1: the start %2 does not agree with the date %3").arg(at, e.start, e.date));
        const std::optional<int> minutes = times::parseClockMinutes(e.duration.trimmed());
        if (!minutes)
            return refuse(QStringLiteral("%1: the duration \"%2\" does not parse (the form is \"1:15\")")
                              .arg(at, e.duration));
        if (*minutes < 1 || *minutes > times::kLongestSessionMinutes)
            return refuse(
                QStringLiteral("%1: the duration %2 is not one a session can have (a minute to %3 hours)")
                    .arg(at, e.duration)
                    .arg(times::kLongestSessionMinutes / 60));
        // An event listed under the 15th may begin on the 16th if its clock is before kNightEnds.
        // It keeps the 15th as its day.
        const bool nextMorning = begins->date() == day.date.addDays(1) && begins->time() < times::kNightEnds;
        if (begins->date() != day.date && !nextMorning)
            return refuse(
                QStringLiteral("%1: it begins at %2, which is not on its day %3 (nor in the night after it)")
                    .arg(at, e.date, day.date.toString(Qt::ISODate)));

        // The event's own room wins over the room it is listed under, which serves only where the
        // event names none.
        const QString roomName = e.room.trimmed().isEmpty() ? room.name.trimmed() : e.room.trimmed();
        if (roomName.isEmpty())
            return refuse(QStringLiteral("%1: the event has no room").arg(at));

        Session session{{},   e.place,
                        *id,  e.type.trimmed().compare(QLatin1String("break"), Qt::CaseInsensitive) == 0,
                        guid, {}};
        // A person listed twice in one event is kept once, at the first position. The test goes by
        // the speaker's index, so it also holds when the two entries differ in spelling that
        // person() evens out.
        QSet<int> named;
        for (const SchedulePerson& p : e.persons) {
            const std::optional<int> speaker = person(p);
            if (!speaker)
                return false;
            if (!named.contains(*speaker))
                session.speakers << *speaker;
            named.insert(*speaker);
        }

        QString title = e.title.trimmed();
        if (!e.subtitle.trimmed().isEmpty())
            title += QStringLiteral(": ") + e.subtitle.trimmed();
        // The first link with a URL wins, then the event's own url; "-" stands for neither.
        QString externalURL = QStringLiteral("-");
        for (const ScheduleLink& link : e.links) {
            if (!link.url.trimmed().isEmpty()) {
                externalURL = link.url.trimmed();
                break;
            }
        }
        if (externalURL == QLatin1String("-") && !e.url.trimmed().isEmpty())
            externalURL = e.url.trimmed();
        // The shift is added to the event's own date, not to that of its day, so a session after
        // midnight gets the next date in its time stamp while "day" still names the evening
        // before.
        const QDateTime stamp = begins->addDays(day.shift);
        const QJsonValue hasChild = e.guide.value("hasChild");
        // Numbers go in as doubles, which hold every quint32 exactly. The guide's own columns
        // count only when they have the expected JSON type, a string for hasChild and a number for
        // endPos; otherwise the default applies.
        session.record = QJsonObject{
            {"sessionID", session.isBreak ? 0.0 : static_cast<double>(*id)},
            {"day", times::dayNames().at(day.conferenceDay)},
            {"time", times::timeText(clock, *minutes)},
            {"timestamp", stamp.toString(times::kStampFormat)},
            {"title", title},
            {"trackName", e.track.trimmed()},
            {"room", roomName},
            {"hasChild", hasChild.isString() ? hasChild.toString()
                                             : QString::fromLatin1(session.isBreak ? "FALSE" : "TRUE")},
            {"details", detailsOf(e.abstract, e.description)},
            {"externalURL", externalURL},
            {"endPos", e.guide.value("endPos").isDouble() ? e.guide.value("endPos") : QJsonValue(500)},
        };
        // The default order is the position after sorting, which is not known yet, so programme()
        // adds it where this leaves it out.
        if (e.guide.value("displayOrder").isDouble())
            session.record.insert("displayOrder", e.guide.value("displayOrder"));
        m_sessions.append(std::move(session));
        return true;
    }

    // The speaker a person of the file is, added when new.
    std::optional<int> person(const SchedulePerson& p) {
        // Runs of blanks become one, so that spacing alone does not make two persons of one name,
        // and speakerRecord() can split at a single blank.
        const QString name = p.name.simplified();
        if (name.isEmpty()) {
            refuse(QStringLiteral("%1: a person without a name").arg(p.place));
            return std::nullopt;
        }
        QString key;
        std::optional<quint32> number;
        if (!p.id.trimmed().isEmpty()) {
            number = identity::positiveNumber(p.id.trimmed());
            if (!number) {
                refuse(QStringLiteral("%1: the person id \"%2\" is not a whole number from 1 to 4294967295")
                           .arg(p.place, p.id));
                return std::nullopt;
            }
            // Built from the number and not from the text, so "07" and "7" are the same person.
            key = QStringLiteral("id %1").arg(*number);
        } else if (!p.code.trimmed().isEmpty()) {
            number = identity::codeNumber(p.code.trimmed());
            if (!number) {
                refuse(QStringLiteral(
                           "%1: the person code \"%2\" is not one of pretalx's (up to six letters and "
                           "digits)")
                           .arg(p.place, p.code));
                return std::nullopt;
            }
            // Upper case matches codeNumber(), which reads "ab1" and "AB1" alike.
            key = QStringLiteral("code %1").arg(p.code.trimmed().toUpper());
        } else {
            key = QStringLiteral("name ") + name;
        }
        if (const auto it = m_speakerByKey.constFind(key); it != m_speakerByKey.cend()) {
            Speaker& known = m_speakers[*it];
            // One key with two names is refused, since merging them would drop one of the names
            // without a word.
            if (known.name != name) {
                refuse(QStringLiteral("%1: the person %2 is \"%3\" here and \"%4\" at %5")
                           .arg(p.place, key, name, known.name, known.place));
                return std::nullopt;
            }
            // The first appearance that has a biography supplies it, and later ones do not replace
            // it. The guide's own columns stay those of the first appearance.
            if (!known.hasBiography && p.hasBiography) {
                known.hasBiography = true;
                known.biography = p.biography;
            }
            return *it;
        }
        if (number) {
            // Different keys can lead to one number: the code "A" is 10 in base 36, the same as
            // the id "10". Two such persons would share a speaker_id, so the second is refused.
            if (const auto it = m_keyByNumber.constFind(*number); it != m_keyByNumber.cend()) {
                refuse(QStringLiteral("%1: the person %2 would be speaker %3, as the person %4 is")
                           .arg(p.place, key)
                           .arg(*number)
                           .arg(*it));
                return std::nullopt;
            }
            m_keyByNumber.insert(*number, key);
        }
        // The size before the append is the index the new speaker gets, so this line has to come
        // before it.
        m_speakerByKey.insert(key, static_cast<int>(m_speakers.size()));
        m_speakers.append({key, name, p.place, number, p.hasBiography, p.biography, p.guide});
        return static_cast<int>(m_speakers.size() - 1);
    }

    // Persons known by name alone take the numbers after the highest the file gives, in the order
    // they first appear (past the last number, the first ones free).
    void numberSpeakersByName() {
        // If the file gives the ids 3 and 8, two persons without one get 9 and 10. The count is
        // kept in 64 bits because the highest id can be 4294967295, and one more would wrap to 0
        // in 32.
        qint64 next = 1;
        for (const Speaker& s : m_speakers) {
            if (s.number)
                next = std::max<qint64>(next, qint64{*s.number} + 1);
        }
        for (Speaker& s : m_speakers) {
            if (s.number)
                continue;
            if (next > 0xFFFFFFFFLL)
                next = 1;
            // Needed after the restart at 1, where the numbers may be taken; above the highest
            // given number this finds nothing.
            while (m_keyByNumber.contains(static_cast<quint32>(next)))
                ++next;
            s.number = static_cast<quint32>(next);
            m_keyByNumber.insert(*s.number, s.key);
            ++next;
        }
    }

    // A name "A B C" becomes "A B" and "C"; a name of one word is the first name, with an empty
    // last name.
    QJsonObject speakerRecord(const Speaker& s) const {
        const qsizetype blank = s.name.lastIndexOf(' ');
        QString first = blank < 0 ? s.name : s.name.left(blank);
        QString last = blank < 0 ? QString() : s.name.mid(blank + 1);
        const QJsonValue givenFirst = s.guide.value("speaker_firstname");
        const QJsonValue givenLast = s.guide.value("speaker_lastname");
        // Names the file's person splits otherwise, as long as they still make its name.
        if (givenFirst.isString() && givenLast.isString() &&
            (givenFirst.toString() + ' ' + givenLast.toString()).simplified() == s.name) {
            // The pair "A" and "B C" is taken for the name "A B C". A pair that no longer makes
            // the name, as after an edit of the name alone, is ignored in favour of the split at
            // the last blank.
            first = givenFirst.toString();
            last = givenLast.toString();
        }
        // A column that is missing or is not a string falls back to the default.
        auto guideText = [&](const char* key, const QString& otherwise) {
            const QJsonValue v = s.guide.value(QLatin1String(key));
            return v.isString() ? v.toString() : otherwise;
        };
        return QJsonObject{{"speaker_id", static_cast<double>(numberOf(s))},
                           {"speaker_firstname", first},
                           {"speaker_lastname", last},
                           {"speaker_company", guideText("speaker_company", {})},
                           {"speaker_title", guideText("speaker_title", {})},
                           {"speaker_photo", guideText("speaker_photo", QStringLiteral("-"))},
                           {"speaker_bio", s.hasBiography ? htmlOfText(s.biography) : QString()}};
    }

    // Sessions by their time, then by the file's event id; speakers by number.
    Programme programme(QStringList& sessionPlaces, QStringList& speakerPlaces) {
        // Time stamps are compared as text, so the order in time depends on kStampFormat sorting
        // that way. File ids are unique, so no two sessions tie and the result does not depend on
        // the file's order.
        std::stable_sort(m_sessions.begin(), m_sessions.end(), [](const Session& a, const Session& b) {
            return std::pair(a.record.value("timestamp").toString(), a.fileId) <
                   std::pair(b.record.value("timestamp").toString(), b.fileId);
        });
        Programme programme;
        QHash<QString, int> breaksAt; // by time stamp and room
        for (qsizetype i = 0; i < m_sessions.size(); ++i) {
            Session& s = m_sessions[i];
            QStringList ids;
            for (const int speaker : s.speakers)
                ids << QString::number(numberOf(m_speakers.at(speaker)));
            s.record.insert("speakerID", ids.join(','));
            if (!s.record.contains("displayOrder"))
                s.record.insert("displayOrder", static_cast<double>(i + 1));
            const QString timestamp = s.record.value("timestamp").toString();
            const QString room = s.record.value("room").toString();
            // Breaks with the same time stamp and room count 0, 1, 2 in the sorted order; counting
            // in another order would swap their guids. The counter moves for breaks only.
            const QString derived =
                s.isBreak ? identity::breakGuid(timestamp, room, breaksAt[timestamp + '\n' + room]++)
                          : identity::sessionGuid(s.fileId);
            // The record carries a guid only where it differs from the derived one, which can be
            // computed again from the session.
            if (!s.guid.isEmpty() && s.guid != derived)
                s.record.insert("guid", s.guid);
            programme.sessions.append(s.record);
            sessionPlaces << s.place;
        }
        // The pointers lead into m_speakers, which must not change until the loop below is done.
        // Numbers are unique by now, so the sort needs no second criterion.
        QList<const Speaker*> byNumber;
        for (const Speaker& s : m_speakers)
            byNumber << &s;
        std::sort(byNumber.begin(), byNumber.end(),
                  [](const Speaker* a, const Speaker* b) { return numberOf(*a) < numberOf(*b); });
        for (const Speaker* s : byNumber) {
            programme.speakers.append(speakerRecord(*s));
            speakerPlaces << s->place;
        }
        return programme;
    }

    // Runs after programme(), so the tracks are named in the order of the sorted sessions. A track
    // is noted when its style has the same badge and showsRoom as that of an empty name, unless it
    // is kPlainTrack, for which the plain style is meant.
    QStringList trackNotes() const {
        QStringList tracks;
        QHash<QString, int> sessions;
        const TrackStyle plain = trackStyle(QString());
        for (const Session& s : m_sessions) {
            const QString track = s.record.value("trackName").toString();
            const TrackStyle style = trackStyle(track);
            if (track == kPlainTrack || style.badge != plain.badge || style.showsRoom != plain.showsRoom)
                continue;
            // Asked before the count goes up, so each track enters the list once.
            if (!sessions.contains(track))
                tracks << track;
            ++sessions[track];
        }
        auto count = [&](const QString& track) {
            const int n = sessions.value(track);
            return QStringLiteral("%1 session%2").arg(n).arg(n == 1 ? "" : "s");
        };
        QStringList named;
        for (const QString& track : tracks) {
            if (!track.isEmpty())
                named << QStringLiteral("\"%1\" (%2)").arg(track, count(track));
        }
        QStringList parts;
        if (!named.isEmpty())
            parts << QStringLiteral("the track%1 %2").arg(named.size() == 1 ? "" : "s", listed(named));
        // Sessions with an empty track have no name to quote and get a part of their own.
        if (sessions.contains(QString()))
            parts << QStringLiteral("sessions without a track (%1)").arg(sessions.value(QString()));
        if (parts.isEmpty())
            return {};
        // With both parts the line reads: no style for the tracks "A" (1 session) and "B" (2
        // sessions) nor for sessions without a track (3).
        return {
            QStringLiteral("the guide has no style for %1: they show the plain badge (style 5) and no room "
                           "on the schedule's rows")
                .arg(parts.join(QStringLiteral(" nor for ")))};
    }

    ScheduleFile m_file;
    QString m_label;
    ImportOptions m_options;
    QTimeZone m_zone;
    // Empty until the first refusal, which refuse() relies on to keep later lines from replacing
    // it.
    QString m_problem;
    QHash<quint32, QString> m_ids;   // the place of each event id
    QHash<QString, QString> m_guids; // and of each guid
    QList<Session> m_sessions;
    QList<Speaker> m_speakers;
    // Values are indexes of m_speakers, so speakers may be appended but not removed or reordered.
    QHash<QString, int> m_speakerByKey;
    // Holds every number in use, from the file or given out later, with the key of its speaker for
    // the message on a clash.
    QHash<quint32, QString> m_keyByNumber;
};

} // namespace

platform::Outcome<ImportedProgramme> importSchedule(ScheduleFile file, const QString& label,
                                                    const ImportOptions& options) {
    // Moving the file on lets run() release each room's events as it goes; a caller that keeps a
    // copy of the file keeps those texts in memory as well.
    Importer importer(std::move(file), label, options);
    return importer.run();
}
