// How a plain text field cuts a text that does not fit: every cut ends its last shown line with
// an ellipsis, on one line or on several (there after a whole word), and a text that fits is
// not cut. Each field is checked against the pixels of a tall field that holds, in full, the
// text that the cut should show, worked out here line by line. A field with a line limit grows
// to hold its lines up to the limit.

#include "display/Fonts.h"
#include "display/TextField.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextLayout>
#include <cmath>

using platform::TextField;
using platform::TextFormat;

namespace {

TextFormat titleFormat() {
    TextFormat f;
    f.size = 20;
    f.bold = true;
    return f;
}

QImage pixels(TextField& field) {
    QImage image(static_cast<int>(field.width()), static_cast<int>(field.height()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    field.paintContent(&painter);
    return image;
}

// The lines of the text wrapped at the width.
QStringList wrappedLines(const QString& text, const QFont& font, double width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

// The first `shown` lines, the last of them carrying on into the rest of the text: its whole
// words that fit before an ellipsis, less a comma or colon that would stand before it; a first
// word wider than the line is elided where the width ends.
QString cutAfter(const QString& text, const QFont& font, double width, int shown) {
    const QStringList lines = wrappedLines(text, font, width);
    const QString kept = lines.mid(0, shown - 1).join(QString());
    const QString ellipsis(QChar(0x2026));
    const QFontMetricsF fm(font);
    QString words;
    QString last;
    for (const QString& word : text.mid(kept.size()).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        words = words.isEmpty() ? word : words + QLatin1Char(' ') + word;
        QString shown = words;
        if (shown.endsWith(QLatin1Char(',')) || shown.endsWith(QLatin1Char(':')))
            shown.chop(1);
        if (fm.horizontalAdvance(shown + ellipsis) > width)
            break;
        last = shown;
    }
    last = last.isEmpty() ? fm.elidedText(text.mid(kept.size()) + ellipsis, Qt::ElideRight, width)
                          : last + ellipsis;
    return shown > 1 ? kept + QLatin1Char('\n') + last : last;
}

const QString kLongTitle = QStringLiteral(
    "Hands-On: Building a Multiplayer Game with WebSockets, Shared State and a Server in the Cloud");

} // namespace

class TextFieldTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { platform::substituteFonts(); }

    void cutTextsEndInAnEllipsis_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("multiline");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("shownLines");
        // A session row's title: two lines of a text that needs four.
        QTest::newRow("a title cut after two lines") << kLongTitle << true << 330.0 << 54.0 << 2;
        QTest::newRow("a field lower than its first line") << kLongTitle << true << 330.0 << 12.0 << 1;
        QTest::newRow("one line") << kLongTitle << false << 330.0 << 28.0 << 1;
        // A first word wider than the line is cut inside it.
        QTest::newRow("a word wider than the line")
            << "Internationalisation everywhere" << true << 120.0 << 28.0 << 1;
        // Text that fits is shown as it is.
        QTest::newRow("two lines that fit")
            << "Keynote: Building for the Next Six Million" << true << 330.0 << 54.0 << 0;
    }
    void cutTextsEndInAnEllipsis() {
        QFETCH(QString, text);
        QFETCH(bool, multiline);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, shownLines);
        TextField field(QStringLiteral("cut"), titleFormat(), multiline, false);
        field.setWidth(width);
        field.setHeight(height);
        field.setText(text);
        const QFont font = field.format().qfont();
        // A single line is elided where the width ends, several lines after a whole word.
        const QString shown = shownLines == 0 ? text
                              : multiline     ? cutAfter(text, font, width, shownLines)
                                              : QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
        QVERIFY(shownLines == 0 || shown.endsWith(QChar(0x2026)));
        // The expected text in a field tall enough to hold it all, seen through the cut field's
        // height.
        TextField expected(QStringLiteral("expected"), titleFormat(), multiline, false);
        expected.setWidth(width);
        expected.setHeight(400);
        expected.setText(shown);
        const QImage seen = pixels(expected).copy(0, 0, static_cast<int>(width), static_cast<int>(height));
        QVERIFY2(pixels(field) == seen, qPrintable(shown));
    }

    void aLineLimitGrowsTheFieldToItsLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("cut");
        QTest::newRow("one line keeps the laid-out height") << "Keynote" << 1 << false;
        QTest::newRow("three lines") << "Keynote: Designing for People Who Are Busy Doing Something Else" << 3
                                     << false;
        QTest::newRow("beyond the limit") << kLongTitle + " and on and on for a while" << 3 << true;
    }
    void aLineLimitGrowsTheFieldToItsLines() {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(bool, cut);
        TextFormat format = titleFormat();
        format.size = 24;
        TextField field(QStringLiteral("title"), format, true, false);
        field.setWidth(330);
        field.setHeight(62);
        field.setLineLimit(3);
        field.setText(text);
        const QFont font = format.qfont();
        QCOMPARE(wrappedLines(text, font, 330).size() > 3, cut);
        const double linesHeight = std::ceil(lines * QFontMetricsF(font).lineSpacing());
        QCOMPARE(field.height(), std::max(62.0, linesHeight));
        // Whatever the field shows is what a field of that height shows: all of it, or its first
        // three lines cut after a word.
        TextField expected(QStringLiteral("expected"), format, true, false);
        expected.setWidth(330);
        expected.setHeight(400);
        expected.setText(cut ? cutAfter(text, font, 330, 3) : text);
        const QImage seen = pixels(expected).copy(0, 0, 330, static_cast<int>(field.height()));
        QVERIFY(pixels(field) == seen);
    }
};

QTEST_MAIN(TextFieldTest)
#include "test_platform_text_field.moc"
