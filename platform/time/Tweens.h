#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QParallelAnimationGroup;
class QVariantAnimation;

namespace platform {

class Element;

// A tween facility: moves elements over a time with an ease-out curve, and can stop every
// tween it runs at once. The app has two independent ones: positions (glides, snaps, slides of
// dialogs) and fades (opacity), so that stopping the one leaves the other running.
class Tweens : public QObject {
    Q_OBJECT

public:
    enum class Property { Y, Opacity };
    explicit Tweens(Property property);

    // Starts a tween of the element's y (or opacity) to the target; a running tween of the same
    // element is replaced. `finished` runs when the tween reaches its end, not when stopped.
    void start(Element* element, double target, double seconds, std::function<void()> finished = {});
    // Stops every running tween where it is.
    void stopAll();
    int runningCount() const;

private:
    Property m_property;
    QList<QPointer<QVariantAnimation>> m_running;
};

} // namespace platform
