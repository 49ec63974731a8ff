#pragma once

#include "display/Element.h"
#include "input/KeyEvent.h"
#include "input/TouchEvent.h"

#include <QGraphicsScene>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <memory>
#include <vector>

namespace platform {

// The display tree and the input that reaches it. The root holds the screen layer (the screen
// on show) and whatever the app adds above it; touches are dispatched to the innermost shown
// element under the finger and then to its containers; keys go to the top-level key listeners.
class Stage : public QObject {
    Q_OBJECT

public:
    explicit Stage(QSize fullScreenSize);
    ~Stage() override;

    // The device's full-screen size as the device reports it (landscape or portrait).
    QSize fullScreenSize() const { return m_fullScreen; }
    // The size that the app lays out and that the view shows, never scaled.
    QSize layoutSize() const { return m_layoutSize; }
    void setLayoutSize(QSize size);

    QGraphicsScene& scene() { return m_scene; }
    Element& root() { return *m_root; }
    Element& screenLayer() { return *m_screenLayer; }
    // Replaces the screen on show; the previous tree is dropped.
    void setScreen(Element* screen);
    Element* screen() const { return m_screen; }

    void touchBegin(int pointId, QPointF pos);
    void touchMove(int pointId, QPointF pos);
    void touchEnd(int pointId, QPointF pos);

    // Touch-point input (touch begin, move, end and taps) is the default; while the live map is
    // shown the stage is in gesture input, in which the street map takes its touch points as
    // gestures (drags, pinches, double and two-finger taps).
    enum class InputMode { TouchPoints, Gestures };
    void setInputMode(InputMode mode) { m_inputMode = mode; }
    InputMode inputMode() const { return m_inputMode; }

    void setKeyListener(const QString& key, KeyHandler handler);
    void removeKeyListener(const QString& key);
    // Returns whether the key was consumed; an unconsumed Back asks to close the app.
    bool keyDown(KeyEvent& event);

    void clearFocus();
    // The screen's ground, under every element.
    QColor background() const { return m_background; }
    QImage grab();

    Element* hitTest(QPointF pos) const;

signals:
    void closeRequested();
    void layoutSizeChanged(QSize size);

private:
    using Chain = std::vector<QPointer<Element>>;
    Chain chainAt(QPointF pos) const;
    bool inTree(const Element* e) const;
    void dispatch(InputKind kind, int pointId, QPointF pos, const Chain& chain, const Chain& extra);

    struct ActiveTouch {
        Chain beginChain;
        Chain captures;
    };

    QColor m_background{0xF4, 0xF5, 0xF7};
    QSize m_fullScreen;
    QSize m_layoutSize;
    QGraphicsScene m_scene;
    std::unique_ptr<Element> m_root;
    Element* m_screenLayer;
    QPointer<Element> m_screen;
    QHash<int, ActiveTouch> m_touches;
    InputMode m_inputMode = InputMode::TouchPoints;
    std::vector<std::pair<QString, KeyHandler>> m_keyListeners;
};

} // namespace platform
