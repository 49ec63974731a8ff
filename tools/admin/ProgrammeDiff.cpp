#include "ProgrammeDiff.h"

#include "NumberText.h"

#include <QJsonArray>
#include <QMap>
#include <algorithm>
#include <cmath>

namespace {

using Row = QStringList; // the carried values after the key, in column order

// The rows of one key on both sides, in source order. A group is made only when a row is put in
// it, so the two lists are never both empty.
struct Group {
    QList<QJsonObject> before;
    QList<QJsonObject> after;
};

// Rows by their key's number, in the order of the numbers: a key the app would read as 0
// ("", "0", a missing key) is one key, as it is in the updater's statements.
QMap<double, Group> groupsByKey(const QJsonArray& before, const QJsonArray& after, const char* key) {
    QMap<double, Group> groups;
    auto keyOf = [key](const QJsonObject& o) { return keyNumber(o.value(QLatin1String(key))); };
    for (const auto& v : before)
        groups[keyOf(v.toObject())].before << v.toObject();
    for (const auto& v : after)
        groups[keyOf(v.toObject())].after << v.toObject();
    return groups;
}

Row carriedRow(const QJsonObject& o, const QList<CarriedColumn>& columns) {
    Row row;
    // Starts at 1 because column 0 is the key, which the group already stands for.
    for (qsizetype i = 1; i < columns.size(); ++i)
        row << carriedText(o.value(QLatin1String(columns.at(i).name)), columns.at(i).number);
    return row;
}

// Sorting makes the comparison blind to the order of rows that share a key. A change in a column
// that is not carried leaves the rows equal and so gives no action.
QList<Row> sortedRows(const QList<QJsonObject>& rows, const QList<CarriedColumn>& columns) {
    QList<Row> out;
    for (const QJsonObject& o : rows)
        out << carriedRow(o, columns);
    std::sort(out.begin(), out.end());
    return out;
}

bool sharesKey(const Group& group) {
    return group.before.size() > 1 || group.after.size() > 1;
}

// The columns that the app shows (its load reads every column but displayOrder and endPos). Rows
// that share a key, which no update can reach one by one, count as changed only where these are:
// an order that moved on, as it does for every session after one added or removed, is no change
// a phone would show.
QList<CarriedColumn> shownColumns(const QList<CarriedColumn>& columns) {
    QList<CarriedColumn> shown;
    for (const CarriedColumn& c : columns) {
        if (qstrcmp(c.name, "displayOrder") != 0 && qstrcmp(c.name, "endPos") != 0)
            shown << c;
    }
    return shown;
}

QString speakerName(const QJsonObject& o) {
    return o.value("speaker_firstname").toString() + ' ' + o.value("speaker_lastname").toString();
}

// The actions of one key, or a warning when its rows (several sharing the key, as the breaks'
// 0 does) changed in a way that the updater's statements, which select by the key, cannot
// reach.
void actionsFor(const QString& what, double key, const Group& group, const QList<CarriedColumn>& columns,
                QList<UpdateAction>& actions, QStringList& warnings) {
    const QList<Row> before = sortedRows(group.before, columns);
    const QList<Row> after = sortedRows(group.after, columns);
    if (before == after || (sharesKey(group) && sortedRows(group.before, shownColumns(columns)) ==
                                                    sortedRows(group.after, shownColumns(columns))))
        return;
    if (after.isEmpty()) {
        actions << UpdateAction{UpdateAction::Delete, group.before.first()};
        return;
    }
    if (before.isEmpty() && after.size() == 1) {
        actions << UpdateAction{UpdateAction::Add, group.after.first()};
        return;
    }
    const bool allAlike =
        std::all_of(after.begin(), after.end(), [&](const Row& r) { return r == after.first(); });
    if (allAlike && after.size() == before.size()) {
        actions << UpdateAction{UpdateAction::Update, group.after.first()};
        return;
    }
    if (after.size() == 1) {
        actions << UpdateAction{UpdateAction::Delete, group.before.first()}
                << UpdateAction{UpdateAction::Add, group.after.first()};
        return;
    }
    warnings << QStringLiteral("%1 %2: %3 rows share the key in the new programme (%4 in the old); an update "
                               "file cannot carry that change, so the phones keep the old rows")
                    .arg(what, numberToText(key))
                    .arg(after.size())
                    .arg(before.size());
}

// Changes give one warning per column, while a new speaker gets a single warning that joins the
// parts that are not empty. Nothing is said when the key is gone or several new rows share it.
void speakerWarnings(double key, const Group& group, QStringList& warnings) {
    if (group.after.size() != 1)
        return;
    const QJsonObject& now = group.after.first();
    const QString id = numberToText(key);
    QStringList newParts;
    for (const auto& [column, what] :
         {std::pair{"speaker_company", "company"}, std::pair{"speaker_title", "title"}}) {
        // Read as text, so null, a missing value and "" are the same and moving between them gives
        // no warning.
        const QString value = carriedText(now.value(QLatin1String(column)), false);
        if (group.before.isEmpty()) {
            if (!value.isEmpty())
                newParts << QStringLiteral("its %1 \"%2\"").arg(QLatin1String(what), value);
            continue;
        }
        const QString old = carriedText(group.before.first().value(QLatin1String(column)), false);
        if (old != value)
            warnings << QStringLiteral("speaker %1 (%2): an update file cannot carry the change of %3 from "
                                       "\"%4\" to \"%5\", so the phones keep the old one")
                            .arg(id, speakerName(now), QLatin1String(what), old, value);
    }
    if (!newParts.isEmpty())
        warnings << QStringLiteral("speaker %1 (%2) is new: an update file cannot carry %3, which the phones "
                                   "leave empty")
                        .arg(id, speakerName(now), newParts.join(QStringLiteral(" and ")));
}

} // namespace

// The key must stay first, because carriedRow skips the first column. The flag decides whether a
// missing value reads as "0" or as the empty text.
const QList<CarriedColumn>& carriedSessionColumns() {
    static const QList<CarriedColumn> columns = {
        {"sessionID", true},    {"time", false},     {"day", false},       {"timestamp", false},
        {"title", false},       {"speaker", false},  {"speakerID", false}, {"speakerCount", true},
        {"details", false},     {"room", false},     {"trackName", false}, {"displayOrder", true},
        {"externalURL", false}, {"hasChild", false}, {"endPos", true},
    };
    return columns;
}

const QList<CarriedColumn>& carriedSpeakerColumns() {
    static const QList<CarriedColumn> columns = {
        {"speaker_id", true},     {"speaker_firstname", false}, {"speaker_lastname", false},
        {"speaker_photo", false}, {"speaker_bio", false},
    };
    return columns;
}

// The type of the value itself comes first: a string is returned as it stands even in a number
// column. A missing speakerCount and a count of 0 both give "0" and so do not count as a change.
QString carriedText(const QJsonValue& value, bool number) {
    switch (value.type()) {
    case QJsonValue::Double:
        return numberToText(value.toDouble());
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        // What the updater writes for a missing element: 0 for a number, the empty text otherwise.
        return number ? QStringLiteral("0") : QString();
    }
}

double keyNumber(const QJsonValue& key) {
    const double n = numberFromText(carriedText(key, true));
    return std::isnan(n) ? 0.0 : n;
}

// The map hands out its keys in ascending order, which gives the actions their order. Sessions and
// speakers have separate action lists but share the warnings, those of sessions first.
ProgrammeChanges diffProgrammes(const Programme& before, const Programme& after) {
    ProgrammeChanges changes;
    const auto sessions = groupsByKey(before.sessions, after.sessions, "sessionID");
    for (auto it = sessions.cbegin(); it != sessions.cend(); ++it)
        actionsFor(QStringLiteral("session"), it.key(), it.value(), carriedSessionColumns(), changes.sessions,
                   changes.warnings);
    const auto speakers = groupsByKey(before.speakers, after.speakers, "speaker_id");
    for (auto it = speakers.cbegin(); it != speakers.cend(); ++it) {
        actionsFor(QStringLiteral("speaker"), it.key(), it.value(), carriedSpeakerColumns(), changes.speakers,
                   changes.warnings);
        speakerWarnings(it.key(), it.value(), changes.warnings);
    }
    return changes;
}
