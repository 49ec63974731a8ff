#include "RowConversion.h"

#include "NumberText.h"

#include <QRegularExpression>

using platform::SqlRow;
using platform::SqlValue;

namespace {

const SqlValue& column(const SqlRow& row, const QString& name) {
    static const SqlValue null;
    auto it = row.constFind(name);
    return it == row.cend() ? null : *it;
}

// A key column: a number, or a text read as a number; anything else is 0.
std::uint32_t keyValue(const SqlValue& v) {
    if (v.isNumber())
        return toUint32(v.number());
    if (v.isText())
        return toUint32(numberFromText(v.text));
    return 0;
}

// The text of a text column; any other value is the empty text.
QString textOnly(const SqlValue& v) {
    return v.isText() ? v.text : QString();
}

// Any value as text: numbers in decimal, NULL empty.
QString asText(const SqlValue& v) {
    switch (v.type) {
    case SqlValue::Type::Text:
        return v.text;
    case SqlValue::Type::Integer:
        return QString::number(v.integer);
    case SqlValue::Type::Real:
        return numberToText(v.real);
    case SqlValue::Type::Blob:
        return QString::fromUtf8(v.blob);
    case SqlValue::Type::Null:
        break;
    }
    return {};
}

bool flag(const SqlValue& v) {
    if (v.isText())
        return v.text == QLatin1String("TRUE") || v.text == QLatin1String("1");
    return v.isNumber() && v.number() == 1;
}

} // namespace

SessionVO sessionFromRow(const SqlRow& row) {
    static const QRegularExpression escapedReturn(QStringLiteral("\\\\[rR]"));
    SessionVO s;
    s.sessionID = keyValue(column(row, "sessionID"));
    s.title = textOnly(column(row, "title"));
    s.day = textOnly(column(row, "day"));
    s.time = textOnly(column(row, "time"));
    s.room = textOnly(column(row, "room"));
    s.speakerID = textOnly(column(row, "speakerID"));
    s.sessionType = textOnly(column(row, "trackName"));
    s.speaker = textOnly(column(row, "speaker"));
    const SqlValue& count = column(row, "speakerCount");
    s.speakerCount = count.isNumber() ? toUint32(count.number()) : 0;
    // The data source writes paragraph breaks as a backslash and an r.
    s.details = textOnly(column(row, "details")).replace(escapedReturn, QStringLiteral("\n\n"));
    s.hasChild = flag(column(row, "hasChild"));
    s.favorite = flag(column(row, "favorite"));
    return s;
}

SpeakerVO speakerFromRow(const SqlRow& row) {
    SpeakerVO s;
    s.speaker_id = keyValue(column(row, "speaker_id"));
    s.speaker_firstname = asText(column(row, "speaker_firstname"));
    s.speaker_lastname = asText(column(row, "speaker_lastname"));
    s.speaker_company = asText(column(row, "speaker_company"));
    s.speaker_title = asText(column(row, "speaker_title"));
    s.speaker_photo = asText(column(row, "speaker_photo"));
    s.speaker_bio = asText(column(row, "speaker_bio"));
    return s;
}
