#include "XmlTree.h"

#include <QXmlStreamReader>

namespace {

QString escaped(QStringView text, bool inAttribute) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            out += QLatin1String("&gt;");
        else if (inAttribute && c == QLatin1Char('"'))
            out += QLatin1String("&quot;");
        else
            out += c;
    }
    return out;
}

// Reads the element whose start tag the reader is on, to its end tag. Its markup is written
// back in document order, so text between child elements stays where it was.
std::shared_ptr<XmlElement> readElement(QXmlStreamReader& reader) {
    auto element = std::make_shared<XmlElement>();
    element->name = reader.name().toString();
    element->markup = QLatin1Char('<') + element->name;
    for (const QXmlStreamAttribute& a : reader.attributes()) {
        element->attributes.insert(a.qualifiedName().toString(), a.value().toString());
        element->markup += QLatin1Char(' ') + a.qualifiedName().toString() + QStringLiteral("=\"") +
                           escaped(a.value(), true) + QLatin1Char('"');
    }
    element->markup += QLatin1Char('>');
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            auto child = readElement(reader);
            element->markup += child->markup;
            element->children.append(std::move(child));
        } else if (reader.isCharacters()) {
            element->text += reader.text();
            element->markup += escaped(reader.text(), false);
        } else if (reader.isEndElement()) {
            break;
        }
    }
    element->markup += QStringLiteral("</") + element->name + QLatin1Char('>');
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
    return c->children.isEmpty() ? c->text : c->markup;
}

std::optional<XmlElement> parseXml(const QString& text) {
    QXmlStreamReader reader(text);
    std::shared_ptr<XmlElement> root;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && !root)
            root = readElement(reader);
    }
    if (reader.hasError() || !root)
        return std::nullopt;
    return *root;
}
