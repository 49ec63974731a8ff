/*
 * Reads HTML in one pass from left to right. The loop in searchTextOfHtml looks at the byte at its
 * index and the one after it, picks the construct that begins there, writes what it stands for and
 * moves the index past it. The helpers that find ends return the index at which reading resumes,
 * or the size of the text when nothing closes the construct, so the loop always advances and ends.
 * Nothing is shared between calls but the constant tables.
 */
#include "SearchText.h"

#include <array>
#include <cstdint>

namespace {

// Compares ranges of ASCII, independent of the locale, so the bytes of a multi-byte UTF-8
// character never count as letters.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameLetters(QByteArrayView a, QByteArrayView b) {
    // Equal sizes are what makes b[i] valid in the loop below.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Tags that mark up words inside a line: the words they touch run on without a break.
bool marksUpWords(QByteArrayView name) {
    // The size must match the number of names, as a larger one would leave null pointers at the
    // end. A tag that is not listed, an unknown one included, separates words.
    static constexpr std::array<const char*, 27> kInline{
        "a",     "abbr", "acronym", "b",      "big", "cite", "code", "del", "dfn",
        "em",    "font", "i",       "ins",    "kbd", "mark", "q",    "s",   "samp",
        "small", "span", "strike",  "strong", "sub", "sup",  "tt",   "u",   "var"};
    for (const char* tag : kInline) {
        if (sameLetters(name, QByteArrayView(tag)))
            return true;
    }
    return false;
}

// The named entities that descriptions use: those of XML, the blank, typographic quotes and
// dashes, and the letters of Latin-1 and Latin Extended-A that names are written with.
struct NamedEntity {
    const char* name;
    char32_t character;
};
constexpr std::array<NamedEntity, 23> kNamed{{
    {"quot", U'"'},        {"amp", U'&'},         {"apos", U'\''},       {"lt", U'<'},
    {"gt", U'>'},          {"nbsp", U'\u00A0'},   {"ndash", U'\u2013'},  {"mdash", U'\u2014'},
    {"lsquo", U'\u2018'},  {"rsquo", U'\u2019'},  {"sbquo", U'\u201A'},  {"ldquo", U'\u201C'},
    {"rdquo", U'\u201D'},  {"bdquo", U'\u201E'},  {"hellip", U'\u2026'}, {"bull", U'\u2022'},
    {"laquo", U'\u00AB'},  {"raquo", U'\u00BB'},  {"OElig", U'\u0152'},  {"oelig", U'\u0153'},
    {"Scaron", U'\u0160'}, {"scaron", U'\u0161'}, {"Yuml", U'\u0178'},
}};
// U+00C0 to U+00FF in order.
constexpr std::array<const char*, 64> kLatin1Letters{
    "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute",
    "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute",
    "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute",
    "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",    "ntilde",
    "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave", "uacute", "ucirc",
    "uuml",   "yacute", "thorn",  "yuml"};

// Names are compared with their case, unlike tag names, because case tells two letters apart:
// "Eacute" is at index 9 and gives U+00C9, "eacute" at index 41 and gives U+00E9. Inserting or
// removing a name in kLatin1Letters would shift each one after it.
char32_t namedEntity(QByteArrayView name) {
    for (const NamedEntity& entity : kNamed) {
        if (name == QByteArrayView(entity.name))
            return entity.character;
    }
    for (std::size_t i = 0; i < kLatin1Letters.size(); ++i) {
        if (name == QByteArrayView(kLatin1Letters[i]))
            return static_cast<char32_t>(0xC0 + i);
    }
    // No name in the tables stands for U+0000, so 0 is free to mean an unknown name.
    return 0;
}

// A character reference's number ("#233", "#xE9"), or 0 when it is none or no character.
char32_t numberedEntity(QByteArrayView digits) {
    // The size check keeps a lone "x" from counting as a hexadecimal prefix; it then fails as a
    // decimal digit.
    const bool hex = digits.size() > 1 && (digits[0] == 'x' || digits[0] == 'X');
    const QByteArrayView number = hex ? digits.sliced(1) : digits;
    // Eight digits cannot overflow the 32-bit value: at most 0xFFFFFFFF in hexadecimal or 99999999
    // in decimal.
    if (number.isEmpty() || number.size() > 8)
        return 0;
    std::uint32_t value = 0;
    for (const char c : number) {
        int digit = -1;
        if (isDigit(c))
            digit = c - '0';
        else if (hex && lower(c) >= 'a' && lower(c) <= 'f')
            digit = lower(c) - 'a' + 10;
        if (digit < 0)
            return 0;
        // For "xE9" the value goes from 14 to 14 * 16 + 9 = 233, which is U+00E9.
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    // Surrogates and values above U+10FFFF have no valid UTF-8 form, so they join 0 as no
    // character.
    return value == 0 || surrogate || value > 0x10FFFF ? 0 : static_cast<char32_t>(value);
}

// The first byte carries the length and the top bits, each further byte six bits: U+00E9 becomes
// C3 A9, U+2013 becomes E2 80 93. The caller passes only valid characters, since the number reader
// has refused the rest.
void appendUtf8(QByteArray& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Where the text after a tag's name ends: after the '>' that closes it outside quotes, or at the
// end of the text for a tag left open.
qsizetype endOfTag(QByteArrayView html, qsizetype from) {
    char quote = 0;
    for (qsizetype i = from; i < html.size(); ++i) {
        const char c = html[i];
        // Inside quotes only the same quote character counts, so the '>' in title="a > b" does not
        // end the tag.
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return html.size();
}

qsizetype endOf(QByteArrayView html, qsizetype from, QByteArrayView closing) {
    const qsizetype at = html.indexOf(closing, from);
    return at < 0 ? html.size() : at + closing.size();
}

// Where the content of a script or a style sheet ends: at its end tag, which goes with it.
qsizetype endOfContent(QByteArrayView html, qsizetype from, QByteArrayView name) {
    // The bound leaves room for "</" and the name, so that sliced() stays inside the text: for
    // "script" the last start tried is eight bytes before the end.
    for (qsizetype i = from; i + 1 + name.size() < html.size(); ++i) {
        if (html[i] == '<' && html[i + 1] == '/' && sameLetters(html.sliced(i + 2, name.size()), name))
            return endOfTag(html, i + 2 + name.size());
    }
    return html.size();
}

// An entity at `at` ('&'): its character and where it ends, or nothing.
struct Reference {
    char32_t character = 0;
    qsizetype end = 0;
};
Reference referenceAt(QByteArrayView html, qsizetype at) {
    constexpr qsizetype kLongestName = 10;
    const qsizetype semicolon = html.indexOf(';', at + 1);
    // The limit keeps a bare '&' from pairing with a semicolon far along the text. Ten bytes still
    // hold the longest number accepted, "#x" with eight digits.
    if (semicolon < 0 || semicolon - at - 1 > kLongestName)
        return {};
    const QByteArrayView name = html.sliced(at + 1, semicolon - at - 1);
    const char32_t c = !name.isEmpty() && name[0] == '#' ? numberedEntity(name.sliced(1)) : namedEntity(name);
    // The end is filled in even for an unknown name; callers must test the character for 0 before
    // they use it.
    return {c, semicolon + 1};
}

} // namespace

QByteArray searchTextOfHtml(QByteArrayView html) {
    QByteArray out;
    // The result is never longer than the input, as each construct is replaced by at most as many
    // bytes as it took, so this one allocation is enough.
    out.reserve(html.size());
    qsizetype i = 0;
    while (i < html.size()) {
        const char c = html[i];
        // The zero byte stands for the end of the text and matches none of the branches below, so
        // a '<' or backslash in last place is copied as text.
        const char next = i + 1 < html.size() ? html[i + 1] : '\0';
        // A '<' counts as a tag only with a letter after it or after its slash, so "a < b" and
        // "<3" keep theirs.
        if (c == '<' && (isLetter(next) || (next == '/' && i + 2 < html.size() && isLetter(html[i + 2])))) {
            const qsizetype nameAt = next == '/' ? i + 2 : i + 1;
            qsizetype nameEnd = nameAt;
            while (nameEnd < html.size() && (isLetter(html[nameEnd]) || isDigit(html[nameEnd])))
                ++nameEnd;
            const QByteArrayView name = html.sliced(nameAt, nameEnd - nameAt);
            i = endOfTag(html, nameEnd);
            // Only a start tag skips content; a stray end tag must not swallow the text after it.
            // The whole element then leaves the single blank added below.
            if (next != '/' && (sameLetters(name, "script") || sameLetters(name, "style")))
                i = endOfContent(html, i, name);
            // "<b>Key</b>note" gives "Keynote", while "one<br>two" gives "one two".
            if (!marksUpWords(name))
                out += ' ';
        } else if (c == '<' && next == '!') {
            // The comment test comes first because a comment may hold '>' and quotes and ends only
            // at "-->"; other declarations end as tags do.
            i = html.sliced(i).startsWith("<!--") ? endOf(html, i + 4, "-->") : endOfTag(html, i + 2);
            out += ' ';
        } else if (c == '<' && next == '?') {
            i = endOfTag(html, i + 2);
            out += ' ';
        } else if (c == '&') {
            const Reference reference = referenceAt(html, i);
            if (reference.character == 0) {
                out += c;
                // Only the '&' is consumed, so what follows is still read for tags and references
                // of its own.
                ++i;
            } else {
                // The character goes straight to the output and is not read again: "&lt;b&gt;"
                // stays as the text "<b>", and "&amp;lt;" gives "&lt;".
                appendUtf8(out, reference.character);
                i = reference.end;
            }
        } else if (c == '\\' && (next == 'r' || next == 'R')) {
            out += ' ';
            i += 2;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}
