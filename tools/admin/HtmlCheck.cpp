/*
 * Scans the HTML once from left to right, going from one '<' to the next, and collects a short
 * text for each problem. At each stop htmlProblems skips a comment, matches one whole tag or takes
 * the character as text. A matched name is looked up in shownTags, and an opening image tag has
 * its source judged by packagePicture. Whether start and end tags pair up is not looked at.
 */
#include "HtmlCheck.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace {

// The tags of the rich text that Qt's text documents lay out. `style` is left out: the fields
// take no style sheet.
const QSet<QString>& shownTags() {
    // Built once, on the first call. The names are in lower case, so a caller must lower a tag's
    // name before looking it up.
    static const QSet<QString> tags = {
        "a",     "address", "b",     "big",  "blockquote", "body",  "br",   "center", "cite", "code", "dd",
        "dfn",   "div",     "dl",    "dt",   "em",         "font",  "h1",   "h2",     "h3",   "h4",   "h5",
        "h6",    "head",    "hr",    "html", "i",          "img",   "kbd",  "meta",   "li",   "nobr", "ol",
        "p",     "pre",     "qt",    "s",    "samp",       "small", "span", "strong", "sub",  "sup",  "table",
        "tbody", "td",      "tfoot", "th",   "thead",      "title", "tr",   "tt",     "u",    "ul",   "var",
    };
    return tags;
}

// An image source the field can show: the plain name of a package picture.
bool packagePicture(const QString& source) {
    // The ".." test compares whole path parts: "a/../b.png" is refused, while "a..b.png" passes.
    const QUrl url(source);
    return !source.isEmpty() && url.scheme().isEmpty() && url.host().isEmpty() && !source.startsWith('/') &&
           !source.split('/').contains(QStringLiteral(".."));
}

} // namespace

QStringList htmlProblems(const QString& html) {
    // Quoted values are matched as units, so a '>' inside quotes does not end the tag.
    static const QRegularExpression tag(
        QStringLiteral(R"re(\G<(/?)([A-Za-z][A-Za-z0-9]*)((?:[^<>"']|"[^"]*"|'[^']*')*)>)re"));
    static const QRegularExpression source(
        QStringLiteral(R"re(\bsrc\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList problems;
    for (qsizetype at = html.indexOf('<'); at >= 0; at = html.indexOf('<', at + 1)) {
        if (html.mid(at, 4) == QLatin1String("<!--")) {
            const qsizetype end = html.indexOf(QLatin1String("-->"), at + 4);
            if (end < 0) {
                problems << QStringLiteral("a comment that does not end");
                break;
            }
            at = end;
            continue;
        }
        const QRegularExpressionMatch match = tag.match(html, at, QRegularExpression::NormalMatch,
                                                        QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch()) {
            // A '<' before a blank or a digit is text ("a < b"); before a letter or '/' it opens a tag.
            const QChar next = at + 1 < html.size() ? html.at(at + 1) : QChar();
            if (next.isLetter() || next == '/' || next == '!')
                problems << QStringLiteral("a tag that does not close at \"%1\"").arg(html.mid(at, 20));
            continue;
        }
        const QString name = match.captured(2).toLower();
        if (!shownTags().contains(name)) {
            problems << QStringLiteral("<%1>, which the screens cannot show").arg(name);
        } else if (name == QLatin1String("img") && match.captured(1).isEmpty()) {
            const QRegularExpressionMatch src = source.match(match.captured(3));
            // At most one of the three groups holds the value and the others are empty, so joining
            // them picks it. An image without a source gives the empty text, which packagePicture
            // refuses.
            const QString picture = src.captured(1) + src.captured(2) + src.captured(3);
            if (!packagePicture(picture))
                problems << QStringLiteral(
                                "an image from outside the package (\"%1\"), which the screens never load")
                                .arg(picture);
        }
        // The loop searches on from at + 1. In "<b><i>" the first match ends at 3, so at becomes 2
        // and the '<' at 3 is still found.
        at = match.capturedEnd(0) - 1;
    }
    problems.removeDuplicates();
    return problems;
}
