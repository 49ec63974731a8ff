#pragma once

#include "XmlTree.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

// A quick reader for the plain XML that the conference data server writes: UTF-8 without a
// byte-order mark, an XML declaration at most, no document type, no processing instructions,
// names of ASCII letters, digits, '_', '-' and '.' (none beginning with "xml"), no namespaces,
// no carriage returns (which a full reader turns into line feeds) and no tabs or line feeds in
// attribute values (which it turns into blanks). It reads several times faster than the full reader,
// QXmlStreamReader, and without decoding the whole document.
//
// It never refuses a document. One that it is not sure of, because the document is not plain or
// may not be well-formed, is left to the full reader, whose verdict is the only one.
namespace plainxml {

// A child of the root: its name, and where it stands in the document, its own tags included.
struct ChildPlace {
    QString name;
    qsizetype begin;
    qsizetype end;
};

// The children of the root of a plain, well-formed document, in document order; nullopt when the
// full reader must decide.
std::optional<QList<ChildPlace>> rootChildren(QByteArrayView document);

// A child of the root, from its place in a document that `rootChildren` has read, built as
// `parseXmlText` builds the same text.
XmlElement child(QByteArrayView document, const ChildPlace& place);

} // namespace plainxml
