/*
 * Splits HTML into tokens that are ranges of the input, parses the attributes of one tag and
 * decodes character references. The tokenizer goes from one '<' to the next and asks for each
 * whether it begins a comment, a complete tag or neither, and the text between is put out just
 * before the token that follows it. Only a tag's name is copied, so a caller needs the same string
 * to read a token's text. Attributes are parsed on demand from the range between the end of the
 * name and the end of the tag, and their values stay undecoded until a caller asks.
 */
#include "HtmlTokens.h"

namespace {

bool asciiLetter(QChar c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool asciiLetterOrDigit(QChar c) {
    return asciiLetter(c) || (c >= '0' && c <= '9');
}

bool blank(QChar c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The end of the tag that begins at `at` (one past its '>'), or -1 when none does.
qsizetype tagEnd(const QString& html, qsizetype at, bool& closing, qsizetype& nameEnd) {
    // For "</b>" at 0, `closing` is true, `nameEnd` is 3 and the result is 4. `nameEnd` is set
    // only once a name was found, so it means nothing when the result is -1.
    qsizetype i = at + 1;
    closing = i < html.size() && html.at(i) == '/';
    if (closing)
        ++i;
    if (i >= html.size() || !asciiLetter(html.at(i)))
        return -1;
    while (i < html.size() && asciiLetterOrDigit(html.at(i)))
        ++i;
    nameEnd = i;
    while (i < html.size()) {
        const QChar c = html.at(i);
        if (c == '>')
            return i + 1;
        if (c == '<')
            return -1;
        // Jumps to the matching quote, so that a '>' or '<' inside a quoted value does not end or
        // break the tag. A quote without its partner leaves the tag without an end.
        if (c == '"' || c == '\'') {
            const qsizetype close = html.indexOf(c, i + 1);
            if (close < 0)
                return -1;
            i = close + 1;
            continue;
        }
        ++i;
    }
    return -1;
}

} // namespace

QList<HtmlToken> htmlTokens(const QString& html) {
    QList<HtmlToken> tokens;
    qsizetype textFrom = 0;
    // Puts out the text gathered since the last token; the test keeps empty text tokens from
    // arising between two tags that touch.
    auto flushText = [&](qsizetype upTo) {
        if (upTo > textFrom)
            tokens.append({HtmlToken::Text, textFrom, upTo, {}, 0});
    };
    for (qsizetype at = html.indexOf('<'); at >= 0; at = html.indexOf('<', at)) {
        // Tested before the tag, because '!' is no letter and `tagEnd` would refuse the comment.
        if (QStringView(html).mid(at, 4) == QLatin1String("<!--")) {
            flushText(at);
            const qsizetype end = html.indexOf(QLatin1String("-->"), at + 4);
            if (end < 0) {
                tokens.append({HtmlToken::UnendedComment, at, html.size(), {}, 0});
                return tokens;
            }
            tokens.append({HtmlToken::Comment, at, end + 3, {}, 0});
            at = textFrom = end + 3;
            continue;
        }
        bool closing = false;
        qsizetype nameEnd = 0;
        const qsizetype end = tagEnd(html, at, closing, nameEnd);
        if (end > 0) {
            flushText(at);
            // The name starts after "<" or "</"; it is put in lower case here, so that the name
            // tests elsewhere can compare plainly.
            const qsizetype nameAt = at + (closing ? 2 : 1);
            tokens.append({closing ? HtmlToken::EndTag : HtmlToken::StartTag, at, end,
                           html.mid(nameAt, nameEnd - nameAt).toLower(), nameEnd});
            at = textFrom = end;
            continue;
        }
        const QChar next = at + 1 < html.size() ? html.at(at + 1) : QChar();
        if (next.isLetter() || next == '/' || next == '!') {
            flushText(at);
            // Only the '<' itself makes the token. What follows is read on as text, so a complete
            // tag further along is still found.
            tokens.append({HtmlToken::Unclosed, at, at + 1, {}, 0});
            textFrom = at + 1;
        }
        // Goes past this '<', or the next search would find it again without end. `textFrom` stays
        // put for a plain '<', which so becomes part of the text around it.
        ++at;
    }
    flushText(html.size());
    return tokens;
}

QList<HtmlAttribute> htmlAttributes(QStringView text, bool* selfClosing) {
    QList<HtmlAttribute> attributes;
    bool slash = false;
    qsizetype i = 0;
    // Leaves out the tag's closing '>', which would otherwise end up in the last name or unquoted
    // value.
    const qsizetype n = text.size() - (text.endsWith('>') ? 1 : 0);
    while (i < n) {
        if (blank(text.at(i))) {
            ++i;
            continue;
        }
        if (text.at(i) == '/') {
            slash = true;
            ++i;
            continue;
        }
        // Whatever follows a '/' takes it back, so only a '/' with at most blanks after it counts
        // as self-closing.
        slash = false;
        const qsizetype nameAt = i;
        while (i < n && !blank(text.at(i)) && text.at(i) != '=' && text.at(i) != '/')
            ++i;
        HtmlAttribute attribute{text.mid(nameAt, i - nameAt).toString().toLower(), {}};
        qsizetype j = i;
        while (j < n && blank(text.at(j)))
            ++j;
        if (j < n && text.at(j) == '=') {
            ++j;
            while (j < n && blank(text.at(j)))
                ++j;
            if (j < n && (text.at(j) == '"' || text.at(j) == '\'')) {
                const qsizetype close = text.indexOf(text.at(j), j + 1);
                // A value whose quote is not closed runs to the end of the text, and the `min`
                // below keeps `i` from passing it.
                const qsizetype valueEnd = close < 0 ? n : close;
                attribute.value = text.mid(j + 1, valueEnd - j - 1).toString();
                i = std::min(n, valueEnd + 1);
            } else {
                const qsizetype valueAt = j;
                // An unquoted value ends at a blank only, so the '/' in src=a/b.png belongs to the
                // value.
                while (j < n && !blank(text.at(j)))
                    ++j;
                attribute.value = text.mid(valueAt, j - valueAt).toString();
                i = j;
            }
        } else if (attribute.name.isEmpty()) {
            ++i; // a stray '=' with no name before it
            continue;
        }
        // A value with no name before its '=' has been read past and is dropped here.
        if (!attribute.name.isEmpty())
            attributes.append(attribute);
    }
    if (selfClosing)
        *selfClosing = slash;
    return attributes;
}

QString decodeHtmlEntities(const QString& text) {
    if (!text.contains('&'))
        return text;
    static const std::pair<const char*, char16_t> kNamed[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The longest reference this reads, "&#x10FFFF;", is ten characters.
        const qsizetype within = c == '&' ? QStringView(text).mid(i + 1, 10).indexOf(';') : -1;
        const qsizetype semicolon = within < 0 ? -1 : i + 1 + within;
        if (semicolon < 0) {
            out += c;
            continue;
        }
        const QStringView name = QStringView(text).mid(i + 1, semicolon - i - 1);
        char32_t decoded = 0;
        if (name.startsWith('#')) {
            bool ok = false;
            const bool hex = name.size() > 1 && (name.at(1) == 'x' || name.at(1) == 'X');
            const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            // Zero, numbers beyond Unicode and the surrogates D800 to DFFF are no characters;
            // `decoded` stays 0 and the reference stays as written.
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF))
                decoded = code;
        } else {
            for (const auto& [entity, character] : kNamed) {
                if (name == QLatin1String(entity))
                    decoded = character;
            }
        }
        if (decoded == 0) {
            // Only the '&' is copied, and the loop goes on with the next character, so "&nbsp;"
            // comes out whole.
            out += c;
            continue;
        }
        out += QString::fromUcs4(&decoded, 1);
        // Goes on after the reference and never rereads what it gave: "&amp;lt;" becomes "&lt;",
        // not '<'.
        i = semicolon;
    }
    return out;
}
