/*
 * Lets Qt's rich text parser read the HTML, then trims both ends.
 */
#include "display/HtmlText.h"

#include <QTextDocumentFragment>

namespace platform {

QString plainTextOfHtml(const QByteArray& html) {
    return QTextDocumentFragment::fromHtml(QString::fromUtf8(html)).toPlainText().trimmed();
}

} // namespace platform
