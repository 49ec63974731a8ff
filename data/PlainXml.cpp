#include "PlainXml.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace plainxml {

namespace {

// Deeper documents are rare enough to leave to the full reader, which has its own limit.
constexpr std::size_t kMaxDepth = 64;

// The characters that plain XML may hold, as text or through a character reference: those of
// XML 1.0, less the control characters, carriage return and the noncharacters, which a full
// reader may treat in ways of its own.
bool plainCharacter(char32_t c) {
    if (c < 0x80)
        return c == '\t' || c == '\n' || (c >= 0x20 && c < 0x7F);
    if (c < 0xA0)
        return false;
    if (c <= 0xD7FF)
        return true;
    if (c >= 0xE000 && c <= 0xFFFD)
        return c < 0xFDD0 || c > 0xFDEF;
    // The last two code points of each plane are noncharacters: 0x1FFFE & 0xFFFE is 0xFFFE, so it
    // is refused. Surrogates match no branch above and fail here too.
    return c >= 0x10000 && c <= 0x10FFFF && (c & 0xFFFE) != 0xFFFE;
}

bool nameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool nameCharacter(char c) {
    return nameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool space(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// Reads the bytes of a document once, checking its form as it goes. Every check that fails
// means "not sure", never "not well-formed".
class Scanner {
public:
    explicit Scanner(QByteArrayView bytes)
        : m_begin(bytes.data())
        , m_at(bytes.data())
        , m_end(bytes.data() + bytes.size()) {}

    // Usable once, since the list is moved out at the end. A declaration counts only at the very
    // first byte; a later one reaches root() and fails there.
    std::optional<QList<ChildPlace>> document() {
        if (at("\xEF\xBB\xBF") || (at("<?xml") && !declaration()) || !misc())
            return std::nullopt;
        if (!root())
            return std::nullopt;
        if (!misc() || m_at != m_end)
            return std::nullopt;
        return std::move(m_children);
    }

private:
    bool at(const char* literal) const {
        const std::size_t size = std::strlen(literal);
        return static_cast<std::size_t>(m_end - m_at) >= size && std::memcmp(m_at, literal, size) == 0;
    }
    // Moves on only after a full match, so callers can try one literal after another from the same
    // spot.
    bool take(const char* literal) {
        if (!at(literal))
            return false;
        m_at += std::strlen(literal);
        return true;
    }
    bool skipSpace() {
        const char* from = m_at;
        while (m_at != m_end && space(*m_at))
            ++m_at;
        return m_at != from;
    }

    // One character of UTF-8 beyond ASCII, decoded strictly: no overlong forms, no surrogates.
    bool wideCharacter() {
        // The caller has made sure that a byte is there and that it is not ASCII. C3 A9, for
        // instance, gives 0x03, then 0x03 << 6 | 0x29 = 0xE9.
        const auto lead = static_cast<unsigned char>(*m_at);
        int length = 0;
        char32_t c = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
        } else {
            return false;
        }
        if (m_end - m_at < length)
            return false;
        for (int i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(m_at[i]);
            if ((next & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3F);
        }
        // The smallest value that needs each length, indexed by length: E0 80 80 decodes to 0,
        // below 0x800, and is refused as overlong.
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < least[length] || (c >= 0xD800 && c <= 0xDFFF) || !plainCharacter(c))
            return false;
        m_at += length;
        return true;
    }

    // One character of text, markup excluded.
    bool character() {
        // Must not be called at the end of the bytes. It lets '<' and '&' pass as ordinary
        // characters, which comments and CDATA sections need; text() and attributeValue() test for
        // them first.
        if (static_cast<unsigned char>(*m_at) >= 0x80)
            return wideCharacter();
        if (!plainCharacter(static_cast<unsigned char>(*m_at)))
            return false;
        ++m_at;
        return true;
    }

    // A reference, and the character it stands for (a blank for the named ones).
    bool reference(char32_t& value) {
        value = ' ';
        for (const char* named : {"&lt;", "&gt;", "&amp;", "&apos;", "&quot;"}) {
            if (take(named))
                return true;
        }
        const bool hex = take("&#x");
        if (!hex && !take("&#"))
            return false;
        value = 0;
        int digits = 0;
        for (; m_at != m_end && *m_at != ';'; ++m_at, ++digits) {
            const char d = *m_at;
            int digit = -1;
            if (d >= '0' && d <= '9')
                digit = d - '0';
            else if (hex && d >= 'a' && d <= 'f')
                digit = d - 'a' + 10;
            else if (hex && d >= 'A' && d <= 'F')
                digit = d - 'A' + 10;
            // Seven digits at most keep the value within 32 bits: 0xFFFFFFF or 9999999. A longer
            // reference, even one padded with zeros, is left to the full reader.
            if (digit < 0 || digits == 7)
                return false;
            value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
        }
        // Refuses a reference without digits, one cut off by the end, and one to a character that
        // could not stand here itself, such as "&#13;".
        return digits > 0 && take(";") && plainCharacter(value);
    }

    // Character data up to the next markup.
    bool text() {
        // True at '<' and at the end of the bytes alike; root() finds out which. A literal "]]>"
        // is not allowed in character data.
        char32_t referenced = 0;
        while (m_at != m_end && *m_at != '<') {
            if (*m_at == '&') {
                if (!reference(referenced))
                    return false;
            } else if ((*m_at == ']' && at("]]>")) || !character()) {
                return false;
            }
        }
        return true;
    }

    bool comment() {
        // The opening is already read. Two hyphens may stand only in the closing mark, so "a--b"
        // fails, and so does an end with three hyphens.
        while (!at("--")) {
            if (m_at == m_end || !character())
                return false;
        }
        return take("-->");
    }

    bool cdata() {
        while (!take("]]>")) {
            if (m_at == m_end || !character())
                return false;
        }
        return true;
    }

    // Blanks and comments, before and after the root.
    bool misc() {
        for (;;) {
            skipSpace();
            if (!take("<!--"))
                return true;
            if (!comment())
                return false;
        }
    }

    bool declaration() {
        // Steps over the five characters that document() has seen. The blank required next keeps
        // out longer targets such as "xml-stylesheet".
        m_at += 5;
        if (!skipSpace() || !take("version") || !equals() || !(take("\"1.0\"") || take("'1.0'")))
            return false;
        if (skipSpace() && take("encoding")) {
            if (!equals() || !(take("\"UTF-8\"") || take("'UTF-8'") || take("\"utf-8\"") || take("'utf-8'")))
                return false;
            skipSpace();
        }
        return take("?>");
    }

    bool equals() {
        skipSpace();
        if (!take("="))
            return false;
        skipSpace();
        return true;
    }

    // A name; an empty one for a name that XML reserves for itself (beginning with "xml" in any
    // case), which a full reader may treat in ways of its own, and for one beyond the limits.
    QByteArrayView name() {
        const char* from = m_at;
        if (m_at == m_end || !nameStart(*m_at))
            return {};
        while (m_at != m_end && nameCharacter(*m_at))
            ++m_at;
        const QByteArrayView read(from, m_at - from);
        if (read.size() > kMaxXmlNameLength)
            return {};
        return read.size() >= 3 && read.first(3).compare("xml", Qt::CaseInsensitive) == 0 ? QByteArrayView()
                                                                                          : read;
    }

    bool attributeValue() {
        if (m_at == m_end || (*m_at != '"' && *m_at != '\''))
            return false;
        const char quote = *m_at++;
        char32_t referenced = 0;
        while (m_at != m_end && *m_at != quote) {
            if (*m_at == '&') {
                // A tab or line feed by reference stays one in a value, unlike one written.
                if (!reference(referenced) || referenced < 0x20)
                    return false;
            } else if (*m_at == '<' || *m_at == '\t' || *m_at == '\n' || !character()) {
                return false;
            }
        }
        return m_at++ != m_end;
    }

    // A start tag, its '<' read; its name, or an empty one when it is not sure. With at most
    // kMaxXmlAttributes attributes, looking for a repeated one among those before stays short.
    QByteArrayView startTag(bool& empty) {
        const QByteArrayView tag = name();
        if (tag.isEmpty())
            return {};
        std::vector<QByteArrayView> attributes;
        for (;;) {
            const bool spaced = skipSpace();
            if (take(">")) {
                empty = false;
                return tag;
            }
            if (take("/>")) {
                empty = true;
                return tag;
            }
            const QByteArrayView attribute = spaced ? name() : QByteArrayView();
            if (attribute.isEmpty() || std::ssize(attributes) == kMaxXmlAttributes ||
                std::find(attributes.begin(), attributes.end(), attribute) != attributes.end() || !equals() ||
                !attributeValue())
                return {};
            attributes.push_back(attribute);
        }
    }

    // The root, and the places of its children.
    bool root() {
        bool empty = false;
        const QByteArrayView rootName = take("<") ? startTag(empty) : QByteArrayView();
        if (rootName.isEmpty())
            return false;
        // The names of the elements still open, outermost first. With one left, only the root is
        // open, so a tag that starts or ends there bounds a child. An empty root skips the loop.
        std::vector<QByteArrayView> open;
        if (!empty)
            open.push_back(rootName);
        const char* childBegin = nullptr;
        while (!open.empty()) {
            if (!text())
                return false;
            const char* tagBegin = m_at;
            if (take("</")) {
                if (name() != open.back())
                    return false;
                skipSpace();
                if (!take(">"))
                    return false;
                open.pop_back();
                if (open.size() == 1)
                    addChild(childBegin);
            } else if (take("<!--")) {
                if (!comment())
                    return false;
            } else if (take("<![CDATA[")) {
                if (!cdata())
                    return false;
            } else if (take("<")) {
                // Tried last, since '<' begins the other openings too; a document type or a
                // processing instruction also arrives here and fails for want of a name.
                const QByteArrayView tag = startTag(empty);
                // The root counts: with 64 elements open a further one is refused, even an empty
                // one.
                if (tag.isEmpty() || open.size() == kMaxDepth)
                    return false;
                // Deeper tags must leave childBegin alone, as it is used only when the child
                // closes.
                if (open.size() == 1)
                    childBegin = tagBegin;
                if (!empty)
                    open.push_back(tag);
                else if (open.size() == 1)
                    addChild(childBegin);
            } else {
                // text() stops at '<' or the end, so here the bytes have run out with elements
                // still open.
                return false;
            }
        }
        return true;
    }

    void addChild(const char* childBegin) {
        // m_at stands just past the child's last '>', so the place is a half-open range: in
        // "<r><a/></r>" it is 3 to 7. The name is read again from the tag.
        const char* nameBegin = childBegin + 1;
        const char* nameEnd = nameBegin;
        while (nameEnd != m_end && nameCharacter(*nameEnd))
            ++nameEnd;
        const QLatin1String childName(nameBegin, nameEnd - nameBegin);
        // The same few names come again and again: each is kept once.
        QString shared = !m_children.isEmpty() && m_children.last().name == childName ? m_children.last().name
                                                                                      : QString(childName);
        m_children.append({std::move(shared), childBegin - m_begin, m_at - m_begin});
    }

    // The offsets in m_children count from m_begin; m_at is the first byte not yet read. The bytes
    // are the caller's and must outlive the scan.
    const char* m_begin;
    const char* m_at;
    const char* m_end;
    QList<ChildPlace> m_children;
};

bool spaceCharacter(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}

// reference() lets only five names through, so what is left at the end is "quot".
QChar predefined(QStringView entity) {
    if (entity == u"lt")
        return u'<';
    if (entity == u"gt")
        return u'>';
    if (entity == u"amp")
        return u'&';
    return entity == u"apos" ? u'\'' : u'"';
}

// Appends text of a plain document whose form has been checked, its references replaced by
// their characters.
void appendText(QString& out, QStringView text) {
    // Each round appends the stretch up to the next '&' and then the character referred to. What a
    // reference yields is not scanned again: "&amp;lt;" gives "&lt;".
    for (qsizetype at = 0;;) {
        const qsizetype amp = text.indexOf(u'&', at);
        out += text.sliced(at, (amp < 0 ? text.size() : amp) - at);
        if (amp < 0)
            return;
        const qsizetype semicolon = text.indexOf(u';', amp);
        const QStringView entity = text.sliced(amp + 1, semicolon - amp - 1);
        if (entity.startsWith(u'#')) {
            const bool hex = entity.startsWith(u"#x");
            const auto c = static_cast<char32_t>(entity.sliced(hex ? 2 : 1).toUInt(nullptr, hex ? 16 : 10));
            out += QString::fromUcs4(&c, 1);
        } else {
            out += predefined(entity);
        }
        at = semicolon + 1;
    }
}

// A start tag at `at` in a checked text, up to its end; whether it closes itself.
bool readStartTag(QStringView s, qsizetype& at, XmlElement& element) {
    // Leaves `at` just after the tag. The loops compare no index with the size, because a checked
    // tag is sure to hold the character that stops them.
    qsizetype nameEnd = ++at;
    while (!spaceCharacter(s[nameEnd]) && s[nameEnd] != u'>' && s[nameEnd] != u'/')
        ++nameEnd;
    element.name = s.sliced(at, nameEnd - at).toString();
    at = nameEnd;
    for (;;) {
        while (spaceCharacter(s[at]))
            ++at;
        if (s[at] == u'>') {
            ++at;
            return false;
        }
        if (s[at] == u'/') {
            at += 2;
            return true;
        }
        nameEnd = at;
        while (!spaceCharacter(s[nameEnd]) && s[nameEnd] != u'=')
            ++nameEnd;
        const QString attribute = s.sliced(at, nameEnd - at).toString();
        qsizetype quote = nameEnd;
        while (s[quote] != u'"' && s[quote] != u'\'')
            ++quote;
        // Only the same quote ends the value, so the other kind, '>' and '/' may stand inside it.
        const qsizetype close = s.indexOf(s[quote], quote + 1);
        QString value;
        appendText(value, s.sliced(quote + 1, close - quote - 1));
        element.attributes.insert(attribute, value);
        at = close + 1;
    }
}

} // namespace

std::optional<QList<ChildPlace>> rootChildren(QByteArrayView document) {
    return Scanner(document).document();
}

XmlElement child(QByteArrayView document, const ChildPlace& place) {
    // The child's form has been checked with the whole document's: only its structure is read.
    const auto source = std::make_shared<const QString>(
        QString::fromUtf8(document.sliced(place.begin, place.end - place.begin)));
    const QStringView s(*source);
    std::shared_ptr<XmlElement> root;
    // Plain pointers, innermost last; root or the parent's children own the elements. As the range
    // spans exactly one element, text and end tags find one open.
    QList<XmlElement*> open;
    qsizetype at = 0;
    while (at < s.size()) {
        const QStringView rest = s.sliced(at);
        if (rest[0] != u'<') {
            const qsizetype next = s.indexOf(u'<', at);
            appendText(open.last()->text, s.sliced(at, next - at));
            at = next;
        } else if (rest.startsWith(u"</")) {
            at = s.indexOf(u'>', at) + 1;
            open.last()->end = at;
            open.removeLast();
        } else if (rest.startsWith(u"<!--")) {
            // Searched from behind the opening, whose own hyphens could otherwise pass for part of
            // the end.
            at = s.indexOf(u"-->", at + 4) + 3;
        } else if (rest.startsWith(u"<![CDATA[")) {
            const qsizetype close = s.indexOf(u"]]>", at + 9);
            // Taken as it stands: "&lt;" in a CDATA section stays four characters.
            open.last()->text += s.sliced(at + 9, close - at - 9);
            at = close + 3;
        } else {
            auto element = std::make_shared<XmlElement>();
            element->source = source;
            element->begin = at;
            const bool empty = readStartTag(s, at, *element);
            if (open.isEmpty())
                root = element;
            else
                open.last()->children.append(element);
            // An element that closes itself has no end tag to set its end later.
            if (empty)
                element->end = at;
            else
                open.append(element.get());
        }
    }
    return root ? *root : XmlElement{};
}

} // namespace plainxml
