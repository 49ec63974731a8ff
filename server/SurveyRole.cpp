#include "SurveyRole.h"

#include "FormFields.h"
#include "WholeNumber.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace server {

using surveys::kSurveyFields;
using surveys::Survey;
using surveys::SurveyField;
using surveys::SurveyFieldKind;

namespace {

const std::string kServicePath = "/schedule/SurveyService.cfc";
constexpr std::int64_t kEventId = 15;
constexpr std::int64_t kLargestSessionId = (std::int64_t{1} << 53) - 1;

Reply badRequest(const std::string& reason) {
    return {400, "text/plain; charset=UTF-8", reason + "\n"};
}

Reply validationAnswer(bool valid) {
    return {
        200, "text/xml; charset=UTF-8",
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<validation><data><recordset rowCount=\"") +
            (valid ? "1" : "0") + "\"/></data></validation>\n"};
}

bool isForm(const std::string& contentType) {
    std::string media = contentType.substr(0, contentType.find(';'));
    media.erase(std::remove_if(media.begin(), media.end(), [](unsigned char c) { return std::isspace(c); }),
                media.end());
    std::transform(media.begin(), media.end(), media.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return media == "application/x-www-form-urlencoded";
}

// Well-formed UTF-8 without NUL, which a stored text could not hold.
bool isText(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        if (lead == 0 || length == 0 || i + length > text.size())
            return false;
        std::uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 0x2)
                return false;
            point = (point << 6) | (next & 0x3F);
        }
        constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

struct NumberRule {
    std::int64_t min;
    std::int64_t max;
    const char* mustBe;
};

NumberRule ruleFor(SurveyFieldKind kind) {
    switch (kind) {
    case SurveyFieldKind::RegisteredBadge:
        return {1, kLargestBadgeNumber, "a registered badge number"};
    case SurveyFieldKind::SessionId:
        return {1, kLargestSessionId, "a whole positive number"};
    case SurveyFieldKind::Answer:
        return {-1, 1, "-1, 0 or 1"};
    case SurveyFieldKind::Rating:
        return {-1, 4, "a whole number from -1 to 4"};
    case SurveyFieldKind::EventId:
        return {kEventId, kEventId, "15"};
    case SurveyFieldKind::Text:
        break;
    }
    // A text is no number: nothing is in its range.
    return {0, -1, "a number"};
}

std::string utcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03dZ", static_cast<int>(millis));
    return std::string(text, length) + fraction;
}

} // namespace

SurveyRole::SurveyRole(BadgeList badges, std::unique_ptr<surveys::SurveyStore> store)
    : m_badges(std::move(badges))
    , m_store(std::move(store)) {}

std::optional<Reply> SurveyRole::post(const Request& request) {
    if (request.path != kServicePath)
        return std::nullopt;
    const std::string method = request.queryValue("Method");
    if (method == "validateAttendee")
        return validateAttendee(request);
    if (method == "saveSurveyForm")
        return saveSurveyForm(request);
    return notFound();
}

// Any request that does not name a registered number for this conference is answered "not
// valid", as the app reads every answer: there is no bad request here.
Reply SurveyRole::validateAttendee(const Request& request) const {
    if (!isForm(request.contentType))
        return validationAnswer(false);
    const auto parsed = parseFormFields(request.body);
    if (!parsed || !parsed->count("attendeeNumber") || !parsed->count("eventID"))
        return validationAnswer(false);
    const FormFields& fields = parsed.value();
    const auto number = wholeNumber(fields.at("attendeeNumber"), 1, kLargestBadgeNumber);
    const auto event = wholeNumber(fields.at("eventID"), kEventId, kEventId);
    return validationAnswer(number && event && m_badges.contains(*number));
}

Reply SurveyRole::saveSurveyForm(const Request& request) {
    Survey survey{utcNow(), {}};
    if (!isForm(request.contentType))
        return badRequest("the body must be application/x-www-form-urlencoded");
    const auto parsed = parseFormFields(request.body);
    if (!parsed)
        return badRequest(parsed.problem());
    const FormFields& fields = parsed.value();
    for (const auto& [name, value] : fields) {
        if (std::none_of(kSurveyFields.begin(), kSurveyFields.end(),
                         [&name = name](const SurveyField& field) { return name == field.name; }))
            return badRequest("the form holds a field that a survey does not have");
    }
    for (std::size_t i = 0; i < kSurveyFields.size(); ++i) {
        const SurveyField& field = kSurveyFields[i];
        const std::string name = field.name;
        const auto found = fields.find(name);
        if (field.kind == SurveyFieldKind::Text) {
            if (found == fields.end())
                continue;
            if (!isText(found->second))
                return badRequest(name + " must be UTF-8 text");
            survey.values[i] = found->second;
            continue;
        }
        if (found == fields.end())
            return badRequest("the form lacks " + name);
        const NumberRule rule = ruleFor(field.kind);
        const auto number = wholeNumber(found->second, rule.min, rule.max);
        if (!number || (field.kind == SurveyFieldKind::RegisteredBadge && !m_badges.contains(*number)))
            return badRequest(name + " must be " + rule.mustBe);
        survey.values[i] = *number;
    }
    if (const surveys::Done stored = m_store->add(survey); !stored) {
        std::fprintf(stderr, "quillon-server: a survey could not be stored: %s\n", stored.problem().c_str());
        return {500, "text/plain; charset=UTF-8", "The survey could not be stored\n"};
    }
    return Reply{200, "text/plain; charset=UTF-8", "Stored\n"};
}

} // namespace server
