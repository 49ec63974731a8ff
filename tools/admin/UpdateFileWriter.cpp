/*
 * Turns a programme's changes into two XML documents, built wholly in memory before the disk is
 * touched. writeUpdateFiles runs writeActions for the sessions and then the speakers on one shared
 * writer, and stops at the first text that XML cannot hold. After both documents are complete,
 * save puts each in place, the time stamp last.
 */
#include "UpdateFileWriter.h"

#include "XmlText.h"

#include <QSaveFile>
#include <QXmlStreamWriter>

namespace {

// A carriage return reaches the database as it stands in the source.
void writeValue(QXmlStreamWriter& xml, const QString& name, const QString& value) {
    xml.writeStartElement(name);
    writeXmlText(xml, value);
    xml.writeEndElement();
}

// The switch has no default, so a compiler can warn when a new kind is left out. Delete leaves the
// switch for the final return, which gives the function a value on each path.
const char* actionName(UpdateAction::Kind kind) {
    switch (kind) {
    case UpdateAction::Add:
        return "add";
    case UpdateAction::Update:
        return "update";
    case UpdateAction::Delete:
        break;
    }
    return "delete";
}

// The columns must not be empty and must begin with the key: a delete writes column 0 alone, and a
// failure names its record by that same column.
platform::Done writeActions(QXmlStreamWriter& xml, const char* element, const QList<UpdateAction>& actions,
                            const QList<CarriedColumn>& columns) {
    for (const UpdateAction& action : actions) {
        xml.writeStartElement(QLatin1String(element));
        xml.writeTextElement(QStringLiteral("action"), QLatin1String(actionName(action.kind)));
        // A delete needs its key alone.
        const qsizetype count = action.kind == UpdateAction::Delete ? 1 : columns.size();
        for (qsizetype i = 0; i < count; ++i) {
            const QString name = QLatin1String(columns.at(i).name);
            const QString value = carriedText(action.record.value(name), columns.at(i).number);
            // Tests the converted text, the very one written below. A failure leaves the element
            // open, which does no harm because the caller drops the buffer.
            if (!xmlCanHold(value))
                return platform::Done::failure(
                    QStringLiteral(
                        "%1 %2: its %3 holds a control character, which an update file cannot carry")
                        .arg(QLatin1String(element),
                             carriedText(action.record.value(QLatin1String(columns.first().name)), true),
                             name));
            writeValue(xml, name, value);
        }
        xml.writeEndElement();
    }
    return {};
}

platform::Done save(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file and renames it on commit, so a failed open, a short
    // write or a failed commit leaves an older file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return platform::Done::failure(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return {};
}

} // namespace

platform::Done writeUpdateFiles(const ProgrammeChanges& changes, const QDateTime& timeStamp,
                                const QString& folder) {
    QByteArray updates;
    QXmlStreamWriter xml(&updates);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("updates"));
    platform::Done written = writeActions(xml, "session", changes.sessions, carriedSessionColumns());
    if (written)
        written = writeActions(xml, "speakerData", changes.speakers, carriedSpeakerColumns());
    // Returning ahead of both saves keeps the folder unchanged when a value is refused.
    if (!written)
        return written;
    xml.writeEndElement();
    xml.writeEndDocument();

    QByteArray timecheck;
    QXmlStreamWriter time(&timecheck);
    time.setAutoFormatting(true);
    time.writeStartDocument();
    time.writeStartElement(QStringLiteral("timecheck"));
    time.writeTextElement(QStringLiteral("timestamp"),
                          timeStamp.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    time.writeEndElement();
    time.writeEndDocument();

    // The update file first: a phone that reads the new time stamp finds the new file beside it.
    written = save(folder + "/updates.xml", updates);
    // When this second save fails, the new updates.xml stays beside the older timecheck.xml, and
    // the caller gets the failure.
    return written ? save(folder + "/timecheck.xml", timecheck) : written;
}
