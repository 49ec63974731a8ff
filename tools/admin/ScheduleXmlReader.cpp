// frab's schedule.xml: a `schedule` root with its `conference` and its `day`s, each day's `room`s
// and their `event`s. Elements the guide does not read (a recording's licence, attachments,
// a logo) are passed over; an element that may come once and comes twice is a problem.

#include "ScheduleReader.h"
#include "XmlWidth.h"

#include <QBuffer>
#include <QSet>
#include <QXmlStreamReader>

namespace {

using Read = platform::Outcome<ScheduleFile>;

// A pull reader: the methods share the position of m_xml. A read method starts on the start tag of
// its element and, when it succeeds, leaves with the end tag consumed, so its caller's nextChild()
// goes on with the next sibling. nextChild() is false both at the end of the parent and after a
// failure; m_failed tells the two apart and has to be looked at after each loop.
class XmlReader {
public:
    XmlReader(QIODevice& file, const QString& label)
        : m_xml(&file)
        , m_label(label) {}

    Read read() {
        if (!nextElement())
            return fail();
        if (m_xml.name() != QLatin1String("schedule"))
            return problem(QStringLiteral("not a schedule file: its root is <%1>, not <schedule>")
                               .arg(m_xml.name().toString()));
        ScheduleFile file;
        bool conference = false;
        while (nextChild()) {
            const QStringView name = m_xml.name();
            if (name == QLatin1String("version")) {
                file.version = text();
            } else if (name == QLatin1String("conference")) {
                if (conference)
                    return problem(QStringLiteral("a second <conference>"));
                conference = true;
                if (!readConference(file.conference))
                    return fail();
            } else if (name == QLatin1String("day")) {
                ScheduleDay day;
                if (!readDay(day))
                    return fail();
                file.days.append(std::move(day));
            } else {
                // Consumes everything up to the matching end tag, so the loop stays at the level
                // of the root's children and never takes a nested element for one of them.
                m_xml.skipCurrentElement();
            }
        }
        // The loop also ends on a failure, hence m_failed first. finish() then reads to the end of
        // the document, so that a file with something broken after </schedule> is not accepted.
        if (m_failed || !finish())
            return fail();
        // By now the reader stands at the end of the document, where a line number would not help,
        // so the message has only the label.
        if (!conference)
            return problem(QStringLiteral("not a schedule file: it has no <conference>"), false);
        if (file.days.isEmpty())
            return problem(QStringLiteral("not a schedule file: it has no <day>"), false);
        return file;
    }

private:
    QString here() const { return QStringLiteral("%1 line %2").arg(m_label).arg(m_xml.lineNumber()); }

    Read problem(const QString& what, bool withLine = true) {
        return Read::failure((withLine ? here() : m_label) + QStringLiteral(": ") + what);
    }

    Read fail() {
        // With no message kept, the XML parser itself stopped, and its error is told with line and
        // column.
        if (!m_problem.isEmpty())
            return Read::failure(m_problem);
        return Read::failure(QStringLiteral("%1 line %2 column %3: not well-formed XML: %4")
                                 .arg(m_label)
                                 .arg(m_xml.lineNumber())
                                 .arg(m_xml.columnNumber())
                                 .arg(m_xml.errorString()));
    }

    bool refuse(const QString& what) { return refuseLine(here() + QStringLiteral(": ") + what); }

    // Returns false in each case, so that callers can refuse and leave in one statement. The first
    // line is kept. It takes a finished line for a caller whose problem belongs to an earlier
    // place than the one the parser has reached.
    bool refuseLine(const QString& line) {
        if (m_problem.isEmpty())
            m_problem = line;
        m_failed = true;
        return false;
    }

    // The next token worth reading; a document type is refused before anything of it is used.
    bool advance() {
        for (;;) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::DTD)
                return refuse(QStringLiteral("a document type declaration, which a schedule file does not "
                                             "have (its entities are not read)"));
            if (token == QXmlStreamReader::EntityReference)
                return refuse(QStringLiteral("an entity that XML does not define (&%1;)").arg(m_xml.name()));
            // m_problem stays empty here on purpose: that is how fail() knows to report the
            // parser's own error.
            if (token == QXmlStreamReader::Invalid) {
                m_failed = true;
                return false;
            }
            // Text between elements, comments and processing instructions are passed over. The end
            // of an element or of the document also returns true, so callers test isStartElement()
            // as well.
            if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::EndElement ||
                token == QXmlStreamReader::EndDocument)
                return true;
        }
    }

    bool nextElement() { return advance() && m_xml.isStartElement(); }

    // The next child element of the element being read; false at its end.
    bool nextChild() { return !m_failed && advance() && m_xml.isStartElement(); }

    // The rest of the document: nothing after the root.
    bool finish() {
        while (!m_xml.atEnd()) {
            if (!advance())
                return false;
        }
        return !m_xml.hasError();
    }

    // The text of the element being read, what its children hold included; the element is read.
    QString text() {
        // Reads tokens itself, as advance() would drop the characters. For <title>A <b>B</b>
        // C</title> the depth goes 1, 2, 1, 0 and the value is "A B C".
        QString value;
        int depth = 1;
        while (depth > 0) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            switch (token) {
            case QXmlStreamReader::Characters:
                value += m_xml.text();
                break;
            case QXmlStreamReader::StartElement:
                ++depth;
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            case QXmlStreamReader::DTD:
            case QXmlStreamReader::EntityReference:
                refuse(QStringLiteral("an entity that XML does not define (&%1;)").arg(m_xml.name()));
                return {};
            case QXmlStreamReader::Invalid:
                // The caller gets an empty text and needs no check right away: nextChild() returns
                // false once m_failed is set, and the check after its loop finds it.
                m_failed = true;
                return {};
            default:
                break;
            }
        }
        return value;
    }

    // A child that may come once: false (and refused) when it comes again.
    bool once(QSet<QString>& seen) {
        // A copy, because name() is a view into the parser that does not outlast the next token,
        // while the set lives as long as the element's children are read.
        const QString name = m_xml.name().toString();
        if (seen.contains(name))
            return refuse(QStringLiteral("a second <%1>").arg(name));
        seen.insert(name);
        return true;
    }

    // The text of the element being read into the field its name gives; false (and refused) for
    // one that comes twice, and for none of the fields, the element passed over.
    template <typename Part, std::size_t N>
    bool readField(Part& part, const std::array<TextField<Part>, N>& fields, QSet<QString>& seen) {
        // The table pairs an element's name with a pointer to the member that holds its text, so a
        // new plain text field needs an entry there and no code here.
        for (const TextField<Part>& field : fields) {
            if (m_xml.name() == QLatin1String(field.name)) {
                if (!once(seen))
                    return false;
                part.*field.text = text();
                return true;
            }
        }
        // An XML error met while skipping is not reported from here; the next advance() sees it.
        m_xml.skipCurrentElement();
        return true;
    }

    bool readConference(ScheduleConference& c) {
        // One set for each conference, so "once" is counted within this element only. Elements
        // that do not come leave their fields as they were; none is needed here.
        QSet<QString> seen;
        while (nextChild()) {
            if (!readField(c, kConferenceFields, seen))
                return false;
        }
        return !m_failed;
    }

    bool readDay(ScheduleDay& day) {
        // Taken before any child is read, while the parser is still at the day's start tag.
        day.place = here();
        // Attributes belong to the current start tag and are gone once the parser moves on, so
        // they are read before the first nextChild(). One that is missing gives an empty text.
        const QXmlStreamAttributes attributes = m_xml.attributes();
        day.index = attributes.value("index").toString();
        day.date = attributes.value("date").toString();
        day.start = attributes.value("start").toString();
        day.end = attributes.value("end").toString();
        while (nextChild()) {
            if (m_xml.name() != QLatin1String("room")) {
                m_xml.skipCurrentElement();
                continue;
            }
            ScheduleRoom room{m_xml.attributes().value("name").toString(), {}};
            // This inner loop ends at </room>, after which the outer one goes on with the day's
            // next child.
            while (nextChild()) {
                if (m_xml.name() != QLatin1String("event")) {
                    m_xml.skipCurrentElement();
                    continue;
                }
                ScheduleEvent event;
                if (!readEvent(event))
                    return false;
                room.events.append(std::move(event));
            }
            // The inner loop ends the same way on a failure; without this test a room read halfway
            // would be added.
            if (m_failed)
                return false;
            day.rooms.append(std::move(room));
        }
        return !m_failed;
    }

    bool readEvent(ScheduleEvent& e) {
        e.place = here();
        const QXmlStreamAttributes attributes = m_xml.attributes();
        // Only the attribute's presence is asked for, so id="" passes. A missing guid is no
        // problem and stays empty.
        if (!attributes.hasAttribute("id"))
            return refuse(QStringLiteral("an <event> without its id"));
        e.id = attributes.value("id").toString();
        e.guid = attributes.value("guid").toString();
        QSet<QString> seen;
        while (nextChild()) {
            const QStringView name = m_xml.name();
            if (name == QLatin1String("persons") || name == QLatin1String("links")) {
                // once() only looks at the current name, so it can run first. The name is compared
                // before readPersons() or readLinks() moves the parser, after which the view is no
                // longer valid.
                if (!once(seen) || !(name == QLatin1String("persons") ? readPersons(e) : readLinks(e)))
                    return false;
            } else if (name == QLatin1String("url")) {
                if (!once(seen))
                    return false;
                e.url = text();
            } else if (!readField(e, kEventFields, seen)) {
                return false;
            }
        }
        if (m_failed)
            return false;
        // Presence is what counts: an empty <title/> is enough. A name gets into `seen` only
        // through once(), so each one listed here must also be in kEventFields, or every event
        // would be refused.
        for (const char* needed : {"title", "date", "start", "duration", "room"}) {
            if (!seen.contains(QLatin1String(needed)))
                return refuseLine(QStringLiteral("%1 (event %2): the event has no <%3>")
                                      .arg(e.place, e.id, QLatin1String(needed)));
        }
        return true;
    }

    bool readPersons(ScheduleEvent& e) {
        while (nextChild()) {
            if (m_xml.name() != QLatin1String("person")) {
                m_xml.skipCurrentElement();
                continue;
            }
            SchedulePerson person;
            person.place = here();
            // The id comes before the name because text() reads past the end of the element and
            // its attributes with it. readLinks() keeps the same order.
            person.id = m_xml.attributes().value("id").toString();
            person.name = text();
            e.persons.append(std::move(person));
        }
        return !m_failed;
    }

    bool readLinks(ScheduleEvent& e) {
        while (nextChild()) {
            if (m_xml.name() != QLatin1String("link")) {
                m_xml.skipCurrentElement();
                continue;
            }
            ScheduleLink link;
            link.url = m_xml.attributes().value("href").toString();
            link.title = text();
            e.links.append(std::move(link));
        }
        return !m_failed;
    }

    QXmlStreamReader m_xml;
    QString m_label;
    QString m_problem;
    // Set on each failure, with or without a message in m_problem.
    bool m_failed = false;
};

} // namespace

platform::Outcome<ScheduleFile> readScheduleXml(QIODevice& file, const QString& label) {
    // The file is looked through once before it is read; one that cannot be read twice is held.
    QBuffer held;
    QIODevice* source = &file;
    // A sequential device, such as a pipe, cannot seek back, so its content is taken into memory.
    // `held` is declared outside this block because the reader uses it until the end.
    if (file.isSequential()) {
        held.setData(file.readAll());
        held.open(QIODevice::ReadOnly);
        source = &held;
    }
    // The device need not stand at 0 when it is handed over; the reading proper starts again from
    // the same position as the look through.
    const qint64 start = source->pos();
    if (const std::optional<qint64> line = lineOfTooWideElement(*source))
        return Read::failure(
            QStringLiteral("%1 line %2: an element with more than %3 attributes, which a schedule "
                           "file does not have")
                .arg(label)
                .arg(*line)
                .arg(kMostAttributes));
    source->seek(start);
    XmlReader reader(*source, label);
    return reader.read();
}
