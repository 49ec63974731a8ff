/*
 * Lays out and paints a text, plain or HTML, and takes typed keys into a plain one. Changes to
 * text or format end in a relayout, which refreshes the font, discards the prepared plain text
 * and, depending on the field's mode, resizes the element. Painting then takes one of two paths:
 * HTML is drawn by a text document, plain text by a static text that is cut and prepared again
 * only when stale. Typed keys go through the same text setter, followed by the edit callback.
 */
#include "display/TextField.h"

#include "display/AccessibleEvents.h"
#include "display/Look.h"
#include "display/PackageTextDocument.h"
#include "display/TextCut.h"
#include "input/KeyEvent.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace platform {

namespace {

int alignmentFlags(TextAlign align) {
    switch (align) {
    case TextAlign::Center:
        return Qt::AlignHCenter;
    case TextAlign::Right:
        return Qt::AlignRight;
    case TextAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

QString cssAlign(TextAlign align) {
    switch (align) {
    case TextAlign::Center:
        return QStringLiteral("center");
    case TextAlign::Right:
        return QStringLiteral("right");
    case TextAlign::Left:
        break;
    }
    return QStringLiteral("left");
}

} // namespace

// Nothing is laid out yet, and the format's colour is taken as given: its role is first looked up
// by a later format, colour or scheme change.
TextField::TextField(const QString& name, const TextFormat& format, bool multiline, bool autoSize,
                     PictureLibrary* pictures, const Look* look)
    : Element(name)
    , m_format(format)
    , m_multiline(multiline)
    , m_autoSize(autoSize)
    , m_pictures(pictures)
    , m_look(look)
    , m_font(format.qfont()) {}

// Defined here because the owned document's type is complete only in this file.
TextField::~TextField() = default;

// A null text means that none was set yet, so a first empty text still gets its layout. Coming
// from HTML, the same text is laid out again too.
void TextField::setText(const QString& text) {
    // The header clock sets its text every second; an unchanged text repaints nothing.
    if (!m_isHtml && text == m_text && !m_text.isNull())
        return;
    m_isHtml = false;
    m_text = text;
    m_html.clear();
    relayout();
    accessibleEvents::textChanged(*this);
}

void TextField::setHtml(const QString& html) {
    m_isHtml = true;
    m_html = html;
    relayout();
    accessibleEvents::textChanged(*this);
}

QString TextField::plainText() const {
    // An HTML text is always laid out in the field's document, which loads nothing from outside.
    return m_isHtml ? m_document->toPlainText() : m_text;
}

void TextField::setFormat(const TextFormat& format) {
    m_format = format;
    // The role is read from the format just stored, and its colour wins over the one passed in.
    if (const QColor role = roleColour(); role.isValid())
        m_format.color = role;
    relayout();
}

void TextField::setBold(bool bold) {
    if (m_format.bold == bold)
        return;
    m_format.bold = bold;
    relayout();
}

void TextField::setStruckOut(bool struckOut) {
    if (m_format.struckOut == struckOut)
        return;
    m_format.struckOut = struckOut;
    relayout();
}

void TextField::setSize(double size) {
    m_format.size = size;
    relayout();
}

void TextField::setColor(const QColor& color, const QString& role) {
    m_format.colorRole = role;
    const QColor fromRole = roleColour();
    m_format.color = fromRole.isValid() ? fromRole : color;
    relayout();
}

QColor TextField::roleColour() const {
    return m_look && !m_format.colorRole.isEmpty() ? m_look->colour(m_format.colorRole) : QColor();
}

// The colour is written into the HTML's style sheet, so a new one needs a relayout, not just a
// repaint.
void TextField::restyle() {
    const QColor colour = roleColour();
    if (!colour.isValid() || colour == m_format.color)
        return;
    m_format.color = colour;
    relayout();
}

void TextField::setGrowsWithText(bool grows) {
    m_growsWithText = grows;
    relayout();
}

// The present height becomes the floor for later growth, so size the field first. A negative limit
// counts as 0.
void TextField::setLineLimit(int lines) {
    m_lineLimit = std::max(0, lines);
    m_leastHeight = height();
    relayout();
}

void TextField::setEditable(bool editable) {
    m_editable = editable;
    setFocusable(editable);
}

// True means the key was used. Backspace counts as used even on an empty text, where nothing is
// edited; keys without printable text are left to the caller.
bool TextField::keyInput(const KeyEvent& key) {
    if (!m_editable || m_isHtml)
        return false;
    if (key.qtKey == Qt::Key_Backspace) {
        if (!m_text.isEmpty())
            edit(m_text.chopped(1));
        return true;
    }
    if (key.text.isEmpty() || !key.text.at(0).isPrint())
        return false;
    edit(m_text + key.text);
    return true;
}

void TextField::edit(const QString& text) {
    setText(text);
    if (m_edited)
        m_edited();
}

PackageTextDocument& TextField::document() {
    if (!m_document)
        m_document = std::make_unique<PackageTextDocument>(m_pictures);
    return *m_document;
}

// The order of the branches is their precedence: HTML, line limit, growing width, own height. A
// field in none of these modes keeps its size.
void TextField::relayout() {
    m_font = m_format.qfont();
    m_staticValid = false;
    if (m_isHtml) {
        PackageTextDocument& doc = document();
        doc.setDocumentMargin(0);
        doc.setDefaultFont(m_font);
        // The style sheet must be set before the HTML, since it has no effect on content already
        // loaded.
        doc.setDefaultStyleSheet(
            QStringLiteral("body { color: %1; } p { margin-top: 0; margin-bottom: 10px; }")
                .arg(m_format.color.name()));
        // The programme's texts break lines with line feeds (a paragraph break is two of them),
        // so a line feed in the text is a line break; blanks still run together.
        doc.setHtml(QStringLiteral("<div align=\"%1\" style=\"white-space: pre-line\">%2</div>")
                        .arg(cssAlign(m_format.align), m_html));
        doc.setTextWidth(width());
        if (m_autoSize)
            setHeight(std::ceil(doc.size().height()));
    } else if (m_lineLimit > 0 && m_multiline) {
        setHeight(std::max(m_leastHeight, std::ceil(heightOfLines(m_text, m_font, width(), m_lineLimit))));
    } else if (m_growsWithText) {
        const QFontMetricsF fm(m_font);
        // A little room beyond the advance: the last glyph may reach past it.
        setWidth(std::ceil(fm.horizontalAdvance(m_text)) + 2);
    } else if (m_autoSize) {
        const QFontMetricsF fm(m_font);
        const int flags = m_multiline ? Qt::TextWordWrap : Qt::TextSingleLine;
        const QRectF r = fm.boundingRect(QRectF(0, 0, width(), 1e6), flags, m_text);
        // An empty text still gets the height of one line.
        setHeight(std::ceil(std::max(r.height(), fm.height())));
    }
    contentChanged();
}

void TextField::paintContent(QPainter* painter) {
    if (m_isHtml) {
        PackageTextDocument& doc = document();
        // The width may have changed without a relayout, so the wrapping is brought up to date
        // here.
        if (!qFuzzyCompare(doc.textWidth(), width()))
            doc.setTextWidth(width());
        painter->save();
        painter->setClipRect(QRectF(0, 0, width(), height()));
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.palette.setColor(QPalette::Text, m_format.color);
        doc.documentLayout()->draw(painter, ctx);
        painter->restore();
        return;
    }
    if (m_editable && hasFocus()) {
        const QFontMetricsF fm(m_font);
        // Typing only appends, so the caret follows the text's end, held inside the field: at
        // width 200, a text 250 wide puts it at 198. It is drawn before the check for an empty
        // text, so an empty field shows it too.
        const double caretX = std::min(width() - 2, fm.horizontalAdvance(m_text) + 1);
        painter->fillRect(QRectF(caretX, 2, 2, std::min(height(), fm.height()) - 4), m_format.color);
    }
    if (m_text.isEmpty())
        return;
    const QStaticText& text = staticText();
    painter->setFont(m_font);
    painter->setPen(m_format.color);
    // The cut keeps a line whose baseline fits, so its descenders may reach below the field: two
    // lines of 22 in a height of 40 make 44, which is clipped.
    const bool overflows = text.size().height() > height() + 0.5;
    if (overflows) {
        painter->save();
        painter->setClipRect(QRectF(0, 0, width(), height()), Qt::IntersectClip);
    }
    double x = 0;
    // A single line is prepared without a width to align in, so it is shifted by hand: 120 wide in
    // a field of 200, it starts at 80 for right and 40 for centre.
    if (!m_multiline && m_format.align != TextAlign::Left) {
        const double spare = width() - text.size().width();
        x = m_format.align == TextAlign::Right ? spare : spare / 2;
    }
    if (m_format.struckOut) {
        // A static text draws its decorations from the wrong place: the same text and options,
        // laid out as it is drawn.
        painter->drawText(QRectF(x, 0, std::max(width(), text.size().width()), text.size().height()),
                          text.text(), text.textOption());
    } else {
        painter->drawStaticText(QPointF(x, 0), text);
    }
    if (overflows)
        painter->restore();
}

// Width and height are compared as well, because the element can be resized without a relayout.
const QStaticText& TextField::staticText() {
    if (m_staticValid && m_staticWidth == width() && m_staticHeight == height())
        return m_static;
    // Only the shown copy is cut; the field's own text stays whole for reading and editing.
    QString shown = cutToFit(m_text, m_font, width(), height(), m_multiline);
    // A line feed in a plain text of several lines breaks the line there, as it does in HTML.
    if (m_multiline)
        shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    m_static = QStaticText(shown);
    // Without this, text that looks like markup would be taken as rich text.
    m_static.setTextFormat(Qt::PlainText);
    QTextOption option(static_cast<Qt::Alignment>(alignmentFlags(m_format.align)));
    option.setWrapMode(m_multiline ? QTextOption::WordWrap : QTextOption::NoWrap);
    m_static.setTextOption(option);
    m_static.setTextWidth(m_multiline ? width() : -1);
    // Prepared with the font used for painting, so that the size read there is measured in it.
    m_static.prepare(QTransform(), m_font);
    m_staticValid = true;
    m_staticWidth = width();
    m_staticHeight = height();
    return m_static;
}

} // namespace platform
