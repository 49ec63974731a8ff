/*
 * Turns rows of the sessions and speakers tables into records. The columns' positions are looked
 * up once per result, and the two row functions then read each value by position. Small helpers
 * decide what a value of an unexpected type becomes, so a row with odd values still gives a
 * record, with empty texts, zeros or false in their place. Long texts are kept as UTF-8 bytes, and
 * are left out where the row carries its rowid.
 */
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

// The row's rowid, for a long text read later; none (nothing to read) for any other value.
std::optional<std::int64_t> storedRowOf(const SqlValue& v) {
    if (v.type != SqlValue::Type::Integer)
        return std::nullopt;
    return v.integer;
}

// The data source writes paragraph breaks as a backslash and an r (either case). Both are
// ASCII, which no other UTF-8 sequence contains, so the bytes can be searched as they are.
QByteArray expandEscapedReturns(QByteArray text) {
    // A text without a backslash is handed back as it came, without being copied byte by byte.
    if (!text.contains('\\'))
        return text;
    QByteArray out;
    // The text cannot grow, since the two bytes of an escape become two line feeds.
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A backslash that ends the text, or stands before any other letter, is kept as it is. The
        // bounds check comes before `i + 1` is read.
        if (text.at(i) == '\\' && i + 1 < text.size() && (text.at(i + 1) == 'r' || text.at(i + 1) == 'R')) {
            out += "\n\n";
            // Steps over the r; the loop's own increment steps over the backslash.
            ++i;
        } else {
            out += text.at(i);
        }
    }
    return out;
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
        // The bytes are read as UTF-8, so a text stored as a blob still comes out as text.
        return QString::fromUtf8(v.blob);
    case SqlValue::Type::Null:
        break;
    }
    return {};
}

// The UTF-8 bytes of a text column; any other value is the empty text.
QByteArray textBytesOnly(const platform::SqlRowAccess& row, int position) {
    return row.textBytesAt(position).value_or(QByteArray());
}

// Any value as UTF-8 text, as asText gives it.
QByteArray asTextBytes(const platform::SqlRowAccess& row, int position) {
    // Text is taken as the bytes it is stored in; only other types go through a `QString` and back
    // to UTF-8.
    if (std::optional<QByteArray> bytes = row.textBytesAt(position))
        return *std::move(bytes);
    return asText(row.at(position)).toUtf8();
}

bool flag(const SqlValue& v) {
    // The match is exact: "true" in small letters, the number 2 and NULL all count as false.
    if (v.isText())
        return v.text == QLatin1String("TRUE") || v.text == QLatin1String("1");
    return v.isNumber() && v.number() == 1;
}

} // namespace

const QString kStoredRowColumn = QStringLiteral("quillon_stored_row");

// The search index reads the ids of its hits with this too, so the same stored key gives the same
// id in a hit and in a record.
std::uint32_t keyValue(const SqlValue& v) {
    if (v.isNumber())
        return toUint32(v.number());
    if (v.isText())
        return toUint32(numberFromText(v.text));
    return 0;
}

// Members are initialised in the order the struct declares them, and `details` reads `storedRow`,
// so `storedRow` must stay declared before it. When the rowid column is there, `details` is set to
// -1, the position of a missing column, even if the result has such a column.
SessionColumns::SessionColumns(const platform::SqlRowAccess& row)
    : sessionID(row.position(col::sessionID))
    , title(row.position(col::title))
    , day(row.position(col::day))
    , time(row.position(col::time))
    , room(row.position(col::room))
    , speakerID(row.position(col::speakerID))
    , trackName(row.position(col::trackName))
    , speaker(row.position(col::speaker))
    , speakerCount(row.position(col::speakerCount))
    , storedRow(row.position(kStoredRowColumn))
    , details(storedRow >= 0 ? -1 : row.position(col::details))
    , hasChild(row.position(col::hasChild))
    , favorite(row.position(col::favorite)) {}

// `bio` depends on `storedRow` as `details` does in SessionColumns, so the order of declaration
// matters here too.
SpeakerColumns::SpeakerColumns(const platform::SqlRowAccess& row)
    : id(row.position(col::speaker_id))
    , firstName(row.position(col::speaker_firstname))
    , lastName(row.position(col::speaker_lastname))
    , company(row.position(col::speaker_company))
    , title(row.position(col::speaker_title))
    , photo(row.position(col::speaker_photo))
    , storedRow(row.position(kStoredRowColumn))
    , bio(storedRow >= 0 ? -1 : row.position(col::speaker_bio)) {}

// Text columns are taken strictly: a number stored as the room gives an empty room, where
// `speakerFromRow` would give its digits.
SessionVO sessionFromRow(const platform::SqlRowAccess& row, const SessionColumns& c) {
    SessionVO s;
    s.sessionID = keyValue(row.at(c.sessionID));
    s.title = textOnly(row.at(c.title));
    s.day = textOnly(row.at(c.day));
    s.time = textOnly(row.at(c.time));
    s.room = textOnly(row.at(c.room));
    s.speakerID = textOnly(row.at(c.speakerID));
    s.sessionType = textOnly(row.at(c.trackName));
    s.speaker = textOnly(row.at(c.speaker));
    const SqlValue count = row.at(c.speakerCount);
    // Only a stored number counts; the text "2" gives 0, unlike in a key column.
    s.speakerCount = count.isNumber() ? toUint32(count.number()) : 0;
    s.storedRow = storedRowOf(row.at(c.storedRow));
    // With a stored row the column counts as NULL, so the details are empty here and `storedRow`
    // tells where to read them.
    s.details = expandEscapedReturns(textBytesOnly(row, c.details));
    s.hasChild = flag(row.at(c.hasChild));
    s.favorite = flag(row.at(c.favorite));
    return s;
}

SpeakerVO speakerFromRow(const platform::SqlRowAccess& row, const SpeakerColumns& c) {
    SpeakerVO s;
    s.speaker_id = keyValue(row.at(c.id));
    s.speaker_firstname = asText(row.at(c.firstName));
    s.speaker_lastname = asText(row.at(c.lastName));
    s.speaker_company = asText(row.at(c.company));
    s.speaker_title = asText(row.at(c.title));
    s.speaker_photo = asText(row.at(c.photo));
    s.storedRow = storedRowOf(row.at(c.storedRow));
    // Unlike a session's details, the bio keeps its backslashes as they are stored.
    s.speaker_bio = asTextBytes(row, c.bio);
    return s;
}
