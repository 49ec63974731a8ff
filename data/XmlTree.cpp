#include "XmlTree.h"

#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>
#include <functional>

// The byte-order mark may also be a first "<" in UTF-16 or UTF-32.
QString documentText(const QByteArray& bytes, const QString& declaredEncoding) {
    QStringDecoder decoder =
        declaredEncoding.isEmpty()
            ? QStringDecoder(QStringConverter::encodingForData(bytes, u'<').value_or(QStringConverter::Utf8))
            : QStringDecoder(declaredEncoding.toLatin1().constData());
    return decoder(bytes);
}

qsizetype TagStarts::before(qsizetype offset) {
    const qsizetype from = std::min(offset - 1, m_text.size() - 1);
    if (from < m_searchedTo)
        return m_text.first(from + 1).lastIndexOf(u'<');
    for (qsizetype at = from; at > m_searchedTo; --at) {
        if (m_text[at] == u'<') {
            m_found = at;
            break;
        }
    }
    m_searchedTo = from;
    return m_found;
}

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

namespace {

// Builds the tree from a reader; `text` gives the document's text as the reader decodes it, for
// the places of elements in it.
std::optional<XmlElement> build(QXmlStreamReader& reader,
                                const std::function<std::shared_ptr<const QString>(const QString&)>& text) {
    std::shared_ptr<const QString> source;
    std::optional<TagStarts> tagStarts;
    std::shared_ptr<XmlElement> root;
    // The elements whose end tag is still to come, the innermost last: the reading keeps its
    // own stack, so a deep document costs memory up to the limit, never the call stack.
    QList<XmlElement*> open;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartDocument()) {
            source = text(reader.documentEncoding().toString());
            tagStarts.emplace(*source);
        }
        if (source && !withinXmlLimits(reader, *source))
            break;
        if (reader.isDTD()) {
            // An entity whose text lies in a file or at an address outside is never read, and a
            // value without its text would be another value.
            const QXmlStreamEntityDeclarations entities = reader.entityDeclarations();
            if (std::any_of(entities.begin(), entities.end(), [](const QXmlStreamEntityDeclaration& e) {
                    return !e.systemId().isEmpty() || !e.publicId().isEmpty();
                })) {
                reader.raiseError(QStringLiteral("an entity of the document lies outside it"));
                break;
            }
        }
        if (reader.isStartElement()) {
            // The reader gives the document's start, where its text is known, before any element.
            if (!tagStarts) {
                reader.raiseError(QStringLiteral("an element before the start of the document"));
                break;
            }
            if (open.size() == kMaxXmlDepth) {
                reader.raiseError(QStringLiteral("elements nested more than %1 deep").arg(kMaxXmlDepth));
                break;
            }
            auto element = std::make_shared<XmlElement>();
            element->name = reader.name().toString();
            for (const QXmlStreamAttribute& a : reader.attributes())
                element->attributes.insert(a.qualifiedName().toString(), a.value().toString());
            // Its place in the text is kept rather than a copy of its markup: only few values
            // need it.
            element->source = source;
            element->begin = tagStarts->before(reader.characterOffset());
            if (open.isEmpty())
                root = element;
            else
                open.last()->children.append(element);
            open.append(element.get());
        } else if (reader.isEntityReference()) {
            // The reader expands what the document declares; what is left it could not expand.
            reader.raiseError(
                QStringLiteral("the entity %1 is not declared in the document").arg(reader.name()));
            break;
        } else if (reader.isCharacters() && !open.isEmpty()) {
            open.last()->text += reader.text();
        } else if (reader.isEndElement()) {
            open.last()->end = reader.characterOffset();
            open.removeLast();
        }
    }
    if (reader.hasError() || !root)
        return std::nullopt;
    return *root;
}

} // namespace

std::optional<XmlElement> parseXml(const QByteArray& bytes) {
    // The reader is given the bytes, so that it reads them in the encoding that the byte-order
    // mark or the declaration names.
    QXmlStreamReader reader(bytes);
    return build(reader, [&](const QString& declaredEncoding) {
        return std::make_shared<const QString>(documentText(bytes, declaredEncoding));
    });
}

std::optional<XmlElement> parseXmlText(const std::shared_ptr<const QString>& text) {
    QXmlStreamReader reader(*text);
    return build(reader, [&](const QString&) { return text; });
}
