#include "RowConversion.h"

#include "NumberText.h"

using platform::SqlRow;
using platform::SqlValue;

namespace {

// The column names, made once rather than for every row.
namespace col {
const QString sessionID = QStringLiteral("sessionID");
const QString title = QStringLiteral("title");
const QString day = QStringLiteral("day");
const QString time = QStringLiteral("time");
const QString room = QStringLiteral("room");
const QString speakerID = QStringLiteral("speakerID");
const QString trackName = QStringLiteral("trackName");
const QString speaker = QStringLiteral("speaker");
const QString speakerCount = QStringLiteral("speakerCount");
const QString details = QStringLiteral("details");
const QString hasChild = QStringLiteral("hasChild");
const QString favorite = QStringLiteral("favorite");
const QString speaker_id = QStringLiteral("speaker_id");
const QString speaker_firstname = QStringLiteral("speaker_firstname");
const QString speaker_lastname = QStringLiteral("speaker_lastname");
const QString speaker_company = QStringLiteral("speaker_company");
const QString speaker_title = QStringLiteral("speaker_title");
const QString speaker_photo = QStringLiteral("speaker_photo");
const QString speaker_bio = QStringLiteral("speaker_bio");
} // namespace col

// The data source writes paragraph breaks as a backslash and an r (either case).
QString expandEscapedReturns(QString text) {
    if (!text.contains(QLatin1Char('\\')))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size() &&
            (text.at(i + 1) == QLatin1Char('r') || text.at(i + 1) == QLatin1Char('R'))) {
            out += QLatin1String("\n\n");
            ++i;
        } else {
            out += text.at(i);
        }
    }
    return out;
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

SessionVO sessionFromRow(const platform::SqlRowAccess& row) {
    SessionVO s;
    s.sessionID = keyValue(row.column(col::sessionID));
    s.title = textOnly(row.column(col::title));
    s.day = textOnly(row.column(col::day));
    s.time = textOnly(row.column(col::time));
    s.room = textOnly(row.column(col::room));
    s.speakerID = textOnly(row.column(col::speakerID));
    s.sessionType = textOnly(row.column(col::trackName));
    s.speaker = textOnly(row.column(col::speaker));
    const SqlValue count = row.column(col::speakerCount);
    s.speakerCount = count.isNumber() ? toUint32(count.number()) : 0;
    s.details = expandEscapedReturns(textOnly(row.column(col::details)));
    s.hasChild = flag(row.column(col::hasChild));
    s.favorite = flag(row.column(col::favorite));
    return s;
}

SpeakerVO speakerFromRow(const platform::SqlRowAccess& row) {
    SpeakerVO s;
    s.speaker_id = keyValue(row.column(col::speaker_id));
    s.speaker_firstname = asText(row.column(col::speaker_firstname));
    s.speaker_lastname = asText(row.column(col::speaker_lastname));
    s.speaker_company = asText(row.column(col::speaker_company));
    s.speaker_title = asText(row.column(col::speaker_title));
    s.speaker_photo = asText(row.column(col::speaker_photo));
    s.speaker_bio = asText(row.column(col::speaker_bio));
    return s;
}
