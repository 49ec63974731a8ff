/*
 * Goes through the tokens of an HTML text once and collects one message for each thing the screens
 * cannot show. Tags are judged by name first, and only a shown img start tag then has its
 * attributes parsed. Text and ended comments are passed over, and an empty list means that nothing
 * was found.
 */
#include "HtmlCheck.h"

#include "HtmlTags.h"
#include "HtmlTokens.h"

QStringList htmlProblems(const QString& html) {
    QStringList problems;
    for (const HtmlToken& token : htmlTokens(html)) {
        switch (token.kind) {
        case HtmlToken::UnendedComment:
            problems << QStringLiteral("a comment that does not end");
            break;
        case HtmlToken::Unclosed:
            problems << QStringLiteral("a tag that does not close at \"%1\"").arg(html.mid(token.begin, 20));
            break;
        case HtmlToken::StartTag:
        case HtmlToken::EndTag:
            if (!shownTags().contains(token.name)) {
                problems << QStringLiteral("<%1>, which the screens cannot show").arg(token.name);
            } else if (token.name == QLatin1String("img") && token.kind == HtmlToken::StartTag) {
                // Stays empty when the tag has no src, and the empty name is refused below, so an
                // img without a source is told too.
                QString source;
                for (const HtmlAttribute& a : htmlAttributes(
                         QStringView(html).mid(token.attributesAt, token.end - token.attributesAt))) {
                    if (a.name == QLatin1String("src"))
                        source = a.value;
                }
                if (!shownImageSource(source))
                    problems
                        << QStringLiteral(
                               "an image from outside the package (\"%1\"), which the screens never load")
                               .arg(source);
            }
            break;
        case HtmlToken::Text:
        case HtmlToken::Comment:
            break;
        }
    }
    // Keeps the first of equal messages, so ten font-like tags of one unknown name give one line.
    problems.removeDuplicates();
    return problems;
}
