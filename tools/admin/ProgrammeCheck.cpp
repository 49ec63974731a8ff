#include "ProgrammeCheck.h"

#include "HtmlCheck.h"
#include "ProgrammeDiff.h"
#include "ProgrammeTimes.h"
#include "SpeakerPhotoTable.h"
#include "XmlText.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

namespace times = programme_times;

// The order of a session's findings.
enum Rule { Key, Speakers, Day, Times, Room, SpeakerClash, Carried, Html };

// A number is written with up to 17 significant digits, enough to tell any two doubles apart, and
// 1010 still reads "1010". A missing key gives the empty text.
QString keyText(const QJsonValue& v) {
    return v.isDouble() ? QString::number(v.toDouble(), 'g', 17) : v.toString();
}

// A key that the app's unsigned 32-bit fields hold as it is.
bool wholeKey(double key) {
    return key >= 0 && key <= 4294967295.0 && key == std::floor(key);
}

QString lengthText(int minutes) {
    const QString hours = QStringLiteral("%1 hour%2").arg(minutes / 60).arg(minutes / 60 == 1 ? "" : "s");
    return minutes % 60 == 0 ? hours : QStringLiteral("%1 %2 minutes").arg(hours).arg(minutes % 60);
}

// When a session runs, in minutes from the first day's midnight.
struct Span {
    qint64 start;
    qint64 end;
    qsizetype position; // of the session, from 1
};

struct Placed {
    QString place;
    QString day;
    QString time;
};

class Checker {
public:
    Checker(const Programme& programme, const EntryPlaces& places)
        : m_places(places) {
        for (const auto& v : programme.speakers) {
            const QJsonObject s = v.toObject();
            const QJsonValue id = s.value("speaker_id");
            if (id.isDouble())
                m_speakers.insert(static_cast<qint64>(id.toDouble()),
                                  s.value("speaker_firstname").toString() + ' ' +
                                      s.value("speaker_lastname").toString());
        }
    }

    void session(qsizetype position, const QJsonObject& s) {
        const QString place = m_places.session(position, s);
        m_placed.append({place, s.value("day").toString(), s.value("time").toString()});
        const double key = keyNumber(s.value("sessionID"));
        if (!wholeKey(key))
            error(place, position, Key,
                  QStringLiteral("its sessionID %1 is not a whole number from 0 to 4294967295")
                      .arg(keyText(s.value("sessionID"))));
        else if (key != 0)
            sameKey(place, position, QStringLiteral("sessionID"), key, m_sessionKeys);
        const QList<qint64> speakers = speakersOf(place, position, s);
        const QString day = s.value("day").toString();
        const qsizetype dayIndex = times::dayNames().indexOf(day);
        if (dayIndex < 0)
            error(place, position, Day,
                  QStringLiteral("the day \"%1\" is not one of Sunday, Monday, Tuesday and Wednesday")
                      .arg(day));
        const std::optional<int> length = timesOf(place, position, s);
        const std::optional<QDateTime> stamp = stampOf(place, position, s, dayIndex);
        const auto clock = times::parseTimeText(s.value("time").toString());
        const bool agree =
            stamp && clock && clock->start == stamp->time().hour() * 60 + stamp->time().minute();
        if (stamp && clock && !agree)
            error(place, position, Times,
                  QStringLiteral("the timestamp %1 does not match the start of \"%2\"")
                      .arg(s.value("timestamp").toString(), s.value("time").toString()));
        // When the session runs is known only where its two times agree.
        if (agree && length && dayIndex >= 0) {
            const qint64 start = times::kFirstDay.daysTo(stamp->date()) * 24 * 60 +
                                 static_cast<qint64>(stamp->time().hour()) * 60 + stamp->time().minute();
            const Span span{start, start + *length, position};
            const QString room = s.value("room").toVariant().toString();
            if (!room.isEmpty())
                m_rooms[room].append(span);
            for (const qint64 speaker : speakers)
                m_speakerSpans[speaker].append(span);
        }
        carried(place, position, s, carriedSessionColumns());
        for (const QString& problem : htmlProblems(s.value("details").toString()))
            warning(place, position, Html, QStringLiteral("details: ") + problem);
    }

    void speaker(qsizetype position, const QJsonObject& s) {
        const QString place = m_places.speaker(position, s);
        const qsizetype at = m_sessionCount + position;
        if (!s.value("speaker_id").isDouble())
            error(place, at, Key, QStringLiteral("has no speaker_id number"));
        else if (!wholeKey(s.value("speaker_id").toDouble()))
            error(place, at, Key,
                  QStringLiteral("its speaker_id %1 is not a whole number from 0 to 4294967295")
                      .arg(keyText(s.value("speaker_id"))));
        else
            sameKey(place, at, QStringLiteral("speaker_id"), s.value("speaker_id").toDouble(), m_speakerKeys);
        carried(place, at, s, carriedSpeakerColumns());
        const QString photo = s.value("speaker_photo").toString();
        if (photo != QLatin1String("-") && getPhotoIndex(photo) == kPhotoPlaceholder)
            warning(
                place, at, Html,
                QStringLiteral("the photo \"%1\" is not in the photo table, so the app shows the placeholder "
                               "(\"-\" for none)")
                    .arg(photo));
        for (const QString& problem : htmlProblems(s.value("speaker_bio").toString()))
            warning(place, at, Html, QStringLiteral("speaker_bio: ") + problem);
    }

    void sessionsDone(qsizetype count) {
        m_sessionCount = count;
        for (auto it = m_rooms.begin(); it != m_rooms.end(); ++it) {
            const QString& room = it.key();
            overlaps(it.value(), [&](qsizetype later, qsizetype earlier) {
                error(m_placed.at(later - 1).place, later, Room,
                      QStringLiteral("in %1 at the same time as %2").arg(room, placedText(earlier)));
            });
        }
        for (auto it = m_speakerSpans.begin(); it != m_speakerSpans.end(); ++it) {
            const qint64 speaker = it.key();
            overlaps(it.value(), [&](qsizetype later, qsizetype earlier) {
                warning(m_placed.at(later - 1).place, later, SpeakerClash,
                        QStringLiteral("speaker %1 (%2) is in two sessions at once: also in %3")
                            .arg(speaker)
                            .arg(m_speakers.value(speaker), placedText(earlier)));
            });
        }
    }

    QList<Finding> findings() {
        std::stable_sort(m_findings.begin(), m_findings.end(), [](const Ranked& a, const Ranked& b) {
            return std::pair(a.position, a.rule) < std::pair(b.position, b.rule);
        });
        QList<Finding> out;
        for (const Ranked& r : m_findings)
            out << r.finding;
        return out;
    }

private:
    struct Ranked {
        qsizetype position; // sessions first, then speakers after the last session
        Rule rule;
        Finding finding;
    };

    void error(const QString& place, qsizetype position, Rule rule, const QString& problem) {
        m_findings << Ranked{position, rule, {Finding::Error, place, problem}};
    }
    void warning(const QString& place, qsizetype position, Rule rule, const QString& problem) {
        m_findings << Ranked{position, rule, {Finding::Warning, place, problem}};
    }

    // Texts of the columns an update file carries that XML cannot hold.
    void carried(const QString& place, qsizetype position, const QJsonObject& record,
                 const QList<CarriedColumn>& columns) {
        for (const CarriedColumn& column : columns) {
            const QJsonValue value = record.value(QLatin1String(column.name));
            if (value.isString() && !xmlCanHold(value.toString()))
                error(place, position, Carried,
                      QStringLiteral("its %1 holds a control character, which an update file cannot carry")
                          .arg(QLatin1String(column.name)));
        }
    }

    QString placedText(qsizetype position) const {
        const Placed& p = m_placed.at(position - 1);
        return QStringLiteral("%1 (%2 %3)").arg(p.place, p.day, p.time);
    }

    void sameKey(const QString& place, qsizetype position, const QString& column, double key,
                 QHash<QString, QString>& seen) {
        const QString text = QString::number(key, 'f', 0);
        const auto it = seen.constFind(text);
        if (it != seen.cend())
            error(place, position, Key,
                  QStringLiteral("its %1 %2 is also that of %3").arg(column, text, *it));
        else
            seen.insert(text, place);
    }

    // Each span that overlaps one before it (by start), told once, on the later of the two in
    // the file: the sweep keeps the span that ends last.
    template <typename Tell> static void overlaps(QList<Span>& spans, Tell tell) {
        std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
            return std::pair(a.start, a.position) < std::pair(b.start, b.position);
        });
        const Span* last = nullptr;
        for (const Span& span : spans) {
            if (last && span.start < last->end)
                tell(std::max(span.position, last->position), std::min(span.position, last->position));
            if (!last || span.end > last->end)
                last = &span;
        }
    }

    std::optional<int> timesOf(const QString& place, qsizetype position, const QJsonObject& s) {
        const QString time = s.value("time").toString();
        const auto clock = times::parseTimeText(time);
        if (!clock) {
            error(place, position, Times,
                  QStringLiteral("the time \"%1\" does not parse (the form is \"9:00 AM to 10:15 AM\")")
                      .arg(time));
            return std::nullopt;
        }
        const std::optional<int> length = times::minutesOf(*clock);
        if (!length) {
            error(
                place, position, Times,
                QStringLiteral("the time \"%1\" ends before it starts (a session may run past midnight, for "
                               "at most %2)")
                    .arg(time, lengthText(times::kLongestSessionMinutes)));
        } else if (*length > times::kLongestSessionMinutes) {
            error(place, position, Times,
                  QStringLiteral("the time \"%1\" lasts %2, longer than the %3 a session may last")
                      .arg(time, lengthText(*length), lengthText(times::kLongestSessionMinutes)));
            return std::nullopt;
        }
        return length;
    }

    std::optional<QDateTime> stampOf(const QString& place, qsizetype position, const QJsonObject& s,
                                     qsizetype dayIndex) {
        const QString text = s.value("timestamp").toString();
        const QDateTime stamp = QDateTime::fromString(text, times::kStampFormat);
        if (!stamp.isValid()) {
            error(place, position, Day,
                  QStringLiteral("the timestamp \"%1\" does not parse (the form is \"2012-04-15 09:00:00\")")
                      .arg(text));
            return std::nullopt;
        }
        const qint64 offset = times::kFirstDay.daysTo(stamp.date());
        const bool night = stamp.time() < times::kNightEnds;
        // A session in the small hours may belong to the evening before.
        const bool onItsDay = offset == dayIndex || (night && offset == dayIndex + 1);
        if (dayIndex >= 0 && onItsDay)
            return stamp;
        if (offset < 0 || offset > times::kDays || (offset == times::kDays && !night))
            error(place, position, Day,
                  QStringLiteral("the timestamp %1 lies outside the four days of the conference").arg(text));
        else if (dayIndex >= 0)
            error(place, position, Day,
                  QStringLiteral("the timestamp %1 is not on %2").arg(text, s.value("day").toString()));
        return std::nullopt;
    }

    QList<qint64> speakersOf(const QString& place, qsizetype position, const QJsonObject& s) {
        const QJsonValue list = s.value("speakerID");
        if (!list.isString()) {
            error(place, position, Speakers,
                  QStringLiteral("has no speakerID list (\"\" for a session without speakers)"));
            return {};
        }
        QList<qint64> known;
        QSet<qint64> seen;
        int named = 0;
        if (!list.toString().trimmed().isEmpty()) {
            for (const QString& id : list.toString().split(',')) {
                bool number = false;
                const qint64 n = id.trimmed().toLongLong(&number);
                if (!number)
                    error(place, position, Speakers,
                          QStringLiteral("the speakerID list \"%1\" has a place without a speaker number")
                              .arg(list.toString()));
                else if (!m_speakers.contains(n))
                    error(place, position, Speakers, QStringLiteral("names the unknown speaker %1").arg(n));
                else if (!seen.contains(n))
                    known << n;
                seen.insert(n);
                named += number ? 1 : 0;
            }
        }
        if (s.contains("speakerCount") && s.value("speakerCount").toDouble(-1) != named)
            error(place, position, Speakers,
                  QStringLiteral("its speakerCount %1 does not match its %2 speakers")
                      .arg(keyText(s.value("speakerCount")))
                      .arg(named));
        const QString shown = s.value("speaker").toString();
        if (s.contains("speaker") && !shown.isEmpty() && shown.split(',').size() != named)
            error(place, position, Speakers,
                  QStringLiteral("its speaker names \"%1\" do not match its %2 speakers")
                      .arg(shown)
                      .arg(named));
        return known;
    }

    EntryPlaces m_places;
    QHash<qint64, QString> m_speakers;     // their full names, by number
    QHash<QString, QString> m_sessionKeys; // the place of each session key given
    QHash<QString, QString> m_speakerKeys;
    QList<Placed> m_placed;
    QHash<QString, QList<Span>> m_rooms;
    QHash<qint64, QList<Span>> m_speakerSpans;
    qsizetype m_sessionCount = 0;
    QList<Ranked> m_findings;
};

} // namespace

QString Finding::line() const {
    QString text =
        place + (severity == Warning ? QStringLiteral(": warning: ") : QStringLiteral(": ")) + problem;
    return text.replace('\n', ' ').replace('\r', ' ');
}

EntryPlaces sourcePlaces() {
    return {[](qsizetype position, const QJsonObject& s) {
                return QStringLiteral("sessions.json #%1 (session %2)")
                    .arg(position)
                    .arg(keyText(s.value("sessionID")));
            },
            [](qsizetype position, const QJsonObject& s) {
                return QStringLiteral("speakers.json #%1 (speaker %2)")
                    .arg(position)
                    .arg(keyText(s.value("speaker_id")));
            }};
}

QList<Finding> checkProgramme(const Programme& programme, const EntryPlaces& places) {
    Checker checker(programme, places);
    qsizetype position = 0;
    for (const auto& v : programme.sessions)
        checker.session(++position, v.toObject());
    checker.sessionsDone(position);
    position = 0;
    for (const auto& v : programme.speakers)
        checker.speaker(++position, v.toObject());
    return checker.findings();
}
