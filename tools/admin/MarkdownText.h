#pragma once

#include <QString>
#include <optional>

// The Markdown that conference systems write in their descriptions and biographies, read as the
// HTML of the app's text fields: blocks between blank lines are paragraphs, or lists when their
// first line begins with "- ", "* ", "+ " or "1. "; a line break within a block is a line break;
// [text](address), <address> and a bare web address are links (web and mail addresses only);
// *text* and _text_ are emphasis, **text** and __text__ strong; a backslash before a mark keeps
// the mark. Character references stay as written; '<' and a lone '&' are escaped. What comes
// out uses only the tags p, br, a, i, b, ul, ol and li.
QString markdownToHtml(const QString& markdown);

// The Markdown that gives back exactly this HTML, when it is made of those tags alone
// (paragraphs and lists of text, emphasis, links and line breaks); nothing otherwise.
std::optional<QString> markdownFromHtml(const QString& html);
