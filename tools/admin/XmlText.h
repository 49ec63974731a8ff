#pragma once

#include <QString>
#include <QXmlStreamWriter>

// Characters of XML 1.0: a control character other than tab, line feed and carriage return has
// no place in a document, not even escaped, nor has half of a surrogate pair alone.
bool xmlCanHold(const QString& text);

// Writes a text as an element's content. A reader turns every carriage return of a document's
// text into a line feed; written as a character reference, it is read back as it stands.
void writeXmlText(QXmlStreamWriter& xml, const QString& text);
