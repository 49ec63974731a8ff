#include "input/DeviceView.h"

#include "display/Element.h"
#include "display/Stage.h"
#include "input/KeyEvent.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QTouchEvent>

namespace platform {

namespace {

QString keyName(int key) {
    switch (key) {
    case Qt::Key_Back:
    case Qt::Key_Escape:
        return QStringLiteral("back");
    case Qt::Key_Menu:
    case Qt::Key_F2:
        return QStringLiteral("menu");
    default:
        break;
    }
    const char* name = QMetaEnum::fromType<Qt::Key>().valueToKey(key);
    return name ? QString::fromLatin1(name).mid(4).toLower() : QStringLiteral("unknown");
}

} // namespace

DeviceView::DeviceView(Stage& stage, bool resizable)
    : QGraphicsView(&stage.scene())
    , m_stage(stage)
    , m_resizable(resizable)
    , m_keyboard(stage, *this, [this](double) { showScene(); }) {
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
    setCacheMode(QGraphicsView::CacheNone);
    // The screens' common ground, filled rather than drawn as a picture under everything.
    setBackgroundBrush(stage.background());
    connect(&stage, &Stage::backgroundChanged, this, [this](const QColor& ground) {
        setBackgroundBrush(ground);
        viewport()->update();
    });
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    setFocusPolicy(Qt::StrongFocus);
    if (m_resizable)
        resize(stage.fullScreenSize());
    else
        setFixedSize(stage.layoutSize());
    connect(&stage, &Stage::layoutSizeChanged, this, [this](QSize size) {
        if (!m_resizable)
            setFixedSize(size);
        showScene();
    });
    showScene();
    m_stage.setPixelRatio(devicePixelRatioF());
}

void DeviceView::showScene() {
    setSceneRect(QRectF(QPointF(0, m_keyboard.pan()), QSizeF(m_stage.layoutSize())));
}

void DeviceView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    if (m_resizable)
        m_stage.setFullScreenSize(size());
    m_keyboard.keepInSight();
}

QVariant DeviceView::inputMethodQuery(Qt::InputMethodQuery query) const {
    return m_keyboard.query(query);
}

void DeviceView::inputMethodEvent(QInputMethodEvent* event) {
    m_keyboard.take(*event);
}

bool DeviceView::event(QEvent* event) {
    // Moved to a screen of another density, the pictures are drawn anew at their next paint;
    // the stage keeps the ratio for what it draws itself.
    if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show)
        m_stage.setPixelRatio(devicePixelRatioF());
    return QGraphicsView::event(event);
}

void DeviceView::drawBackground(QPainter* painter, const QRectF& rect) {
    // Rounded outwards, so that pixels only partly exposed are filled as well.
    QRegion ground(rect.toAlignedRect());
    for (const QGraphicsItem* item : scene()->items(rect, Qt::IntersectsItemBoundingRect)) {
        if (const auto* element = dynamic_cast<const Element*>(item))
            ground -= element->groundCover();
    }
    for (const QRect& r : ground)
        painter->fillRect(r, backgroundBrush());
}

// The device is made on the first call and then reused, so the application object must exist by
// that time.
const QPointingDevice* DeviceView::scriptedTouchScreen() {
    // Owned by the application, so that it goes with it: a device left to the end of the process
    // would go after the list of devices it is on, which the first touch may have made after it.
    static const QPointingDevice* device =
        new QPointingDevice(QStringLiteral("scripted touch screen"), 4242,
                            QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger,
                            QInputDevice::Capability::Position, 10, 0, {}, {}, QCoreApplication::instance());
    return device;
}

bool DeviceView::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return handleTouch(event);
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return handleMouse(event);
    default:
        return QGraphicsView::viewportEvent(event);
    }
}

bool DeviceView::handleTouch(QEvent* event) {
    auto* touch = static_cast<QTouchEvent*>(event);
    // The system took the touches back (a gesture of its own, the window lost them): they end
    // without a tap, whatever state their points report.
    if (event->type() == QEvent::TouchCancel) {
        m_stage.touchesTakenBack();
        event->accept();
        return true;
    }
    for (const QEventPoint& point : touch->points()) {
        // Read the position from the global one: a touch event sent to the viewport by hand
        // arrives without its widget-local position filled in.
        const QPointF pos = onStage(viewport()->mapFromGlobal(point.globalPosition()));
        switch (point.state()) {
        case QEventPoint::Pressed:
            m_stage.touchBegin(point.id(), pos);
            break;
        case QEventPoint::Updated:
            m_stage.touchMove(point.id(), pos);
            break;
        case QEventPoint::Released:
            m_stage.touchEnd(point.id(), pos);
            break;
        case QEventPoint::Stationary:
        case QEventPoint::Unknown:
            break;
        }
    }
    event->accept();
    return true;
}

bool DeviceView::handleMouse(QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Mouse events that Qt derives from touches would repeat the touch.
    if (mouse->source() != Qt::MouseEventNotSynthesized) {
        event->accept();
        return true;
    }
    const QPointF pos = onStage(mouse->position());
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
        m_stage.touchBegin(0, pos);
    else if (event->type() == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton))
        m_stage.touchMove(0, pos);
    else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
        m_stage.touchEnd(0, pos);
    event->accept();
    return true;
}

void DeviceView::keyPressEvent(QKeyEvent* event) {
    // The name is the simplified one, while the key code stays as Qt sent it: Escape arrives as
    // "back" with the code of Escape.
    KeyEvent key{keyName(event->key()), event->text(), event->key(), false};
    if (m_stage.keyDown(key))
        return;
    QGraphicsView::keyPressEvent(event);
}

} // namespace platform
