#include "UpdateDocument.h"

#include <QXmlStreamReader>

std::optional<UpdateDocument> UpdateDocument::read(const QByteArray& bytes) {
    UpdateDocument document;
    if (std::optional<QList<plainxml::ChildPlace>> plain = plainxml::rootChildren(bytes)) {
        document.m_plainBytes = bytes;
        document.m_children = std::move(*plain);
        return document;
    }
    // The bytes are read in the encoding that the byte-order mark or the declaration names; the
    // places of the root's children are taken in the text as the reader decodes it.
    QXmlStreamReader reader(bytes);
    qsizetype depth = 0;
    bool apart = true;
    bool rooted = false;
    std::optional<TagStarts> tagStarts;
    plainxml::ChildPlace child;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartDocument()) {
            document.m_text =
                std::make_shared<const QString>(documentText(bytes, reader.documentEncoding().toString()));
            tagStarts.emplace(*document.m_text);
        }
        if (document.m_text && !withinXmlLimits(reader, *document.m_text))
            break;
        if (reader.isDTD())
            apart = false;
        if (reader.isStartElement()) {
            // The reader gives the document's start, where its text is known, before any element.
            if (!tagStarts) {
                reader.raiseError(QStringLiteral("an element before the start of the document"));
                break;
            }
            if (depth == kMaxXmlDepth) {
                reader.raiseError(QStringLiteral("elements nested more than %1 deep").arg(kMaxXmlDepth));
                break;
            }
            rooted = true;
            // A child may use a namespace that the root declares; one that it declares itself
            // goes with it.
            if (depth == 0 && !reader.namespaceDeclarations().isEmpty())
                apart = false;
            if (depth == 1) {
                child.name = reader.name().toString();
                child.begin = tagStarts->before(reader.characterOffset());
            }
            ++depth;
        } else if (reader.isEndElement()) {
            --depth;
            if (depth == 1) {
                child.end = reader.characterOffset();
                document.m_children.append(child);
            }
        }
    }
    if (reader.hasError() || !rooted)
        return std::nullopt;
    if (!apart) {
        // Built whole by the same reading as every other document, which refuses what it must
        // (entities from outside among them).
        document.m_whole = parseXml(bytes);
        if (!document.m_whole)
            return std::nullopt;
        document.m_text.reset();
    }
    return document;
}

QList<qsizetype> UpdateDocument::childrenNamed(const QString& name) const {
    QList<qsizetype> out;
    for (qsizetype i = 0; i < m_children.size(); ++i) {
        if (m_children[i].name == name)
            out.append(i);
    }
    return out;
}

XmlElement UpdateDocument::child(qsizetype position) const {
    if (m_whole)
        return *m_whole->children.at(position);
    const plainxml::ChildPlace& c = m_children.at(position);
    if (!m_plainBytes.isNull())
        return plainxml::child(m_plainBytes, c);
    // A child of a well-formed document that needs nothing from around it is well-formed on its own.
    const std::optional<XmlElement> built =
        parseXmlText(std::make_shared<const QString>(m_text->mid(c.begin, c.end - c.begin)));
    return built ? *built : XmlElement{};
}

qsizetype UpdateDocument::childSize(qsizetype position) const {
    if (m_whole)
        return 0;
    const plainxml::ChildPlace& c = m_children.at(position);
    return c.end - c.begin;
}
