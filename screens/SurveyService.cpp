/*
 * Builds the addresses and form fields for the two survey requests and judges the validation
 * reply, without sending anything itself. The caller posts the fields to the matching address and,
 * for a badge, hands the reply to attendeeAccepted. The only shared data are constants, so the
 * functions can be called in any order.
 */
#include "SurveyService.h"

#include "NumberText.h"
#include "XmlTree.h"

namespace surveyService {

namespace {

const QString kEventID = QStringLiteral("15");
const QString kNone = QStringLiteral("None");

// Strips every trailing slash, since the fixed paths start with one of their own: "root//" becomes
// "root".
QString serviceRoot(const QString& serviceUrl) {
    QString root = serviceUrl;
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

} // namespace

QString validationAddress(const QString& serviceUrl) {
    return serviceRoot(serviceUrl) + QStringLiteral("/schedule/SurveyService.cfc?Method=validateAttendee");
}

QString submissionAddress(const QString& serviceUrl) {
    return serviceRoot(serviceUrl) + QStringLiteral("/schedule/SurveyService.cfc?Method=saveSurveyForm");
}

Fields validationFields(double attendeeNumber) {
    return {{QStringLiteral("attendeeNumber"), numberToText(attendeeNumber)},
            {QStringLiteral("eventID"), kEventID}};
}

bool attendeeAccepted(const QByteArray& answer) {
    const std::optional<XmlElement> root = parseXml(answer);
    if (!root)
        return false;
    // Counts are gathered across all data and recordset elements, and a recordset without rowCount
    // adds none. Two recordsets with 1 each give two entries and are refused, as is an empty list.
    QStringList counts;
    for (const XmlElement* data : root->childrenNamed(QStringLiteral("data"))) {
        for (const XmlElement* recordset : data->childrenNamed(QStringLiteral("recordset"))) {
            const auto count = recordset->attributes.constFind(QStringLiteral("rowCount"));
            if (count != recordset->attributes.cend())
                counts << count.value();
        }
    }
    return counts.size() == 1 && numberFromText(counts.first()) == 1;
}

// The form has no free text, so the explanation fields carry a fixed "None". An unanswered
// question is passed on as -1, not left out.
Fields submissionFields(double attendeeID, unsigned sessionID, const Answers& answers) {
    return {{QStringLiteral("userID"), numberToText(attendeeID)},
            {QStringLiteral("sessionID"), QString::number(sessionID)},
            {QStringLiteral("whatExpected"), numberToText(answers[0])},
            {QStringLiteral("authoritative"), numberToText(answers[1])},
            {QStringLiteral("authoritativeExplain"), kNone},
            {QStringLiteral("informative"), numberToText(answers[2])},
            {QStringLiteral("informativeExplain"), kNone},
            {QStringLiteral("slidesUseful"), numberToText(answers[3])},
            {QStringLiteral("slidesUsefulExplain"), kNone},
            {QStringLiteral("openQuestionText"), kNone},
            {QStringLiteral("sessionRating"), numberToText(answers[4])},
            {QStringLiteral("eventID"), kEventID},
            {QStringLiteral("userClient"), QStringLiteral("Android")}};
}

} // namespace surveyService
