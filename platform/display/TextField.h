#pragma once

#include "display/Element.h"
#include "display/TextFormat.h"

#include <QStaticText>
#include <functional>
#include <memory>

namespace platform {

class Look;
class PackageTextDocument;
class PictureLibrary;

// A text element, plain or HTML. A single-line field cuts its text at its width; a multi-line
// field wraps at its width and, when it sizes itself, grows to the height of its text, or else
// cuts it after the last line that fits. A cut plain text ends in an ellipsis (TextCut.h).
// HTML loads no file, address or style sheet that it names; its images are pictures of the
// package, found by name in `pictures` (none without it). A field that grows with its text
// keeps its left edge and takes the width of its single line. A multi-line plain field with a
// line limit keeps its height and grows to hold up to that many lines of its text, beyond
// which the text is cut. An editable field takes the keyboard focus and the keys typed into it,
// and shows a caret while focused. A colour that comes from a palette role follows the look's
// scheme.
class TextField : public Element {
    Q_OBJECT

public:
    TextField(const QString& name, const TextFormat& format, bool multiline, bool autoSize,
              PictureLibrary* pictures = nullptr, const Look* look = nullptr);
    ~TextField() override;

    void setText(const QString& text);
    void setHtml(const QString& html);
    QString plainText() const override;
    QString htmlText() const override { return m_isHtml ? m_html : QString(); }
    bool isTextField() const override { return true; }

    const TextFormat& format() const { return m_format; }
    void setFormat(const TextFormat& format);
    void setBold(bool bold);
    void setStruckOut(bool struckOut);
    void setSize(double size);
    // With a role, the role's colour in the look's scheme, from now on and after every change
    // of scheme; `color` where the field has no look or the look's palette lacks the role, and
    // without a role.
    void setColor(const QColor& color, const QString& role = {});
    void restyle() override;
    // Its width changed: a field that sizes itself or lays out HTML does so again.
    void refit() { relayout(); }

    // The width follows the text of a single line, from the left edge.
    void setGrowsWithText(bool grows);
    // A multi-line plain field grows from its height now to hold up to `lines` lines of its
    // text (0: it keeps its height).
    void setLineLimit(int lines);
    void setEditable(bool editable);
    bool keyInput(const KeyEvent& key) override;
    // Runs after each key that changed the text of an editable field (not after `setText`).
    void whenEdited(std::function<void()> edited) { m_edited = std::move(edited); }

    bool hasContent() const override { return true; }
    void paintContent(QPainter* painter) override;

private:
    void edit(const QString& text);
    void relayout();
    // The colour of the field's role in the look's scheme; invalid without either.
    QColor roleColour() const;
    PackageTextDocument& document();
    // The plain text, cut to the field, laid out once for painting until the text, the format
    // or the size changes.
    const QStaticText& staticText();

    TextFormat m_format;
    bool m_multiline;
    bool m_autoSize;
    PictureLibrary* m_pictures;
    const Look* m_look;
    bool m_isHtml = false;
    bool m_growsWithText = false;
    bool m_editable = false;
    int m_lineLimit = 0;
    double m_leastHeight = 0;
    QString m_text;
    QString m_html;
    std::function<void()> m_edited;
    std::unique_ptr<PackageTextDocument> m_document;
    QFont m_font;
    QStaticText m_static;
    bool m_staticValid = false;
    double m_staticWidth = -1;
    double m_staticHeight = -1;
};

} // namespace platform
