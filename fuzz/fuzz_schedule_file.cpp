// A conference system's schedule file, read and imported as quillon-admin import does (frab's
// XML or its JSON twin, told apart by content), onto the conference's days as they stand and in
// order. Whatever the file holds, it is read or refused with one line; a programme the import
// gives has no error that the checks find, and HTML that the screens show whole; exported as
// the JSON twin and imported again, it is the same programme, and as schedule.xml the same but
// for what that format has no place for.

#include "FuzzInput.h"
#include "HtmlCheck.h"
#include "ProgrammeCheck.h"
#include "ScheduleExport.h"
#include "ScheduleImport.h"
#include "ScheduleReader.h"
#include "ScheduleWriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

void oneLine(const QString& problem, const char* what) {
    if (problem.isEmpty())
        qFatal("%s without a word", what);
}

// The records in an order of their own: sessions.json lists sessions at one time in an order
// the file's ids give, and a break's id is the export's.
QStringList canonical(const QJsonArray& records, const QStringList& columns) {
    QStringList out;
    for (const auto& v : records) {
        QJsonObject kept;
        for (const QString& column : columns)
            kept.insert(column, v.toObject().value(column));
        out << QString::fromUtf8(
            QJsonDocument(columns.isEmpty() ? v.toObject() : kept).toJson(QJsonDocument::Compact));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// What schedule.xml carries of a session and of a speaker.
const QStringList kXmlSessionColumns = {"sessionID", "day",  "time",    "timestamp",   "title", "speakerID",
                                        "trackName", "room", "details", "externalURL", "guid"};
const QStringList kXmlSpeakerColumns = {"speaker_id"};

Programme reimported(const QByteArray& bytes, bool json) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const auto file = json ? readScheduleJson(bytes, QStringLiteral("exported"))
                           : readScheduleXml(buffer, QStringLiteral("exported"));
    if (!file)
        qFatal("an export is not read back: %s", qPrintable(file.problem()));
    const auto programme = importSchedule(file.value(), QStringLiteral("exported"), {});
    if (!programme)
        qFatal("an export is not imported back: %s", qPrintable(programme.problem()));
    return programme->programme;
}

void check(const Programme& programme) {
    for (const Finding& finding : checkProgramme(programme)) {
        if (finding.severity == Finding::Error)
            qFatal("the import gave a programme with an error: %s", qPrintable(finding.line()));
    }
    for (const auto& v : programme.sessions) {
        if (!htmlProblems(v.toObject().value("details").toString()).isEmpty())
            qFatal("the import gave details that the screens cannot show");
    }
    for (const auto& v : programme.speakers) {
        if (!htmlProblems(v.toObject().value("speaker_bio").toString()).isEmpty())
            qFatal("the import gave a biography that the screens cannot show");
    }
}

void roundTrip(const Programme& programme) {
    const ScheduleFile exported = exportSchedule(programme);
    const Programme json = reimported(scheduleJson(exported), true);
    if (canonical(json.sessions, {}) != canonical(programme.sessions, {}) ||
        canonical(json.speakers, {}) != canonical(programme.speakers, {}))
        qFatal("the JSON twin of an export is imported as another programme");
    const Programme xml = reimported(scheduleXml(exported), false);
    if (canonical(xml.sessions, kXmlSessionColumns) != canonical(programme.sessions, kXmlSessionColumns) ||
        canonical(xml.speakers, kXmlSpeakerColumns) != canonical(programme.speakers, kXmlSpeakerColumns))
        qFatal("the schedule.xml of an export is imported as another programme");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static auto* app = new QCoreApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QBuffer buffer;
    buffer.setData(fuzz::bytesOf(data, size));
    buffer.open(QIODevice::ReadOnly);
    const auto file = readScheduleFile(buffer, QStringLiteral("schedule"));
    if (!file) {
        oneLine(file.problem(), "a file refused");
        return 0;
    }
    for (const bool onto : {false, true}) {
        const auto imported = importSchedule(file.value(), QStringLiteral("schedule"), {onto});
        if (!imported) {
            oneLine(imported.problem(), "an import refused");
            continue;
        }
        check(imported->programme);
        roundTrip(imported->programme);
    }
    return 0;
}
