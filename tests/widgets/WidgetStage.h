#pragma once

#include "WidgetKit.h"
#include "display/Layouts.h"
#include "display/PictureLibrary.h"
#include "display/Stage.h"
#include "time/Tweens.h"
#include "time/VirtualClock.h"

#include <QPointF>

// The widgets' world for a test: the package's skins, a stage of a given size with an empty
// screen, and fades on a virtual clock.
class WidgetStage {
public:
    explicit WidgetStage(QSize size = QSize(480, 800));

    // False, with the problems on standard error, when the package's skins do not load.
    bool ready() const { return m_ready; }
    const WidgetKit& kit() const { return m_kit; }
    platform::Stage& stage() { return m_stage; }
    platform::Element& screen() { return *m_screen; }
    platform::VirtualClock& clock() { return m_clock; }

    void tap(QPointF at);
    void press(QPointF at) { m_stage.touchBegin(0, at); }
    void move(QPointF to) { m_stage.touchMove(0, to); }
    void release(QPointF at) { m_stage.touchEnd(0, at); }
    // Types the text into the element with the focus, key by key.
    void type(const QString& text);

private:
    platform::PictureLibrary m_pictures;
    platform::Layouts m_layouts;
    platform::Stage m_stage;
    platform::VirtualClock m_clock;
    platform::Tweens m_fades;
    WidgetKit m_kit;
    platform::Element* m_screen;
    bool m_ready = false;
};

// The centre of an element on the screen.
QPointF centreOf(const platform::Element& element);
