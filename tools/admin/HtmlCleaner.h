#pragma once

#include <QString>

// HTML from outside made into what the app's HTML text fields show, and nothing else: the kept
// tags (see HtmlTags.h) with their kept attributes; any other tag is left out and its content
// stays as text, except where that content is no text to read (a script, a style sheet...),
// which goes with it; comments go; a '<' that begins no kept tag becomes "&lt;". Text, entities
// included, stays as written, and so does a kept tag that needed no change, so that clean HTML
// comes out as it went in. What comes out has none of the problems that `htmlProblems` finds.
QString cleanHtml(const QString& html);
