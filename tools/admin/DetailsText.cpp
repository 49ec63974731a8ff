#include "DetailsText.h"

#include "HtmlCleaner.h"
#include "HtmlTags.h"
#include "HtmlTokens.h"
#include "MarkdownText.h"

namespace {

bool holdsHtml(const QString& text) {
    if (!text.contains('<'))
        return false;
    for (const HtmlToken& token : htmlTokens(text)) {
        if ((token.kind == HtmlToken::StartTag || token.kind == HtmlToken::EndTag) &&
            shownTags().contains(token.name))
            return true;
    }
    return false;
}

} // namespace

QString htmlOfText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (!holdsHtml(trimmed))
        return markdownToHtml(trimmed);
    // HTML that kept no tag of its own after the cleaning is one paragraph of text, as the same
    // text read again is.
    const QString cleaned = cleanHtml(trimmed).trimmed();
    return cleaned.isEmpty() || holdsHtml(cleaned) ? cleaned
                                                   : QStringLiteral("<p>") + cleaned + QStringLiteral("</p>");
}

QString detailsOf(const QString& abstract, const QString& description) {
    const QString summary = htmlOfText(abstract);
    QString body = htmlOfText(description);
    if (summary.isEmpty() || body.startsWith(summary))
        return body;
    return summary + body;
}

ExportedTexts exportedDetails(const QString& details) {
    const std::optional<QString> markdown = markdownFromHtml(details);
    if (markdown && htmlOfText(*markdown) == details) {
        const qsizetype split = markdown->indexOf(QLatin1String("\n\n"));
        ExportedTexts parts = split < 0 ? ExportedTexts{*markdown, {}}
                                        : ExportedTexts{markdown->left(split), markdown->mid(split + 2)};
        if (detailsOf(parts.abstract, parts.description) == details)
            return parts;
        return {{}, *markdown};
    }
    return {{}, details};
}

QString exportedText(const QString& html) {
    const std::optional<QString> markdown = markdownFromHtml(html);
    return markdown && htmlOfText(*markdown) == html ? *markdown : html;
}
