/*
 * Rebuilds HTML token by token, so that only kept tags and attributes come through as markup. Text
 * and kept tags are copied from their ranges in the input, and a tag is put together anew only
 * when something in it has to go. The loop index also serves to jump over whole elements whose
 * content is dropped.
 */
#include "HtmlCleaner.h"

#include "HtmlTags.h"
#include "HtmlTokens.h"

namespace {

QString attributeValue(const QString& value) {
    // The value is still as written, with its references undecoded, so '&' is left alone: escaping
    // it would turn "&amp;" into "&amp;amp;".
    QString escaped = value;
    escaped.replace('"', QLatin1String("&quot;")).replace('<', QLatin1String("&lt;"));
    return escaped;
}

// A kept tag as written when all of its attributes are kept, or rebuilt with those that are;
// nothing for an image that would show no picture.
QString keptTagText(const QString& html, const HtmlToken& token) {
    QString written = html.mid(token.begin, token.end - token.begin);
    // In "</b>" the name ends at 3 and the tag at 4, so nothing but '>' follows the name; an end
    // tag with more in it is written anew.
    if (token.kind == HtmlToken::EndTag)
        return token.attributesAt + 1 == token.end ? written : QStringLiteral("</%1>").arg(token.name);
    bool selfClosing = false;
    const QList<HtmlAttribute> attributes = htmlAttributes(
        QStringView(html).mid(token.attributesAt, token.end - token.attributesAt), &selfClosing);
    QString rebuilt = '<' + token.name;
    bool changed = false;
    bool picture = false;
    for (const HtmlAttribute& a : attributes) {
        if (!keptAttribute(token.name, a)) {
            changed = true;
            continue;
        }
        picture = picture || a.name == QLatin1String("src");
        rebuilt += QStringLiteral(" %1=\"%2\"").arg(a.name, attributeValue(a.value));
    }
    // Tested before `changed`, since an img that never had a src has nothing dropped and would
    // otherwise be returned as written.
    if (token.name == QLatin1String("img") && !picture)
        return {};
    if (!changed)
        return written;
    return rebuilt + (selfClosing ? QStringLiteral("/>") : QStringLiteral(">"));
}

} // namespace

QString cleanHtml(const QString& html) {
    const QList<HtmlToken> tokens = htmlTokens(html);
    QString out;
    out.reserve(html.size());
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const HtmlToken& token = tokens.at(i);
        switch (token.kind) {
        case HtmlToken::Text:
            out += QStringView(html)
                       .mid(token.begin, token.end - token.begin)
                       .toString()
                       .replace('<', QLatin1String("&lt;"));
            break;
        case HtmlToken::Unclosed:
            out += QLatin1String("&lt;");
            break;
        case HtmlToken::Comment:
        case HtmlToken::UnendedComment:
            break;
        case HtmlToken::StartTag:
            // A '/' just before the '>' means there is no content to skip; such a tag falls
            // through and is left out, as no tag of this list is a kept one.
            if (contentDroppedWith(token.name) && html.at(token.end - 2) != '/') {
                // Up to its end tag, or the end of the text.
                while (i + 1 < tokens.size() &&
                       !(tokens.at(i + 1).kind == HtmlToken::EndTag && tokens.at(i + 1).name == token.name))
                    ++i;
                // Steps onto the end tag, which the loop's own step then passes.
                ++i;
                break;
            }
            [[fallthrough]];
        case HtmlToken::EndTag:
            if (keptTag(token.name))
                out += keptTagText(html, token);
            break;
        }
    }
    return out;
}
