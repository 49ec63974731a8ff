#pragma once

#include "ProgrammeSource.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

// One stored survey as the report counts it.
struct SurveyAnswers {
    qint64 userID = 0;
    qint64 sessionID = 0;
    std::array<int, 4> answers{}; // -1 not answered, 0 no, 1 yes; in the order of kQuestions
    int rating = -1;              // -1 not answered, else 1 to 5
};

// The four yes/no questions, by their form field, with the question as the survey asks it.
struct Question {
    const char* field;
    const char* text;
    const char* label; // short, for a chart's axis
};
inline constexpr std::array<Question, 4> kQuestions = {{
    {"whatExpected", "Was this session what you expected?", "What was expected"},
    {"authoritative", "Was the speaker authoritative?", "Speaker authoritative"},
    {"informative", "Was the session informative?", "Informative"},
    {"slidesUseful", "Were the slides useful?", "Slides useful"},
}};

// A session is ranked by its mean rating once this many attendees answered its survey.
constexpr int kResponsesToRank = 5;

struct Tally {
    int yes = 0;
    int no = 0;
    int answered() const { return yes + no; }
    // The share of yes among those who answered; nothing when nobody did.
    std::optional<double> shareOfYes() const;
};

struct SessionFigures {
    qint64 sessionID = 0;
    QString title; // "(not in the programme)" for a session the programme does not have
    QString day;
    QString time;
    int responses = 0;
    std::array<Tally, 4> questions{};
    std::array<int, 5> ratings{}; // how many gave 1 to 5
    int rated() const;
    std::optional<double> meanRating() const;
    int rank = 0; // 1 for the best mean; 0 when not ranked
};

struct SurveyFigures {
    QList<SessionFigures>
        sessions;           // those with responses, in the programme's order, then the unknown ones by number
    SessionFigures overall; // every counted survey
    QList<int> ranking;     // indices into sessions, best mean first
    int repeats = 0;        // surveys replaced by a later one of the same attendee and session
    int sessionsWithoutResponses = 0;
};

// The figures of the report. An attendee who sent one session's survey more than once counts
// once, with the answers they sent last (the surveys come in the order they arrived). Sessions
// with fewer than kResponsesToRank responses, or no rating, are not ranked; the others are
// ranked by mean rating, then by the number of ratings behind it, then by session number.
SurveyFigures computeFigures(const QList<SurveyAnswers>& surveys, const Programme& programme);
