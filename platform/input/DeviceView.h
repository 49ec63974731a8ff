#pragma once

#include "input/OnScreenKeyboard.h"

#include <QGraphicsView>

class QPointingDevice;

namespace platform {

class Stage;

// The window onto the stage, at the layout size and never scaled. It turns touch-screen
// points (from the windowing system or the driver), real mouse buttons and key presses into the
// stage's touch and key input, and the system's on-screen keyboard into typing into the focused
// field. A resizable view tells the stage every size it is given, which becomes the device's
// full-screen size; a fixed one keeps the layout size.
class DeviceView : public QGraphicsView {
    Q_OBJECT

public:
    explicit DeviceView(Stage& stage, bool resizable = false);

    Stage& stage() const { return m_stage; }

    // The touch screen that the scripted driver's touches come from.
    static const QPointingDevice* scriptedTouchScreen();
    OnScreenKeyboard& keyboard() { return m_keyboard; }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool viewportEvent(QEvent* event) override;
    // Fills the ground, except where an element on the ground paints every pixel itself.
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    bool handleTouch(QEvent* event);
    bool handleMouse(QEvent* event);
    // The layout's rectangle, scrolled down as far as the keyboard asks.
    void showScene();
    // Where a point of the viewport lies on the stage.
    QPointF onStage(QPointF inViewport) const { return inViewport + QPointF(0, m_keyboard.pan()); }
    Stage& m_stage;
    bool m_resizable;
    OnScreenKeyboard m_keyboard;
};

} // namespace platform
