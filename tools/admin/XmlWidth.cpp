#include "XmlWidth.h"

#include <QByteArray>

namespace {

class WidthScan {
public:
    // Feeds the next bytes; false once an element is too wide.
    bool feed(const QByteArray& bytes) {
        for (const char c : bytes) {
            if (c == '\n')
                ++m_line;
            if (!step(c))
                return false;
        }
        return true;
    }

    qint64 line() const { return m_line; }

private:
    enum State { Text, Open, StartTag, Quoted, Skipped };

    bool step(char c) {
        switch (m_state) {
        case Text:
            if (c == '<') {
                m_state = Open;
                m_tagLine = m_line;
            }
            return true;
        case Open:
            // A comment, character data, an instruction, a declaration or an end tag: passed over
            // up to what ends it.
            if (c == '!' || c == '?' || c == '/') {
                m_state = Skipped;
                m_skipped.clear();
                m_skipped += c;
            } else {
                m_state = StartTag;
                m_attributes = 0;
            }
            return true;
        case StartTag:
            if (c == '"' || c == '\'') {
                m_quote = c;
                m_state = Quoted;
            } else if (c == '=') {
                if (++m_attributes > kMostAttributes) {
                    m_line = m_tagLine;
                    return false;
                }
            } else if (c == '>') {
                m_state = Text;
            }
            return true;
        case Quoted:
            if (c == m_quote)
                m_state = StartTag;
            return true;
        case Skipped:
            m_skipped += c;
            if (ends())
                m_state = Text;
            // Only the start and the last few bytes of what is passed over matter.
            if (m_skipped.size() > 64)
                m_skipped.remove(9, m_skipped.size() - 60);
            return true;
        }
        return true;
    }

    bool ends() const {
        if (m_skipped.startsWith("!--"))
            return m_skipped.size() >= 5 && m_skipped.endsWith("-->");
        if (m_skipped.startsWith("![CDATA["))
            return m_skipped.size() >= 10 && m_skipped.endsWith("]]>");
        if (m_skipped.startsWith('?'))
            return m_skipped.size() >= 2 && m_skipped.endsWith("?>");
        // Early in a comment or character data, not yet told apart from a declaration.
        if (QByteArrayLiteral("!--").startsWith(m_skipped) ||
            QByteArrayLiteral("![CDATA[").startsWith(m_skipped))
            return false;
        return m_skipped.endsWith('>');
    }

    State m_state = Text;
    char m_quote = '"';
    int m_attributes = 0;
    qint64 m_line = 1;
    qint64 m_tagLine = 1;
    QByteArray m_skipped;
};

} // namespace

std::optional<qint64> lineOfTooWideElement(QIODevice& file) {
    WidthScan scan;
    constexpr qint64 kChunk = 1 << 20;
    while (!file.atEnd()) {
        const QByteArray bytes = file.read(kChunk);
        if (bytes.isEmpty())
            break;
        if (!scan.feed(bytes))
            return scan.line();
    }
    return std::nullopt;
}
