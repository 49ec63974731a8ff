#pragma once

#include "XmlLimits.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// A parsed XML element: its name, attributes, child elements in document order, its text, and
// its markup as written (own tags included), for values that hold elements themselves.
struct XmlElement {
    QString name;
    QHash<QString, QString> attributes;
    QList<std::shared_ptr<XmlElement>> children;
    QString text;

    // The element as it stands in the document.
    QString markup() const;

    // The first child of that name, or nullptr.
    const XmlElement* child(const QString& childName) const;
    QList<const XmlElement*> childrenNamed(const QString& childName) const;
    // A child's value: its text, or its markup when it holds elements; empty when missing.
    QString childValue(const QString& childName) const;

    // Where the element stands in the document's text, which it shares with the others.
    std::shared_ptr<const QString> source;
    qsizetype begin = 0;
    qsizetype end = 0;
};

// Where the tags of the elements that a reader reports begin in the document's text: the last
// "<" before the reader's offset. The offsets only grow, so each part of the text is searched
// once, however many elements the text of an entity brings in at one reference.
class TagStarts {
public:
    explicit TagStarts(QStringView text)
        : m_text(text) {}
    qsizetype before(qsizetype offset);

private:
    QStringView m_text;
    qsizetype m_searchedTo = -1; // everything up to here has been searched
    qsizetype m_found = -1;
};

// The root element of a well-formed document within the limits of XmlLimits.h, or nullopt. The bytes are read
// in any encoding that a byte-order mark or the XML declaration names and the system can decode (UTF-8 when
// neither says).
std::optional<XmlElement> parseXml(const QByteArray& bytes);

// The root element of a well-formed document given as text, its places in that text.
std::optional<XmlElement> parseXmlText(const std::shared_ptr<const QString>& text);

// The document's text as a reader of its bytes decodes it: in the encoding that its declaration
// names, else the one its byte-order mark shows, else UTF-8.
QString documentText(const QByteArray& bytes, const QString& declaredEncoding);
