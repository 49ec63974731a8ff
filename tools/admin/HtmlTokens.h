#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The pieces of a description's or a biography's HTML as the checks and the cleaning read it,
// in order, covering the whole text:
// - a tag is '<', an optional '/', a name (a letter, then letters and digits), whatever else up
//   to the next '>' that is not inside quotes, and that '>'; no '<' may come before it;
// - a comment runs from "<!--" to the next "-->", or to the end, unended;
// - a '<' that begins neither, but is followed by a letter, '/' or '!', is a tag left open;
// - everything else is text (a '<' before a blank or a digit is text: "a < b").
struct HtmlToken {
    enum Kind { Text, StartTag, EndTag, Comment, UnendedComment, Unclosed };
    Kind kind;
    qsizetype begin;
    qsizetype end;
    QString name;           // a tag's name, in lower case
    qsizetype attributesAt; // a tag's text after its name, up to its '>'
};

QList<HtmlToken> htmlTokens(const QString& html);

// One attribute of a tag: its name in lower case and its value as written (quotes removed,
// entities not decoded); a name without '=' has an empty value.
struct HtmlAttribute {
    QString name;
    QString value;
};

// The attributes of a tag's text after its name; `selfClosing` tells whether it ends in '/'.
QList<HtmlAttribute> htmlAttributes(QStringView text, bool* selfClosing = nullptr);

// A text with the character references and the five entities of XML replaced by their
// characters; other named entities stay as they are.
QString decodeHtmlEntities(const QString& text);
