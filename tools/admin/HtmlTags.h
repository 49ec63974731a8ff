#pragma once

#include "HtmlTokens.h"

#include <QSet>
#include <QString>

// Which HTML the app's HTML text fields (descriptions and biographies) show.

// The tags of the rich text that Qt's text documents lay out. `style` is left out: the fields
// take no style sheet.
const QSet<QString>& shownTags();

// An image source the fields can show: the plain name of a package picture (they load nothing
// else).
bool shownImageSource(const QString& source);

// A link's address that the fields may follow: a web address with its host, or a mail address,
// once its references are read as a browser reads them.
bool followableAddress(const QString& address);

// What the cleaning of outside HTML keeps: the shown tags that a description or a biography
// can use (not a document's own: html, head, body, meta, title, qt), and of their attributes
// only a link's web or mail address, an image's package picture, its text and size, and a table
// cell's spans.
bool keptTag(const QString& name);
bool keptAttribute(const QString& tag, const HtmlAttribute& attribute);

// Tags whose content is not text to read (a script, a style sheet, a document's head, a form's
// fields...): the cleaning drops it with them.
bool contentDroppedWith(const QString& name);
