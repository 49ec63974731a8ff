#pragma once

#include "display/Element.h"
#include "input/KeyEvent.h"
#include "input/TouchEvent.h"

#include <QGraphicsScene>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <memory>
#include <vector>

namespace platform {

// The display tree and the input that reaches it. The root holds the screen layer (the screen
// on show) and whatever the app adds above it; touches are dispatched to the innermost shown
// element under the finger and then to its containers; keys go to the top-level key listeners,
// then to the element with the keyboard focus.
//
// The primary touch (the first finger down while no other is) also makes pointer events: a
// press after its touch begin, moves after its touch moves, a release after its touch end and,
// when it lifts inside the innermost element where it went down, a click after the tap.
//
// A touch belongs to the screen on which it began: a change of screen ends every touch in
// progress without a tap, and what these fingers do until they lift reaches nothing.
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
    // The window took another size (a rotation, the on-screen keyboard, a desktop window
    // resized): the device's full-screen size becomes that, and its listeners hear of it.
    void setFullScreenSize(QSize size);
    // Device pixels per layout pixel of the display the stage is shown on (1, 1.5, 2, 3...):
    // pictures are drawn at it and screenshots are taken at it.
    qreal pixelRatio() const { return m_pixelRatio; }
    void setPixelRatio(qreal ratio) { m_pixelRatio = ratio; }

    QGraphicsScene& scene() { return m_scene; }
    Element& root() { return *m_root; }
    Element& screenLayer() { return *m_screenLayer; }
    // Replaces the screen on show; the previous tree is dropped, and the touches in progress
    // with it.
    void setScreen(Element* screen);
    Element* screen() const { return m_screen; }
    // Every screen set is a showing of its own, on show until the next screen is set. What
    // arrives late for a screen (an answer to its request, the outcome of its statement) asks
    // whether the showing it was meant for is still on show before it touches the screen.
    using Showing = quint64;
    Showing showing() const { return m_screensShown; }
    bool isOnShow(Showing showing) const { return showing == m_screensShown; }

    void touchBegin(int pointId, QPointF pos);
    void touchMove(int pointId, QPointF pos);
    void touchEnd(int pointId, QPointF pos);
    // Ends every touch in progress without a tap (the device took the touches back, or the
    // screen changed): their later moves and ends are dropped.
    void cancelTouches();
    // The system took every touch back (a notification pulled down over the app): each ends
    // where it last was as if it lifted off everything, marked as cancelled, so that no element
    // under it takes it for a tap, a release or a click, while the screen itself (which clears
    // pressed looks) and what follows the finger (scrolling content, a map) hear it end. Their
    // later moves and ends are dropped.
    void touchesTakenBack();
    // A tap on the element as a finger would give it at the middle of its shown part (of the
    // whole element when none is shown, a row scrolled out of view): the innermost part of the
    // element under that point and its containers hear the touch, the pointer events and the
    // tap, whatever lies above it. Screen readers act through it.
    void tapOn(Element& element);
    // Where the element is shown on the screen: its rectangle in screen pixels, cut to the
    // screen and to the windows of its containers; empty when none of it is.
    QRectF shownArea(const Element& element) const;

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

    // Listeners of every move or release of the pointer, wherever it is; keyed by handler name.
    void listenPointer(InputKind kind, const QString& key, TouchHandler handler);
    void unlistenPointer(InputKind kind, const QString& key);
    // Drags an element with the pointer from where the pointer is now, keeping its offset to the
    // pointer, with its position held inside `bounds` (in its parent's coordinates); a bounds
    // rectangle of no width keeps x fixed. The drag ends with stopDrag or the element's removal.
    void startDrag(Element* element, const QRectF& bounds);
    void stopDrag();

    // The element with the keyboard focus, or nullptr; setting it tells the element that loses
    // it and then the one that gains it.
    Element* focus() const;
    void setFocus(Element* element);
    void clearFocus();
    // The screen's ground, under every element.
    QColor background() const { return m_background; }
    // A new ground (a change of colour scheme), which the elements that lie on it take in too.
    void setBackground(const QColor& ground);
    // The colour scheme changed: every element of the tree draws its colours anew.
    void restyle();
    // The display as it is shown, in device pixels (the layout size times the pixel ratio).
    QImage grab();

    Element* hitTest(QPointF pos) const;

signals:
    void closeRequested();
    void layoutSizeChanged(QSize size);
    void fullScreenSizeChanged(QSize size);
    void backgroundChanged(QColor ground);
    // The keyboard focus went to another element, or to none.
    void focusChanged();

private:
    using Chain = std::vector<QPointer<Element>>;
    Chain chainAt(QPointF pos) const;
    void beginTouch(int pointId, QPointF pos, Chain chain);
    void endTouch(int pointId, QPointF pos, const Chain& endChain, bool cancelled = false);
    bool inTree(const Element* e) const;
    void dispatch(InputKind kind, int pointId, QPointF pos, const Chain& chain, const Chain& extra,
                  bool cancelled = false);
    void focusFrom(const Chain& chain);
    void pointerMoved(int pointId, QPointF pos, const Chain& chain);
    void pointerToListeners(InputKind kind, int pointId, QPointF pos);

    struct ActiveTouch {
        Chain beginChain;
        Chain captures;
        QPointF last;
    };

    QColor m_background{0xF4, 0xF5, 0xF7};
    QSize m_fullScreen;
    QSize m_layoutSize;
    qreal m_pixelRatio = 1;
    QGraphicsScene m_scene;
    std::unique_ptr<Element> m_root;
    Element* m_screenLayer;
    QPointer<Element> m_screen;
    QHash<int, ActiveTouch> m_touches;
    // Fingers still down whose touch was ended for them, until they lift or begin afresh.
    QSet<int> m_cancelled;
    // Counts the screens shown, so that a touch whose handlers changed the screen goes no further.
    quint64 m_screensShown = 0;
    InputMode m_inputMode = InputMode::TouchPoints;
    // The primary touch's point id while it is down, and where it is.
    int m_primary = -1;
    QPointF m_pointer;
    struct PointerListener {
        InputKind kind;
        QString key;
        TouchHandler handler;
    };
    std::vector<PointerListener> m_pointerListeners;
    QPointer<Element> m_dragged;
    QRectF m_dragBounds;
    QPointF m_dragOffset;
    QPointer<Element> m_focus;
    std::vector<std::pair<QString, KeyHandler>> m_keyListeners;
};

} // namespace platform
