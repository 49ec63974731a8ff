#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>

namespace surveys {

// The fields of a survey submission, in the order they are stored and exported, and what each
// must hold to be taken.
enum class SurveyFieldKind {
    RegisteredBadge, // a registered badge number
    SessionId,       // a whole positive number
    Answer,          // -1 (not answered), 0 (no) or 1 (yes)
    Rating,          // -1 (not answered) or the rating minus one, 0 to 4
    EventId,         // 15, the conference's number
    Text,            // any text, as sent, or left out
};

struct SurveyField {
    const char* name;
    SurveyFieldKind kind;
};

inline constexpr std::array<SurveyField, 13> kSurveyFields = {{
    {"userID", SurveyFieldKind::RegisteredBadge},
    {"sessionID", SurveyFieldKind::SessionId},
    {"whatExpected", SurveyFieldKind::Answer},
    {"authoritative", SurveyFieldKind::Answer},
    {"authoritativeExplain", SurveyFieldKind::Text},
    {"informative", SurveyFieldKind::Answer},
    {"informativeExplain", SurveyFieldKind::Text},
    {"slidesUseful", SurveyFieldKind::Answer},
    {"slidesUsefulExplain", SurveyFieldKind::Text},
    {"openQuestionText", SurveyFieldKind::Text},
    {"sessionRating", SurveyFieldKind::Rating},
    {"eventID", SurveyFieldKind::EventId},
    {"userClient", SurveyFieldKind::Text},
}};

// The value of one field: a number, a text, or nothing for a text left out.
using SurveyValue = std::variant<std::monostate, std::int64_t, std::string>;

// One survey as it is stored: when it arrived (UTC, ISO 8601 to the millisecond) and its
// fields in the order of kSurveyFields.
struct Survey {
    std::string receivedAt;
    std::array<SurveyValue, kSurveyFields.size()> values;
};

} // namespace surveys
