/*
 * Names and numbers are computed here from their arguments and fixed constants alone, so equal
 * input gives equal output in every run. Guids hash a path-like text under one namespace; changing
 * either would give the sessions new guids. The two readers of numbers return nullopt instead of a
 * clipped value.
 */
#include "ScheduleIdentity.h"

#include <QUuid>

namespace schedule_identity {

namespace {

// The namespace of the guide's name-based UUIDs.
const QUuid kNamespace(QStringLiteral("{8c7f1f0e-5a7d-4b6e-9c41-20120415aa18}"));

QString uuidOf(const QString& name) {
    return QUuid::createUuidV5(kNamespace, name).toString(QUuid::WithoutBraces);
}

} // namespace

QString sessionGuid(quint32 sessionID) {
    return uuidOf(QStringLiteral("%1/session/%2").arg(kAcronym).arg(sessionID));
}

QString breakGuid(const QString& timestamp, const QString& room, int ordinal) {
    return uuidOf(QStringLiteral("%1/break/%2/%3/%4").arg(kAcronym, timestamp, room).arg(ordinal));
}

QString slugOf(quint32 eventId, const QString& title) {
    constexpr qsizetype kLongestTitlePart = 60;
    QString words;
    // The KD form splits an accented letter into its base and a mark, and the mark is dropped:
    // "Café & Bar" becomes "cafe-bar".
    for (const QChar c : title.normalized(QString::NormalizationForm_KD).toLower()) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            words += c;
        else if (c.category() != QChar::Mark_NonSpacing && !words.endsWith('-'))
            words += '-';
    }
    // The cut can fall just after a '-', so trailing ones are removed after it.
    words = words.left(kLongestTitlePart);
    while (words.endsWith('-'))
        words.chop(1);
    while (words.startsWith('-'))
        words.remove(0, 1);
    QString slug = QStringLiteral("%1-%2").arg(kAcronym).arg(eventId);
    return words.isEmpty() ? slug : slug + '-' + words;
}

std::optional<quint32> positiveNumber(const QString& text) {
    // 4294967295 has ten digits; the cap keeps the conversion below from overflowing.
    if (text.isEmpty() || text.size() > 10)
        return std::nullopt;
    for (const QChar c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    const qulonglong n = text.toULongLong();
    if (n < 1 || n > 0xFFFFFFFFull)
        return std::nullopt;
    return static_cast<quint32>(n);
}

std::optional<quint32> codeNumber(const QString& code) {
    if (code.isEmpty() || code.size() > 6)
        return std::nullopt;
    qulonglong n = 0;
    for (const QChar c : code.toUpper()) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c.unicode() - '0';
        else if (c >= 'A' && c <= 'Z')
            digit = c.unicode() - 'A' + 10;
        else
            return std::nullopt;
        // "AB1" gives (10 * 36 + 11) * 36 + 1 = 13357; six digits reach at most 2176782335, which
        // fits quint32.
        n = n * 36 + static_cast<qulonglong>(digit);
    }
    // Speaker numbers start at 1.
    if (n == 0)
        return std::nullopt;
    return static_cast<quint32>(n);
}

} // namespace schedule_identity
