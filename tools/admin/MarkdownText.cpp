/*
 * Turns a small Markdown into HTML and such HTML back into Markdown. Towards HTML, the text is cut
 * into blocks at blank lines, a block becomes a paragraph or a list by its first line, and each
 * line's inline marks are read by a reader of its own. The way back walks the HTML tokens with one
 * shared position and gives up at the first thing that Markdown here has no mark for. Its result
 * is then converted to HTML again and returned only when that equals the input, so the two
 * directions must be changed together.
 */
#include "MarkdownText.h"

#include "HtmlTags.h"
#include "HtmlTokens.h"

#include <QHash>
#include <QStringList>
#include <limits>

namespace {

// What a backslash turns into plain text. Both directions use this one list: the reader to drop
// the backslash, the writer to know when a backslash must be doubled.
const QString kEscapable = QStringLiteral("\\`*_{}[]()#+-.!<>&");

bool letterOrDigit(QChar c) {
    return c.isLetterOrNumber();
}

bool blank(QChar c) {
    return c == ' ' || c == '\t';
}

QString trimmedLine(const QString& line) {
    qsizetype from = 0;
    qsizetype to = line.size();
    while (from < to && blank(line.at(from)))
        ++from;
    while (to > from && blank(line.at(to - 1)))
        --to;
    return line.mid(from, to - from);
}

QString escapedText(QChar c) {
    if (c == '<')
        return QStringLiteral("&lt;");
    if (c == '&')
        return QStringLiteral("&amp;");
    return QString(c);
}

QString escapedAttribute(const QString& value) {
    QString out = value;
    // '&' goes first; later it would also escape the '&' of the "&quot;" and "&lt;" just put in.
    out.replace('&', QLatin1String("&amp;")).replace('"', QLatin1String("&quot;")).replace('<', "&lt;");
    return out;
}

// The length of the character reference at `at` ("&amp;", "&#8217;", "&#x2019;"), 0 when
// there is none.
qsizetype referenceLength(QStringView s, qsizetype at) {
    // "&amp;" at 0 gives 5 and "&#8217;" gives 7. The limits of 7 digits and 32 name characters
    // bound how far a lone '&' makes it look; the name itself is not checked against a list.
    qsizetype i = at + 1;
    if (i < s.size() && s.at(i) == '#') {
        ++i;
        const bool hex = i < s.size() && (s.at(i) == 'x' || s.at(i) == 'X');
        i += hex ? 1 : 0;
        const qsizetype digitsAt = i;
        while (i < s.size() && i - digitsAt < 7 &&
               (s.at(i).isDigit() || (hex && QStringLiteral("abcdefABCDEF").contains(s.at(i)))))
            ++i;
        return i > digitsAt && i < s.size() && s.at(i) == ';' ? i + 1 - at : 0;
    }
    const qsizetype nameAt = i;
    while (i < s.size() && i - nameAt < 32 && s.at(i).unicode() < 128 && s.at(i).isLetterOrNumber())
        ++i;
    return i > nameAt && s.at(nameAt).isLetter() && i < s.size() && s.at(i) == ';' ? i + 1 - at : 0;
}

enum class Marker { None, Bullet, Number };

// The list mark a line begins with, and where its text begins.
Marker markerOf(const QString& line, qsizetype& textAt) {
    // The blank is part of the mark, so "-5" and "*word*" begin no item.
    if (line.size() >= 2 && QStringLiteral("-*+").contains(line.at(0)) && line.at(1) == ' ') {
        textAt = 2;
        return Marker::Bullet;
    }
    qsizetype i = 0;
    // For "12. Text" this stops at 2, and the text begins at 4. `textAt` is left as it was when no
    // mark is found.
    while (i < line.size() && i < 9 && line.at(i).isDigit() && line.at(i).unicode() < 128)
        ++i;
    if (i > 0 && i + 1 < line.size() && line.at(i) == '.' && line.at(i + 1) == ' ') {
        textAt = i + 2;
        return Marker::Number;
    }
    return Marker::None;
}

// The inline marks of one line. A mark that finds no closing mark is text; what a failed
// search learned (no closing mark from there to the end of its range) is kept, so a line of
// many unmatched marks is read once.
class InlineReader {
public:
    explicit InlineReader(const QString& text)
        : m_s(text) {}

    // Reads the range from `from` up to `to`. Nested marks call it again on a part of the same
    // string, so positions always count from the start of the line. `inLink` turns off the three
    // kinds of links, as a link cannot stand inside another.
    QString read(qsizetype from, qsizetype to, bool inLink = false) {
        QString out;
        qsizetype i = from;
        while (i < to) {
            const QChar c = m_s.at(i);
            if (c == '\\' && i + 1 < to && kEscapable.contains(m_s.at(i + 1))) {
                out += escapedText(m_s.at(i + 1));
                i += 2;
            } else if (c == '&') {
                // Cut at `to`, not at `i`, so that positions stay the same while a reference
                // cannot reach past the end of the range.
                const qsizetype length = referenceLength(QStringView(m_s).mid(0, to), i);
                out += length > 0 ? m_s.mid(i, length) : QStringLiteral("&amp;");
                // A '&' that begins no reference has length 0, and the step must still be 1 for
                // the loop to go on.
                i += std::max<qsizetype>(length, 1);
            } else if ((!inLink && ((c == '<' && autolink(i, to, out)) || (c == '[' && link(i, to, out)) ||
                                    bareAddress(i, to, out))) ||
                       ((c == '*' || c == '_') && emphasis(i, to, inLink, out))) {
                // A link or an emphasis, written; the text goes on after it.
                i = m_next;
            } else {
                // A run of marks that opened nothing stays text as a whole.
                qsizetype run = i + 1;
                // Taken one by one, the "***" of "***a" would be tried again as "**" and open a
                // bold that was just refused.
                while ((c == '*' || c == '_') && run < to && m_s.at(run) == c)
                    ++run;
                for (qsizetype k = i; k < run; ++k)
                    out += escapedText(m_s.at(k));
                i = run;
            }
        }
        return out;
    }

private:
    // The next `c` at or after `from` and before `to` that no backslash keeps as text, or -1.
    // The last answer for each character and range end is kept: a range's searches go forwards.
    qsizetype find(QChar c, qsizetype from, qsizetype to) {
        Found& last = m_found[{c.unicode(), to}];
        // The kept answer still holds when its search began no later than this one and found
        // either nothing or a place not yet passed. A new entry begins at the largest number, so
        // it never matches.
        if (last.from <= from && (last.at < 0 || last.at >= from))
            return last.at;
        qsizetype at = from;
        for (;; ++at) {
            at = QStringView(m_s).mid(0, to).indexOf(c, at);
            // An odd number of backslashes before the character keeps it as text; in an even
            // number they escape each other. So the ']' in "a\]" is passed over, and the one in
            // "a\\]" is found.
            qsizetype backslashes = 0;
            while (at > backslashes && m_s.at(at - 1 - backslashes) == '\\')
                ++backslashes;
            if (at < 0 || backslashes % 2 == 0)
                break;
        }
        last = {from, at};
        return at;
    }

    bool autolink(qsizetype at, qsizetype to, QString& out) {
        const qsizetype close = find('>', at, to);
        if (close < 0)
            return false;
        const QString address = m_s.mid(at + 1, close - at - 1);
        // Whatever is refused here stays text: the caller then writes the '<' as "&lt;" and reads
        // on behind it.
        if (address.contains(' ') || !followableAddress(address) || address.contains('<'))
            return false;
        out +=
            QStringLiteral("<a href=\"%1\">%2</a>").arg(escapedAttribute(address), escapedAttribute(address));
        m_next = close + 1;
        return true;
    }

    bool link(qsizetype at, qsizetype to, QString& out) {
        const qsizetype textEnd = find(']', at + 1, to);
        // The '(' must follow the ']' directly, so "[1] (see below)" is no link.
        if (textEnd < 0 || textEnd + 1 >= to || m_s.at(textEnd + 1) != '(')
            return false;
        const qsizetype close = find(')', textEnd + 2, to);
        if (close < 0)
            return false;
        const QString address = m_s.mid(textEnd + 2, close - textEnd - 2);
        if (address.contains(' ') || address.contains('(') || !followableAddress(address))
            return false;
        out += QStringLiteral("<a href=\"%1\">").arg(escapedAttribute(address)) +
               read(at + 1, textEnd, true) + QStringLiteral("</a>");
        // Set after the inner `read`, which uses `m_next` for the marks in the link's text and
        // would overwrite it.
        m_next = close + 1;
        return true;
    }

    bool bareAddress(qsizetype at, qsizetype to, QString& out) {
        // Tried at every character outside a link that no earlier case took, so it looks at the
        // start of the rest first and does the longer work only for an address. A letter or digit
        // just before means the middle of a word.
        const QStringView rest = QStringView(m_s).mid(at, to - at);
        if (!(rest.startsWith(QLatin1String("http://")) || rest.startsWith(QLatin1String("https://"))) ||
            (at > 0 && letterOrDigit(m_s.at(at - 1))))
            return false;
        qsizetype end = at;
        while (end < to && !m_s.at(end).isSpace() && m_s.at(end) != '<')
            ++end;
        // Punctuation after an address ends the sentence, not the address.
        while (end > at && QStringLiteral(".,;:!?)'\"*_").contains(m_s.at(end - 1)))
            --end;
        const QString address = m_s.mid(at, end - at);
        if (!followableAddress(address))
            return false;
        out +=
            QStringLiteral("<a href=\"%1\">%2</a>").arg(escapedAttribute(address), escapedAttribute(address));
        m_next = end;
        return true;
    }

    bool emphasis(qsizetype at, qsizetype to, bool inLink, QString& out) {
        const QChar mark = m_s.at(at);
        qsizetype run = 0;
        while (at + run < to && m_s.at(at + run) == mark)
            ++run;
        // One mark is italic and two are bold; a longer run opens nothing, nor does one before a
        // blank or at the end, so "2 * 3" stays as it is.
        if (run > 2 || at + run >= to || m_s.at(at + run).isSpace())
            return false;
        // An underscore inside a word, as in snake_case, is part of the word; a '*' there still
        // opens.
        if (mark == '_' && at > 0 && letterOrDigit(m_s.at(at - 1)))
            return false;
        // Numbers the four marks: '*' is 0, "**" is 1, '_' is 2 and "__" is 3. A failed search
        // holds only for its own mark and its own range end.
        const char16_t kind = (mark == '*' ? 0 : 2) + static_cast<char16_t>(run - 1);
        // Leaves at least one character between the marks: for "*a*" the search begins at 2.
        const qsizetype from = at + run + 1;
        const auto failed = m_failed.constFind({kind, to});
        // An earlier search for the same mark began here or before and reached the end without a
        // match, so this one would too.
        if (failed != m_failed.cend() && from >= *failed)
            return false;
        for (qsizetype k = from; k + run <= to; ++k) {
            // Skips the escaped character as well, so an escaped mark cannot close.
            if (m_s.at(k) == '\\') {
                ++k;
                continue;
            }
            if (m_s.at(k) != mark)
                continue;
            qsizetype length = 0;
            while (k + length < to && m_s.at(k + length) == mark)
                ++length;
            // The closing run must be just as long, with no blank before it. In "*a **b** c*" the
            // "**" are passed over as runs of two, and the last '*' closes; the inner `read` then
            // makes the bold. A '_' must also not run into a letter or digit.
            const bool closes = length == run && !m_s.at(k - 1).isSpace() &&
                                (mark == '*' || k + run >= to || !letterOrDigit(m_s.at(k + run)));
            if (!closes) {
                k += length - 1;
                continue;
            }
            const QString tag = run == 2 ? QStringLiteral("b") : QStringLiteral("i");
            out += '<' + tag + '>' + read(at + run, k, inLink) + "</" + tag + '>';
            // Set after the inner `read`, which moves `m_next` for its own marks.
            m_next = k + run;
            return true;
        }
        // Only a search that begins before the recorded place gets here, so the record moves
        // towards the start and covers more each time.
        m_failed.insert({kind, to}, from);
        return false;
    }

    struct Found {
        qsizetype from = std::numeric_limits<qsizetype>::max();
        qsizetype at = -1;
    };
    using Key = std::pair<char16_t, qsizetype>; // a mark or a character, and the end of a range

    // A reference, so the line must outlive the reader.
    const QString& m_s;
    // Where reading goes on after a link or an emphasis was written; it counts only when the
    // function that tried it returned true.
    qsizetype m_next = 0;
    QHash<Key, qsizetype> m_failed; // from where on a closing mark was not found
    QHash<Key, Found> m_found;
};

// A reader for each line: its kept searches are positions in one string, and a mark cannot close
// on another line.
QString inlineHtml(const QString& line) {
    InlineReader reader(line);
    return reader.read(0, line.size());
}

// `lines` must not be empty. The first line alone decides the kind of block, so a "- " on a later
// line of a paragraph does not begin a list.
QString blockHtml(const QStringList& lines) {
    qsizetype textAt = 0;
    const Marker first = markerOf(lines.first(), textAt);
    if (first == Marker::None) {
        QStringList parts;
        for (const QString& line : lines)
            parts << inlineHtml(line);
        return QStringLiteral("<p>") + parts.join(QStringLiteral("<br>")) + QStringLiteral("</p>");
    }
    const QString list = first == Marker::Bullet ? QStringLiteral("ul") : QStringLiteral("ol");
    QString out = '<' + list + '>';
    bool open = false;
    for (const QString& line : lines) {
        // Any mark begins a new item, of whichever kind, and the list stays what its first line
        // made it. A line without a mark continues the item before it, and there is one, as the
        // first line has a mark.
        if (markerOf(line, textAt) != Marker::None) {
            out +=
                (open ? QStringLiteral("</li><li>") : QStringLiteral("<li>")) + inlineHtml(line.mid(textAt));
            open = true;
        } else {
            out += QStringLiteral("<br>") + inlineHtml(line);
        }
    }
    return out + QStringLiteral("</li></") + list + '>';
}

// The Markdown of a text of the HTML: its marks kept as marks by a backslash.
QString markdownText(QStringView text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // "a*b" becomes "a\*b". A backslash is doubled only where it would act: before a character
        // it can escape, or at the end of the text, where the mark written next would follow it.
        // References such as "&amp;" pass unchanged, as the reader takes them as written.
        if (c == '*' || c == '_' || c == '[' || c == ']' ||
            (c == '\\' && i + 1 < text.size() && kEscapable.contains(text.at(i + 1))) ||
            (c == '\\' && i + 1 == text.size()))
            out += '\\';
        out += c;
    }
    return out;
}

// A line of a paragraph that would read as a list item keeps its first mark by a backslash.
QString paragraphLines(const QString& markdown) {
    QStringList lines = markdown.split('\n');
    for (QString& line : lines) {
        qsizetype textAt = 0;
        const Marker marker = markerOf(line, textAt);
        // "- x" becomes "\- x". For "1. x" the text begins at 3, so the backslash goes in at 1,
        // before the dot: "1\. x".
        if (marker == Marker::Bullet)
            line.prepend('\\');
        else if (marker == Marker::Number)
            line.insert(textAt - 2, '\\');
    }
    return lines.join('\n');
}

// Its methods share `m_at`: each takes the tokens it reads, and a block's reader begins just after
// the start tag and ends just after the end tag. An empty optional means HTML that cannot be
// written as Markdown, and it is passed straight up; the writer is of no use afterwards. It keeps
// references, so the HTML and the tokens must outlive it.
class MarkdownWriter {
public:
    MarkdownWriter(const QString& html, const QList<HtmlToken>& tokens)
        : m_html(html)
        , m_tokens(tokens) {}

    std::optional<QString> blocks() {
        QStringList blocks;
        while (m_at < m_tokens.size()) {
            const HtmlToken& t = m_tokens.at(m_at++);
            if (t.kind == HtmlToken::StartTag && t.name == QLatin1String("p")) {
                const auto text = inlineUntil(QStringLiteral("p"));
                if (!text)
                    return std::nullopt;
                blocks << paragraphLines(*text);
            } else if (t.kind == HtmlToken::StartTag &&
                       (t.name == QLatin1String("ul") || t.name == QLatin1String("ol"))) {
                const auto items = listUntil(t.name);
                if (!items)
                    return std::nullopt;
                blocks << *items;
            } else {
                // Nothing may stand between blocks, not even a line break, as the HTML made from
                // Markdown has none there.
                return std::nullopt;
            }
        }
        return blocks.join(QStringLiteral("\n\n"));
    }

private:
    // Only li elements may stand in the list, one directly after the other. Numbers are counted
    // from 1 here, as the HTML holds none.
    std::optional<QString> listUntil(const QString& list) {
        QStringList items;
        while (m_at < m_tokens.size()) {
            const HtmlToken& t = m_tokens.at(m_at++);
            if (t.kind == HtmlToken::EndTag && t.name == list)
                return items.join('\n');
            if (t.kind != HtmlToken::StartTag || t.name != QLatin1String("li"))
                return std::nullopt;
            const auto text = inlineUntil(QStringLiteral("li"));
            if (!text)
                return std::nullopt;
            const QString mark = list == QLatin1String("ul") ? QStringLiteral("- ")
                                                             : QStringLiteral("%1. ").arg(items.size() + 1);
            items << mark + *text;
        }
        // The tokens ran out before the list's end tag.
        return std::nullopt;
    }

    // Writes marks as the tags come, without checking that b, i and a are properly nested or
    // closed; the comparison in `markdownFromHtml` refuses what does not read back the same.
    std::optional<QString> inlineUntil(const QString& block) {
        QString out;
        while (m_at < m_tokens.size()) {
            const HtmlToken& t = m_tokens.at(m_at++);
            const QStringView written = QStringView(m_html).mid(t.begin, t.end - t.begin);
            if (t.kind == HtmlToken::Text) {
                out += markdownText(written);
                continue;
            }
            if (t.kind == HtmlToken::EndTag && t.name == block)
                return out;
            if (t.kind != HtmlToken::StartTag && t.kind != HtmlToken::EndTag)
                return std::nullopt;
            const bool start = t.kind == HtmlToken::StartTag;
            if (t.name == QLatin1String("b")) {
                out += QStringLiteral("**");
            } else if (t.name == QLatin1String("i")) {
                out += '*';
            } else if (t.name == QLatin1String("br") && start) {
                out += '\n';
            } else if (t.name == QLatin1String("a") && start) {
                const QList<HtmlAttribute> attributes =
                    htmlAttributes(QStringView(m_html).mid(t.attributesAt, t.end - t.attributesAt));
                // Markdown has a place for the address only, so any other attribute would be lost.
                if (attributes.size() != 1 || attributes.first().name != QLatin1String("href"))
                    return std::nullopt;
                // Decoded because the way to HTML escapes the address again: "&amp;" becomes '&'
                // here and "&amp;" there.
                m_link = decodeHtmlEntities(attributes.first().value);
                out += '[';
            } else if (t.name == QLatin1String("a") && !m_link.isEmpty()) {
                out += QStringLiteral("](") + m_link + ')';
                m_link.clear();
            } else {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    const QString& m_html;
    const QList<HtmlToken>& m_tokens;
    qsizetype m_at = 0;
    // The address of the link now open, kept until its end tag, since Markdown writes it after the
    // text; empty when no link is open, and an end tag then fails.
    QString m_link;
};

} // namespace

QString markdownToHtml(const QString& markdown) {
    QString text = markdown;
    // The pair goes first; turned one by one, "\r\n" would give two line breaks, and the blank
    // line between them would split the block.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n');
    QString out;
    QStringList block;
    for (const QString& line : text.split('\n')) {
        // Trimmed before it is judged, so an indented "- " still begins an item and a line of
        // blanks ends the block.
        const QString trimmed = trimmedLine(line);
        if (trimmed.isEmpty()) {
            if (!block.isEmpty())
                out += blockHtml(block);
            block.clear();
        } else {
            block << trimmed;
        }
    }
    // The last block has no blank line after it to write it out.
    if (!block.isEmpty())
        out += blockHtml(block);
    return out;
}

std::optional<QString> markdownFromHtml(const QString& html) {
    const QList<HtmlToken> tokens = htmlTokens(html);
    MarkdownWriter writer(html, tokens);
    std::optional<QString> markdown = writer.blocks();
    // Keeps the promise that nothing is lost. "<p></p>" is read without a failure as an empty
    // text, but that gives no HTML at all, so it is refused; an empty input gives an empty text
    // and passes.
    if (!markdown || markdownToHtml(*markdown) != html)
        return std::nullopt;
    return markdown;
}
