#pragma once

#include <QObject>
#include <QRectF>
#include <QVariant>
#include <functional>

class QInputMethodEvent;
class QWidget;

namespace platform {

class Element;
class Stage;

// The system's on-screen keyboard (Qt's input method) for the stage's editable text fields: it
// is raised while one of them has the keyboard focus and put away when none has, what it types
// reaches the field as keys typed on a keyboard do, and the view scrolls so that the field
// stays in sight above it. A keyboard that the compositor makes room for by shrinking the
// window needs no scrolling of its own: the screen is laid out for the smaller size, and the
// field is kept in sight in it all the same.
class OnScreenKeyboard : public QObject {
    Q_OBJECT

public:
    // `panned` hears every change of how far the view is scrolled down.
    OnScreenKeyboard(Stage& stage, QWidget& view, std::function<void(double)> panned);

    // The input method's questions about the focused field, in the view's coordinates.
    QVariant query(Qt::InputMethodQuery query) const;
    // Text the keyboard commits, and what it deletes before the caret.
    void take(QInputMethodEvent& event);
    // What of the view the keyboard covers, from its bottom edge up, in view pixels: the input
    // method's keyboard rectangle, or a test that plays one.
    void setCovered(double fromBottom);
    // Keeps the focused field in sight again (the view took another size).
    void keepInSight();
    double pan() const { return m_pan; }

    // How far a view `viewHeight` tall, of which the bottom `covered` pixels are hidden, must be
    // scrolled down for the field (in scene pixels) to show whole with a margin: 0 when it
    // shows unscrolled.
    static double panFor(const QRectF& field, double viewHeight, double covered);

private:
    Element* typedInto() const;
    void followFocus();
    void listenToTheKeyboard();

    Stage& m_stage;
    QWidget& m_view;
    std::function<void(double)> m_panned;
    bool m_listening = false;
    double m_covered = 0;
    double m_pan = 0;
};

} // namespace platform
