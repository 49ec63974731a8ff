#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <utility>

// What the app sends to the conference's survey service and how it reads the answers: the two
// addresses, the form fields of the badge validation and of the survey, and the rule that says
// whether a badge number was accepted. Pure: the screens send and receive.
namespace surveyService {

using Fields = QList<std::pair<QString, QString>>;

// The service's address (scheme, host and port, a final "/" or not) with the fixed paths.
QString validationAddress(const QString& serviceUrl);
QString submissionAddress(const QString& serviceUrl);

// The badge number as the attendee typed it, read as a number (NaN when it is none).
Fields validationFields(double attendeeNumber);
// True when the answer is an XML document whose root holds `data` with a `recordset` whose
// `rowCount` reads as 1. Anything else is not valid: another count, no such element or
// attribute (which counts as 0), several counts, or a text that is not well-formed XML.
bool attendeeAccepted(const QByteArray& answer);

// The survey's answers by question: the four yes/no questions (1 yes, 0 no) and the rating
// 0 to 4; -1 where nothing was chosen.
using Answers = std::array<double, 5>;
Fields submissionFields(double attendeeID, unsigned sessionID, const Answers& answers);

} // namespace surveyService
