/*
 * Turns the starred sessions into a calendar file and remembers what it held. `exportSchedule`
 * sets the order: fix the zone, find the folder, combine the starred events with those of the last
 * export, write the calendar, write the record, open the file. `starredEvents` reads `m_zone`, so
 * the zone has to be set before it runs. A missing folder or an unwritten calendar fails the
 * export; trouble with the record, or sessions without a usable time, only reach the log.
 */
#include "MyScheduleExport.h"

#include "ScheduleExportRecord.h"
#include "Services.h"
#include "SessionTimes.h"
#include "display/HtmlText.h"
#include "system/UriOpener.h"
#include "time/Clock.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUrl>

const QString MyScheduleExport::kFileName = QStringLiteral("quillon-2012-my-schedule.ics");
const QString MyScheduleExport::kRecordName = QStringLiteral("my-schedule-export.json");

namespace {

// The bytes go to a temporary file that takes the target's place only at `commit`. If the opening,
// the writing or the commit fails, what stood at the path before stays.
platform::Done writeWhole(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return platform::Done::failure(
            QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
    return {};
}

// The speakers come first, then a blank line, then the text. With either missing, the other stands
// alone without the blank line.
QString descriptionOf(const SessionVO& session) {
    QString text = platform::plainTextOfHtml(session.details);
    if (session.speaker.isEmpty())
        return text;
    return text.isEmpty() ? session.speaker : session.speaker + QStringLiteral("\n\n") + text;
}

} // namespace

MyScheduleExport::MyScheduleExport(platform::Services& services, QString zoneName)
    : m_services(services)
    , m_zoneName(std::move(zoneName)) {}

QList<CalendarEvent> MyScheduleExport::lastExported() {
    const QString path = m_services.folders.storagePath(kRecordName);
    QFile file(path);
    if (!file.exists())
        return {};
    const platform::Outcome<ReadExportRecord> read =
        file.open(QIODevice::ReadOnly) ? readExportRecord(file.readAll())
                                       : platform::Outcome<ReadExportRecord>::failure(file.errorString());
    // Closed before the rename below, which some systems refuse for an open file.
    file.close();
    if (!read) {
        const QString aside = path + QStringLiteral(".damaged");
        // `QFile::rename` does not overwrite, so an earlier damaged copy has to go first; only the
        // latest is kept.
        QFile::remove(aside);
        const bool moved = QFile::rename(path, aside);
        m_services.log(
            QStringLiteral("the record of the last schedule export %1 cannot be read (%2) and is %3")
                .arg(path, read.problem(),
                     moved ? QStringLiteral("kept as ") + aside : QStringLiteral("left as it is")));
        return {};
    }
    if (read->leftOut > 0)
        m_services.log(QStringLiteral("%1 events of the last schedule export cannot be read and are left out")
                           .arg(read->leftOut));
    return read->events;
}

QList<CalendarEvent> MyScheduleExport::starredEvents(const ConferenceData& data) {
    QList<CalendarEvent> events;
    int placeless = 0;
    for (const ConferenceData::Starred& s : data.starred()) {
        const std::optional<SessionMoments> moments = sessionMoments(s.session->time, s.day, m_zone);
        if (!moments) {
            ++placeless;
            continue;
        }
        // Each event starts as not cancelled and with sequence 0, whatever the last export held;
        // the earlier events come in at `eventsToExport`.
        events.append({s.session->sessionID, s.session->title, s.session->room, descriptionOf(*s.session),
                       moments->start, moments->end, false, 0});
    }
    if (placeless > 0)
        m_services.log(
            QStringLiteral(
                "%1 starred sessions have no day and time a calendar can hold and are not exported")
                .arg(placeless));
    return events;
}

platform::Outcome<QString> MyScheduleExport::exportSchedule(const ConferenceData& data, int leadMinutes) {
    m_zone = conferenceZone(m_zoneName);
    const QString folder = m_services.folders.documentsDir();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return platform::Outcome<QString>::failure(
            QStringLiteral("there is no documents folder to write the schedule into (%1)").arg(folder));
    // The old record has to be read here, before the new one replaces it below.
    const QList<CalendarEvent> events = eventsToExport(starredEvents(data), lastExported());
    const QString path = QDir(folder).filePath(kFileName);
    if (const platform::Done written =
            writeWhole(path, myScheduleCalendar(events, m_zone, leadMinutes, m_services.clock.now()));
        !written)
        return platform::Outcome<QString>::failure(written.problem());
    // A record that cannot be kept only costs the next export its knowledge of this one.
    if (const platform::Done kept =
            writeWhole(m_services.folders.storagePath(kRecordName), exportRecordBytes(events));
        !kept)
        m_services.log(QStringLiteral("what the schedule export holds is not kept: %1").arg(kept.problem()));
    m_services.uris.open(QUrl::fromLocalFile(path).toString(), QString());
    return path;
}
