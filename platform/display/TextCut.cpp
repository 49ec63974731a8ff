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

} // namespace

QString cutToFit(const QString& text, const QFont& font, double width, double height, bool wrap) {
    const QFontMetricsF fm(font);
    if (!wrap)
        return fm.elidedText(text, Qt::ElideRight, width);

    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    int lines = 0;
    int fitting = 0;
    int lastShownStart = 0;
    double top = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
        // A line shows when its baseline lies in the field: a field laid out for two lines of
        // its font may clip the lowest pixels of the second line's descenders.
        if (top + line.ascent() <= height + kTolerance || lines == 1) {
            fitting = lines;
            lastShownStart = line.textStart();
        }
        top += line.height();
    }
    layout.endLayout();
    if (lines <= fitting)
        return text;

    // The last shown line runs on into what is hidden, its own line breaks flattened, and is
    // elided at the width; when all of that happens to fit, the ellipsis still marks the cut.
    QString rest = text.mid(lastShownStart);
    std::replace_if(rest.begin(), rest.end(), isLineBreak, QLatin1Char(' '));
    QString last = fm.elidedText(rest, Qt::ElideRight, width);
    if (last == rest)
        last = fm.elidedText(rest.trimmed() + QChar(0x2026), Qt::ElideRight, width);
    QString kept = text.left(lastShownStart);
    if (!kept.isEmpty() && !isLineBreak(kept.back()))
        kept += QLatin1Char('\n');
    return kept + last;
}

} // namespace platform
