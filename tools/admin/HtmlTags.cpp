/*
 * Holds the rules for which tags, attributes and addresses are shown or kept; the functions share
 * no changing state. The kept tags are a subset of the shown ones, and an attribute is judged
 * together with its tag, its value going through the address, image or digit test. Names are
 * compared as they come, so they must already be in lower case, as the tokens give them.
 */
#include "HtmlTags.h"

#include <QUrl>

namespace {

bool digits(const QString& value) {
    // One to four digits: "640" passes, "100%" and "12345" do not.
    if (value.isEmpty() || value.size() > 4)
        return false;
    for (const QChar c : value) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

bool followableAddress(const QString& value) {
    // Decoded before it is judged, so that "mailto&#58;" is tested as "mailto:", the way a browser
    // would read it.
    const QString address = decodeHtmlEntities(value).trimmed();
    // Trimming took the blanks at the ends; a blank or control character still inside refuses the
    // address.
    for (const QChar c : address) {
        if (c.unicode() <= ' ')
            return false;
    }
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A web address needs a host, while a mail address has none to ask for, so the two are tested
    // apart.
    return url.isValid() &&
           ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) ? !url.host().isEmpty()
                                                                                  : scheme == "mailto");
}

const QSet<QString>& shownTags() {
    static const QSet<QString> tags = {
        "a",     "address", "b",     "big",  "blockquote", "body",  "br",   "center", "cite", "code", "dd",
        "dfn",   "div",     "dl",    "dt",   "em",         "font",  "h1",   "h2",     "h3",   "h4",   "h5",
        "h6",    "head",    "hr",    "html", "i",          "img",   "kbd",  "meta",   "li",   "nobr", "ol",
        "p",     "pre",     "qt",    "s",    "samp",       "small", "span", "strong", "sub",  "sup",  "table",
        "tbody", "td",      "tfoot", "th",   "thead",      "title", "tr",   "tt",     "u",    "ul",   "var",
    };
    return tags;
}

bool shownImageSource(const QString& source) {
    const QString name = decodeHtmlEntities(source);
    const QUrl url(name);
    // "pic.png" and "a/pic.png" pass; a scheme, a host, a leading '/' or a ".." step would lead
    // out of the package.
    return !name.isEmpty() && url.scheme().isEmpty() && url.host().isEmpty() && !name.startsWith('/') &&
           !name.split('/').contains(QStringLiteral(".."));
}

bool keptTag(const QString& name) {
    // Shown by the fields, yet part of a whole document rather than of a piece of text, so they
    // are not kept.
    static const QSet<QString> documentTags = {"html", "head", "body", "meta", "title", "qt"};
    return shownTags().contains(name) && !documentTags.contains(name);
}

bool keptAttribute(const QString& tag, const HtmlAttribute& attribute) {
    const QString& name = attribute.name;
    if (tag == QLatin1String("a"))
        return name == QLatin1String("href") && followableAddress(attribute.value);
    if (tag == QLatin1String("img")) {
        if (name == QLatin1String("src"))
            return shownImageSource(attribute.value);
        if (name == QLatin1String("width") || name == QLatin1String("height"))
            return digits(attribute.value);
        return name == QLatin1String("alt");
    }
    if (tag == QLatin1String("td") || tag == QLatin1String("th"))
        return (name == QLatin1String("colspan") || name == QLatin1String("rowspan")) &&
               digits(attribute.value);
    return false;
}

bool contentDroppedWith(const QString& name) {
    static const QSet<QString> tags = {"head",   "iframe", "math", "noscript", "object",   "script",
                                       "select", "style",  "svg",  "template", "textarea", "title"};
    return tags.contains(name);
}
