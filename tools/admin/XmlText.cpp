/*
 * Tests whether a text fits into XML 1.0 and writes it so that its carriage returns survive
 * reading; writeXmlText does no test itself, so xmlCanHold has to be asked first.
 */
#include "XmlText.h"

#include <QStringList>

bool xmlCanHold(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF)
            return false;
        // Half of a character beyond the first 65,536, without its other half, is none.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text.at(i + 1).unicode()))
            ++i;
        else if (QChar::isSurrogate(u))
            return false;
    }
    return true;
}

void writeXmlText(QXmlStreamWriter& xml, const QString& text) {
    // "a\r\nb" splits into "a" and "\nb", with one reference written between them; a text without
    // a carriage return stays one piece.
    const QStringList lines = text.split(QLatin1Char('\r'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            xml.writeEntityReference(QStringLiteral("#13"));
        xml.writeCharacters(lines.at(i));
    }
}
