#include "time/Tweens.h"

#include "display/Element.h"

#include <QPropertyAnimation>

namespace platform {

Tweens::Tweens(Property property)
    : m_property(property) {}

void Tweens::start(Element* element, double target, double seconds, std::function<void()> finished) {
    const QByteArray property =
        m_property == Property::Y ? QByteArrayLiteral("y") : QByteArrayLiteral("opacity");
    for (const QPointer<QVariantAnimation>& running : std::as_const(m_running)) {
        auto* anim = qobject_cast<QPropertyAnimation*>(running.data());
        if (anim && anim->targetObject() == element) {
            anim->stop();
            anim->deleteLater();
        }
    }
    m_running.removeIf(
        [](const QPointer<QVariantAnimation>& a) { return !a || a->state() != QAbstractAnimation::Running; });

    auto* anim = new QPropertyAnimation(element, property, this);
    anim->setDuration(static_cast<int>(seconds * 1000.0 + 0.5));
    anim->setStartValue(m_property == Property::Y ? element->y() : element->opacity());
    anim->setEndValue(target);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    connect(anim, &QAbstractAnimation::finished, this, [this, anim, finished = std::move(finished)] {
        m_running.removeAll(anim);
        anim->deleteLater();
        if (finished)
            finished();
    });
    m_running.append(anim);
    anim->start();
}

void Tweens::stopAll() {
    const auto running = m_running;
    m_running.clear();
    for (const QPointer<QVariantAnimation>& anim : running) {
        if (anim) {
            anim->stop();
            anim->deleteLater();
        }
    }
}

int Tweens::runningCount() const {
    int n = 0;
    for (const QPointer<QVariantAnimation>& anim : m_running)
        n += anim && anim->state() == QAbstractAnimation::Running;
    return n;
}

} // namespace platform
