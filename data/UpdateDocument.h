#pragma once

#include "PlainXml.h"
#include "XmlTree.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

// "updates.xml" as the updater reads it: checked whole for its form once, and then each child of
// the root built only when the updater comes to it, so that a file of a hundred thousand
// actions costs the memory of its text and of the one element being applied, not of a tree of
// millions of elements. A document whose elements cannot be read apart from it (one with a
// document type, whose entities they may use, or whose root declares namespaces) is built whole.
// A document in plain XML, as the server writes it, is read by the quick reader and stays in
// its bytes; any other by the full reader.
class UpdateDocument {
public:
    // The document, or nullopt when it is not well-formed XML.
    static std::optional<UpdateDocument> read(const QByteArray& bytes);

    // The positions, in document order, of the root's children of that name.
    QList<qsizetype> childrenNamed(const QString& name) const;
    // The root's child at a position, as the whole document's tree would hold it. Safe to call
    // from any thread.
    XmlElement child(qsizetype position) const;
    // How much text building the child reads (0 for a document built whole).
    qsizetype childSize(qsizetype position) const;

private:
    // Plain XML: the children's places in these bytes. Otherwise in the text, as decoded.
    QByteArray m_plainBytes;
    std::shared_ptr<const QString> m_text;
    QList<plainxml::ChildPlace> m_children;
    std::optional<XmlElement> m_whole;
};
