#include "display/TextCut.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>

namespace platform {

namespace {

// Half a pixel of tolerance, as the field's own clipping has.
constexpr double kTolerance = 0.5;

bool isLineBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QChar::LineSeparator;
}

// Blanks and the marks that join a word to the next one, which an ellipsis replaces.
bool endsNothing(QChar c) {
    return c.isSpace() || QStringLiteral(",;:-\u2013\u2014").contains(c);
}

// The lines of the text wrapped at the width, as the field lays them out.
template <typename EachLine>
void wrapLines(const QString& text, const QFont& font, double width, EachLine each) {
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (!each(line))
            break;
    }
    layout.endLayout();
}

// The last shown line of a cut text: the words of `rest` that fit before an ellipsis, which
// marks the cut even when all of them fit. A first word wider than the line is cut where the
// width ends.
QString lastLine(const QString& rest, const QFontMetricsF& fm, double width) {
    const QString ellipsis(QChar(0x2026));
    QString words;
    for (qsizetype end = 0; end <= rest.size(); ++end) {
        if (end < rest.size() && !rest.at(end).isSpace())
            continue;
        QString candidate = rest.left(end);
        while (!candidate.isEmpty() && endsNothing(candidate.back()))
            candidate.chop(1);
        if (candidate.isEmpty())
            continue;
        if (fm.horizontalAdvance(candidate + ellipsis) > width)
            break;
        words = candidate;
    }
    if (!words.isEmpty())
        return words + ellipsis;
    return fm.elidedText(rest.trimmed() + ellipsis, Qt::ElideRight, width);
}

} // namespace

double heightOfLines(const QString& text, const QFont& font, double width, int mostLines) {
    double height = 0;
    int lines = 0;
    wrapLines(text, font, width, [&](const QTextLine& line) {
        height += line.height();
        return ++lines < mostLines;
    });
    return height;
}

QString cutToFit(const QString& text, const QFont& font, double width, double height, bool wrap) {
    const QFontMetricsF fm(font);
    if (!wrap)
        return fm.elidedText(text, Qt::ElideRight, width);

    int lines = 0;
    int fitting = 0;
    int lastShownStart = 0;
    double top = 0;
    wrapLines(text, font, width, [&](const QTextLine& line) {
        ++lines;
        // A line shows when its baseline lies in the field: a field laid out for two lines of
        // its font may clip the lowest pixels of the second line's descenders.
        if (top + line.ascent() <= height + kTolerance || lines == 1) {
            fitting = lines;
            lastShownStart = line.textStart();
        }
        top += line.height();
        return true;
    });
    if (lines <= fitting)
        return text;

    // The last shown line runs on into what is hidden, its own line breaks flattened, and is cut
    // after its last whole word that fits.
    QString rest = text.mid(lastShownStart);
    std::replace_if(rest.begin(), rest.end(), isLineBreak, QLatin1Char(' '));
    const QString last = lastLine(rest, fm, width);
    QString kept = text.left(lastShownStart);
    if (!kept.isEmpty() && !isLineBreak(kept.back()))
        kept += QLatin1Char('\n');
    return kept + last;
}

} // namespace platform
