#include "input/OnScreenKeyboard.h"

#include "display/Element.h"
#include "display/Stage.h"
#include "input/KeyEvent.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QWidget>
#include <algorithm>

namespace platform {

namespace {

// Room kept between the field and the keyboard, or the top of the view.
constexpr double kMargin = 16;

} // namespace

OnScreenKeyboard::OnScreenKeyboard(Stage& stage, QWidget& view, std::function<void(double)> panned)
    : m_stage(stage)
    , m_view(view)
    , m_panned(std::move(panned)) {
    connect(&stage, &Stage::focusChanged, this, [this] { followFocus(); });
}

void OnScreenKeyboard::listenToTheKeyboard() {
    if (m_listening)
        return;
    m_listening = true;
    QInputMethod* method = QGuiApplication::inputMethod();
    connect(method, &QInputMethod::keyboardRectangleChanged, this, [this, method] {
        // The keyboard's rectangle is in the window's coordinates, which are the view's.
        const QRectF keyboard = method->keyboardRectangle();
        setCovered(keyboard.isEmpty() ? 0 : std::max(0.0, m_view.height() - keyboard.top()));
    });
}

Element* OnScreenKeyboard::typedInto() const {
    Element* focused = m_stage.focus();
    return focused && focused->isFocusable() && focused->isTextField() ? focused : nullptr;
}

void OnScreenKeyboard::followFocus() {
    const bool typing = typedInto() != nullptr;
    // Nothing of the input method is asked for before a field is first typed into: start-up
    // loads none of it.
    if (!typing && !m_listening)
        return;
    listenToTheKeyboard();
    m_view.setAttribute(Qt::WA_InputMethodEnabled, typing);
    QInputMethod* method = QGuiApplication::inputMethod();
    method->update(Qt::ImEnabled | Qt::ImCursorRectangle | Qt::ImSurroundingText | Qt::ImHints);
    if (typing)
        method->show();
    else
        method->hide();
    keepInSight();
}

QVariant OnScreenKeyboard::query(Qt::InputMethodQuery query) const {
    const Element* field = typedInto();
    switch (query) {
    case Qt::ImEnabled:
        return field != nullptr;
    case Qt::ImHints:
        return int(Qt::ImhNoPredictiveText);
    default:
        break;
    }
    if (!field)
        return {};
    switch (query) {
    case Qt::ImCursorRectangle:
    case Qt::ImInputItemClipRectangle: {
        const QRectF inScene = m_stage.shownArea(*field);
        return inScene.translated(0, -m_pan);
    }
    case Qt::ImSurroundingText:
    case Qt::ImTextBeforeCursor:
        return field->plainText();
    case Qt::ImTextAfterCursor:
        return QString();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        return int(field->plainText().size());
    default:
        return {};
    }
}

void OnScreenKeyboard::take(QInputMethodEvent& event) {
    event.accept();
    if (!typedInto())
        return;
    // Text before the caret that the keyboard replaces, as its own backspace does.
    if (event.replacementStart() < 0 && event.replacementLength() > 0) {
        for (int i = 0; i < event.replacementLength(); ++i) {
            KeyEvent backspace{QStringLiteral("backspace"), QString(), Qt::Key_Backspace, false};
            m_stage.keyDown(backspace);
        }
    }
    for (const QChar ch : event.commitString()) {
        KeyEvent typed{QString(ch).toLower(), QString(ch), 0, false};
        m_stage.keyDown(typed);
    }
}

void OnScreenKeyboard::setCovered(double fromBottom) {
    m_covered = fromBottom;
    keepInSight();
}

double OnScreenKeyboard::panFor(const QRectF& field, double viewHeight, double covered) {
    const double visibleBottom = viewHeight - covered;
    const double needed = field.bottom() + kMargin - visibleBottom;
    if (needed <= 0)
        return 0;
    // Never so far that the field's top leaves the view.
    return std::max(0.0, std::min(needed, field.top() - kMargin));
}

void OnScreenKeyboard::keepInSight() {
    const Element* field = typedInto();
    const double pan = field ? panFor(m_stage.shownArea(*field), m_view.height(), m_covered) : 0;
    if (pan == m_pan)
        return;
    m_pan = pan;
    m_panned(pan);
    QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

} // namespace platform
