/*
 * Reduces the list of surveys to counts per session and overall, and ranks the sessions. Repeated
 * surveys are dropped first, then the rest are tallied by session number, and the programme
 * supplies titles and order. Ranking comes last because it stores positions in the finished
 * session list. Shares and means are worked out from the counts on demand, so they cannot drift
 * from them.
 */
#include "SurveyFigures.h"

#include <QHash>
#include <QJsonObject>
#include <algorithm>
#include <numeric>

std::optional<double> Tally::shareOfYes() const {
    if (answered() == 0)
        return std::nullopt;
    // Unanswered questions are in neither count: 3 yes, 1 no and 2 unanswered give 0.75.
    return static_cast<double>(yes) / answered();
}

int SessionFigures::rated() const {
    return std::accumulate(ratings.begin(), ratings.end(), 0);
}

std::optional<double> SessionFigures::meanRating() const {
    if (rated() == 0)
        return std::nullopt;
    int sum = 0;
    // The entry at r counts the ratings of r + 1. With one 3 and three 5s the sum is 3 + 15 = 18,
    // and 18 / 4 gives 4.5.
    for (int r = 0; r < 5; ++r)
        sum += (r + 1) * ratings[static_cast<std::size_t>(r)];
    return static_cast<double>(sum) / rated();
}

namespace {

void count(SessionFigures& figures, const SurveyAnswers& survey) {
    // A survey counts as a response even when it leaves questions or the rating open; -1 matches
    // no branch below.
    ++figures.responses;
    for (std::size_t q = 0; q < kQuestions.size(); ++q) {
        if (survey.answers[q] == 1)
            ++figures.questions[q].yes;
        else if (survey.answers[q] == 0)
            ++figures.questions[q].no;
    }
    if (survey.rating >= 1 && survey.rating <= 5)
        ++figures.ratings[static_cast<std::size_t>(survey.rating - 1)];
}

} // namespace

SurveyFigures computeFigures(const QList<SurveyAnswers>& surveys, const Programme& programme) {
    // The latest survey of each attendee for each session.
    QHash<QPair<qint64, qint64>, qsizetype> latest;
    // Inserting an existing key replaces its index, so the last one stays. If one attendee's
    // surveys for a session stand at 0 and 4, the index kept is 4, the survey at 0 is skipped
    // below, and repeats is 1.
    for (qsizetype i = 0; i < surveys.size(); ++i)
        latest.insert({surveys.at(i).userID, surveys.at(i).sessionID}, i);
    SurveyFigures figures;
    figures.repeats = static_cast<int>(surveys.size() - latest.size());

    QHash<qint64, SessionFigures> bySession;
    for (qsizetype i = 0; i < surveys.size(); ++i) {
        const SurveyAnswers& survey = surveys.at(i);
        if (latest.value({survey.userID, survey.sessionID}) != i)
            continue;
        SessionFigures& session = bySession[survey.sessionID];
        session.sessionID = survey.sessionID;
        count(session, survey);
        count(figures.overall, survey);
    }
    figures.overall.title = QStringLiteral("All sessions");

    for (const auto& v : programme.sessions) {
        const QJsonObject s = v.toObject();
        const qint64 id = static_cast<qint64>(s.value("sessionID").toDouble());
        if (id == 0)
            continue; // the breaks, which have no survey
        const auto it = bySession.find(id);
        if (it == bySession.end()) {
            ++figures.sessionsWithoutResponses;
            continue;
        }
        it->title = s.value("title").toString();
        it->day = s.value("day").toString();
        it->time = s.value("time").toString();
        figures.sessions << *it;
        // Removing matched sessions leaves behind those the programme does not have.
        bySession.erase(it);
    }
    QList<qint64> unknown = bySession.keys();
    // QHash returns its keys in no fixed order; sorting keeps the report the same from run to run.
    std::sort(unknown.begin(), unknown.end());
    for (const qint64 id : unknown) {
        SessionFigures session = bySession.value(id);
        session.title = QStringLiteral("(not in the programme)");
        figures.sessions << session;
    }

    for (qsizetype i = 0; i < figures.sessions.size(); ++i) {
        const SessionFigures& s = figures.sessions.at(i);
        // The threshold is on responses, not ratings: five surveys with a single rating among them
        // are enough for a rank.
        if (s.responses >= kResponsesToRank && s.meanRating())
            figures.ranking << static_cast<int>(i);
    }
    std::sort(figures.ranking.begin(), figures.ranking.end(), [&](int a, int b) {
        const SessionFigures& x = figures.sessions.at(a);
        const SessionFigures& y = figures.sessions.at(b);
        // Reading the means is allowed because sessions without one were kept out above. Equal
        // means go by more ratings, then by lower session number, so no two sessions tie.
        if (*x.meanRating() != *y.meanRating())
            return *x.meanRating() > *y.meanRating();
        if (x.rated() != y.rated())
            return x.rated() > y.rated();
        return x.sessionID < y.sessionID;
    });
    for (qsizetype place = 0; place < figures.ranking.size(); ++place)
        figures.sessions[figures.ranking.at(place)].rank = static_cast<int>(place) + 1;
    return figures;
}
