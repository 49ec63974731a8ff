/*
 * Writes a ScheduleFile as indented XML into one byte array. scheduleXml() writes the version, the
 * conference and then the days with their rooms, and hands each event to writeEvent(). The plain
 * text elements come from kConferenceFields and kEventFields, the same tables the XML reader uses,
 * so an entry added to one of them is both read and written.
 */
#include "ScheduleWriter.h"
#include "XmlText.h"

#include <QXmlStreamWriter>

namespace {

// Start and end are written even around an empty text, so an empty field still has its element in
// the file, which the reader's check for needed elements relies on.
void textElement(QXmlStreamWriter& xml, const QString& name, const QString& text) {
    xml.writeStartElement(name);
    writeXmlText(xml, text);
    xml.writeEndElement();
}

void writeEvent(QXmlStreamWriter& xml, const ScheduleEvent& e) {
    xml.writeStartElement(QStringLiteral("event"));
    // Attributes must follow the start tag at once; QXmlStreamWriter takes none after the element
    // has content.
    xml.writeAttribute(QStringLiteral("id"), e.id);
    xml.writeAttribute(QStringLiteral("guid"), e.guid);
    // The order of the table is the order of the elements in the file.
    for (const TextField<ScheduleEvent>& field : kEventFields)
        textElement(xml, QLatin1String(field.name), e.*field.text);
    xml.writeStartElement(QStringLiteral("persons"));
    // A person has only an id and a name here; the biography and the guide's columns are carried
    // by the JSON twin alone.
    for (const SchedulePerson& p : e.persons) {
        xml.writeStartElement(QStringLiteral("person"));
        xml.writeAttribute(QStringLiteral("id"), p.id);
        writeXmlText(xml, p.name);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("links"));
    for (const ScheduleLink& link : e.links) {
        xml.writeStartElement(QStringLiteral("link"));
        xml.writeAttribute(QStringLiteral("href"), link.url);
        writeXmlText(xml, link.title);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
}

} // namespace

QByteArray scheduleXml(const ScheduleFile& file) {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    // The line breaks and indents fall between elements, where the reader passes over text, so
    // they do not get into the fields.
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("schedule"));
    textElement(xml, QStringLiteral("version"), file.version);
    xml.writeStartElement(QStringLiteral("conference"));
    for (const TextField<ScheduleConference>& field : kConferenceFields)
        textElement(xml, QLatin1String(field.name), file.conference.*field.text);
    xml.writeEndElement();
    // The days are siblings of the conference here, not its children as in the JSON twin, so the
    // conference has to be closed first.
    for (const ScheduleDay& day : file.days) {
        xml.writeStartElement(QStringLiteral("day"));
        xml.writeAttribute(QStringLiteral("index"), day.index);
        xml.writeAttribute(QStringLiteral("date"), day.date);
        xml.writeAttribute(QStringLiteral("start"), day.start);
        xml.writeAttribute(QStringLiteral("end"), day.end);
        for (const ScheduleRoom& room : day.rooms) {
            xml.writeStartElement(QStringLiteral("room"));
            xml.writeAttribute(QStringLiteral("name"), room.name);
            for (const ScheduleEvent& e : room.events)
                writeEvent(xml, e);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}
