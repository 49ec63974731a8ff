/*
 * Makes a synthetic programme of a wanted number of sessions, spread over four days, slots and
 * rooms. One seeded FillerText supplies each random choice, so the order of the draws is part of
 * the result: adding, removing or moving a draw changes what follows it for the same seed. The
 * speakers are made first, then their numbers are shuffled, and then the sessions take their
 * speakers from that shuffled list.
 */
#include "ProgrammeGenerator.h"

#include "FillerText.h"
#include "ProgrammeTimes.h"

#include <QDate>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Tracks with weights close to those of the bundled programme, where keynotes are rare.
struct Track {
    const char* name;
    // A share relative to the sum of the weights, which is 84 here; the weights need not add up to
    // 100.
    int weight;
};
const Track kTracks[] = {{"Keynote", 4},  {"Business", 8}, {"Design", 11}, {"Development", 18},
                         {"General", 20}, {"Hands-On", 7}, {"Mobile", 16}};

// A day has nine hour-long slots from 8:00, a quarter of an hour apart.
constexpr int kSlotsPerDay = 9;
// Minutes since midnight: the ninth slot starts at 480 + 8 * 75 = 1080, which is 18:00, and ends
// at 19:00.
constexpr int kFirstSlotMinute = 8 * 60;
constexpr int kSlotStep = 75;
constexpr int kSessionMinutes = 60;

QString trackFor(FillerText& filler) {
    const int total = std::accumulate(std::begin(kTracks), std::end(kTracks), 0,
                                      [](int sum, const Track& t) { return sum + t.weight; });
    // Walks the weights until the roll falls inside one: 13 becomes 9 after Keynote and 1 after
    // Business, which is below 11 and so picks Design.
    int roll = filler.below(total);
    for (const Track& t : kTracks) {
        if (roll < t.weight)
            return QString::fromLatin1(t.name);
        roll -= t.weight;
    }
    // A roll below the total has already returned in the loop; this gives the function a value on
    // the remaining path.
    return QString::fromLatin1(kTracks[0].name);
}

// Rooms are mostly named "Room N"; some are a bare number, which the database must keep as text.
QString roomName(int index) {
    // Index 0 gives "Room 101" and index 4 the bare "105".
    const int number = 101 + index;
    return index % 5 == 4 ? QString::number(number) : QStringLiteral("Room %1").arg(number);
}

QJsonArray makeSpeakers(FillerText& filler, int count) {
    QJsonArray speakers;
    for (int id = 1; id <= count; ++id) {
        const QString first = filler.firstName();
        const QString last = filler.lastName();
        const QString company = filler.company();
        const QString job = filler.jobTitle();
        // A braced list is evaluated from left to right, so the photo's draw comes before those of
        // the biography; swapping the two entries would alter the generated programme.
        speakers.append(QJsonObject{
            {"speaker_id", id},
            {"speaker_firstname", first},
            {"speaker_lastname", last},
            {"speaker_company", company},
            {"speaker_title", job},
            {"speaker_photo", filler.chance(0.85) ? first + '-' + last + QStringLiteral(".png") : "-"},
            {"speaker_bio", filler.speakerBio(first, last, job, company, 150, 1100)},
        });
    }
    return speakers;
}

// The first speaker of each session goes round a shuffled list, so every speaker talks when there
// are enough sessions; the others are drawn at random, never twice in one session.
QString speakersFor(FillerText& filler, const std::vector<int>& order, int sessionIndex) {
    const int pool = static_cast<int>(order.size());
    // Of the ten rolls, 0 to 6 give one speaker, 7 and 8 give two, and 9 gives three.
    const int roll = filler.below(10);
    const int count = roll < 7 ? 1 : roll < 9 ? 2 : 3;
    QList<int> ids{order[static_cast<std::size_t>(sessionIndex % pool)]};
    // Draws again on a duplicate, so it ends only if the pool holds at least as many speakers as
    // wanted; the caller's minimum of 50 is well above three.
    while (ids.size() < count) {
        const int id = 1 + filler.below(pool);
        if (!ids.contains(id))
            ids.append(id);
    }
    QStringList texts;
    for (int id : ids)
        texts << QString::number(id);
    return texts.join(',');
}

} // namespace

Programme generateProgramme(int sessionCount, quint32 seed) {
    FillerText filler(seed);
    // A quarter of the sessions, rounded to the nearest whole with halves up, but at least 50: 401
    // sessions give 100 speakers and 402 give 101.
    const int speakerCount = std::max(50, (sessionCount + 2) / 4);
    Programme programme{makeSpeakers(filler, speakerCount), {}};

    std::vector<int> order(static_cast<std::size_t>(speakerCount));
    std::iota(order.begin(), order.end(), 1);
    // A Fisher-Yates shuffle: place i swaps with a place from 0 to i, itself included, which makes
    // all orders equally likely given even draws.
    for (std::size_t i = order.size() - 1; i > 0; --i)
        std::swap(order[i], order[static_cast<std::size_t>(filler.below(static_cast<int>(i) + 1))]);

    int index = 0;
    for (int day = 0; day < 4; ++day) {
        // The first days take the remainder: 10 sessions are split into 3, 3, 2 and 2.
        const int onDay = sessionCount / 4 + (day < sessionCount % 4 ? 1 : 0);
        // Rounded up so that nine slots are enough: 20 sessions need (20 + 8) / 9 = 3 rooms.
        const int rooms = std::max(1, (onDay + kSlotsPerDay - 1) / kSlotsPerDay);
        const QString date = programme_times::dateOfDay(day).toString(Qt::ISODate);
        for (int i = 0; i < onDay; ++i, ++index) {
            // Fills all rooms of a slot before the next slot: with 3 rooms, sessions 0 to 2 start
            // at 8:00 and session 3 at 480 + 75 = 555, or 9:15. Together with i % rooms below, no
            // two sessions of a day share both slot and room.
            const int start = kFirstSlotMinute + (i / rooms) * kSlotStep;
            const QString track = trackFor(filler);
            programme.sessions.append(QJsonObject{
                {"sessionID", 1001 + index},
                {"day", programme_times::dayNames().at(day)},
                {"time", programme_times::timeText(start, kSessionMinutes)},
                {"timestamp", QStringLiteral("%1 %2:%3:00")
                                  .arg(date)
                                  .arg(start / 60, 2, 10, QLatin1Char('0'))
                                  .arg(start % 60, 2, 10, QLatin1Char('0'))},
                {"title", filler.sessionTitle(track)},
                {"speakerID", speakersFor(filler, order, index)},
                {"trackName", track},
                {"room", roomName(i % rooms)},
                {"displayOrder", index + 1},
                {"hasChild", "TRUE"},
                {"details", filler.sessionDetails(200, 1200)},
                {"externalURL", "-"},
                {"endPos", 500},
            });
        }
    }
    return programme;
}
