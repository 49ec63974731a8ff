#pragma once

#include <QString>
#include <optional>

// The names that tie the guide's sessions and speakers to the events and persons of a schedule
// file, the same at every export and import.
namespace schedule_identity {

inline const QString kAcronym = QStringLiteral("quillon2012");

// The stable guid of a session (a name-based UUID of its id) and of a break, which has no id of
// its own (of its time stamp, its room, and how many breaks came before it there and then).
QString sessionGuid(quint32 sessionID);
QString breakGuid(const QString& timestamp, const QString& room, int ordinal);
// "quillon2012-1001-opening-keynote": lower-case letters, digits and '-'.
QString slugOf(quint32 eventId, const QString& title);

// A whole number from 1 to 4294967295 written in plain digits.
std::optional<quint32> positiveNumber(const QString& text);
// The speaker number of a person that pretalx names by a code (up to six letters and digits, not
// all zeros), the code read in base 36.
std::optional<quint32> codeNumber(const QString& code);

} // namespace schedule_identity
