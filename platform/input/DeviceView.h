#pragma once

#include <QGraphicsView>

class QPointingDevice;

namespace platform {

class Stage;

// The window onto the stage, at the layout size and never scaled. It turns touch-screen
// points, real mouse buttons and key presses into the stage's touch and key input.
class DeviceView : public QGraphicsView {
    Q_OBJECT

public:
    explicit DeviceView(Stage& stage);

    Stage& stage() const { return m_stage; }

    // The touch screen that the scripted driver's touches come from.
    static const QPointingDevice* scriptedTouchScreen();

protected:
    bool viewportEvent(QEvent* event) override;
    // Fills the ground, except where an element on the ground paints every pixel itself.
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool handleTouch(QEvent* event);
    bool handleMouse(QEvent* event);
    Stage& m_stage;
};

} // namespace platform
