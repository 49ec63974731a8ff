// How a plain text field cuts a text that does not fit: every cut ends its last shown line with
// an ellipsis, on one line or on several, and a text that fits is not cut. Each field is
// checked against the pixels of a tall field that holds, in full, the text that the cut should
// show, worked out here line by line.

#include "display/Fonts.h"
#include "display/TextField.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextLayout>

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

// The first `shown` lines, the last of them carrying on to the end of the text and elided.
QString cutAfter(const QString& text, const QFont& font, double width, int shown) {
    const QStringList lines = wrappedLines(text, font, width);
    const QString kept = lines.mid(0, shown - 1).join(QString());
    const QString rest = text.mid(kept.size());
    const QString last = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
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
        const QString shown = shownLines ? cutAfter(text, field.format().qfont(), width, shownLines) : text;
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
};

QTEST_MAIN(TextFieldTest)
#include "test_platform_text_field.moc"
