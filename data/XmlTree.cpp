#include "XmlTree.h"

#include <QXmlStreamReader>

namespace {

// Reads the element whose start tag the reader has just read, to its end tag. Its place in
// the text is kept rather than a copy of its markup: only few values need it.
std::shared_ptr<XmlElement> readElement(QXmlStreamReader& reader,
                                        const std::shared_ptr<const QString>& source) {
    auto element = std::make_shared<XmlElement>();
    element->name = reader.name().toString();
    for (const QXmlStreamAttribute& a : reader.attributes())
        element->attributes.insert(a.qualifiedName().toString(), a.value().toString());
    element->source = source;
    element->begin = source->lastIndexOf(QLatin1Char('<'), reader.characterOffset() - 1);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement())
            element->children.append(readElement(reader, source));
        else if (reader.isCharacters())
            element->text += reader.text();
        else if (reader.isEndElement())
            break;
    }
    element->end = reader.characterOffset();
    return element;
}

} // namespace

const XmlElement* XmlElement::child(const QString& childName) const {
    for (const auto& c : children) {
        if (c->name == childName)
            return c.get();
    }
    return nullptr;
}

QList<const XmlElement*> XmlElement::childrenNamed(const QString& childName) const {
    QList<const XmlElement*> out;
    for (const auto& c : children) {
        if (c->name == childName)
            out.append(c.get());
    }
    return out;
}

QString XmlElement::childValue(const QString& childName) const {
    const XmlElement* c = child(childName);
    if (!c)
        return {};
    return c->children.isEmpty() ? c->text : c->markup();
}

QString XmlElement::markup() const {
    return source ? source->mid(begin, end - begin) : QString();
}

std::optional<XmlElement> parseXml(const QString& text) {
    const auto source = std::make_shared<const QString>(text);
    QXmlStreamReader reader(*source);
    std::shared_ptr<XmlElement> root;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && !root)
            root = readElement(reader, source);
    }
    if (reader.hasError() || !root)
        return std::nullopt;
    return *root;
}
