#pragma once

#include <QString>
#include <QStringView>
#include <QXmlStreamEntityDeclarations>

class QXmlStreamReader;

// How far the app reads XML. The server's files lie a few levels deep (root, action, value, and
// the simple HTML of a description), with names of a few letters, a few attributes at most on
// the description's HTML, no document type and no namespaces: every limit below is far beyond
// any of them, and a document beyond one is taken as a malformed file.
//
// The limits keep reading linear in a document's size, whatever its shape: the full reader
// compares each attribute of an element with all the others before it, looks a prefix up among
// every namespace declaration in scope, goes through every attribute default of the document type
// for every element, and reads an entity's text again at each of its references.

// The deepest nesting read; a thousand levels is still a small tree to build and to free.
constexpr qsizetype kMaxXmlDepth = 1000;
// Attributes of one element; and attribute defaults that a document type declares, in all.
constexpr qsizetype kMaxXmlAttributes = 64;
// The characters of a name (of an element, an attribute or an entity).
constexpr qsizetype kMaxXmlNameLength = 1024;
// Namespace declarations in a document, counting those that entities bring at each reference.
constexpr qsizetype kMaxXmlNamespaceDeclarations = 64;
// Entities whose texts hold references to other entities, one inside the other.
constexpr int kMaxXmlEntityNesting = 32;
// What entity references may add to a document: as much again as the document itself, and a
// mebibyte of characters.
constexpr qint64 kXmlExpansionAllowance = qint64{1} << 20;

// Why a document's text is beyond the limits, or an empty text. `entities` are those that its
// document type declares (with their replacement texts, as the full reader gives them); the
// text is checked as far as its form can be told, and what it does not tell is left to the
// reader. Linear in the text and the entities' texts.
QString xmlBeyondLimits(QStringView text, const QXmlStreamEntityDeclarations& entities = {});

// Checks the document that a reader reads at the two tokens that come before any element: the
// start of the document (its text) and its document type (with the entities it declares). Call
// after every token, with the document's text once the document has started; raises the
// reader's error and returns false when the document is beyond the limits.
bool withinXmlLimits(QXmlStreamReader& reader, QStringView text);
