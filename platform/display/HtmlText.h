#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The text of simple HTML (UTF-8) as plain text, as the text fields lay it out: paragraphs and
// line breaks as line breaks, list items on lines of their own, entities read, tags gone.
QString plainTextOfHtml(const QByteArray& html);

} // namespace platform
