/*
 * Runs each one-shot on its own QTimer, parented to a member object so that destroying the clock
 * also destroys the pending timers and their callbacks.
 */
#include "QtMapClock.h"

#include <QTimer>

namespace mapview {

QtMapClock::QtMapClock() {
    m_elapsed.start();
}

QtMapClock::~QtMapClock() = default;

int QtMapClock::startOneShot(int delayMs, std::function<void()> callback) {
    const int id = m_nextId++;
    auto* timer = new QTimer(&m_timerOwner);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, callback = std::move(callback)] {
        // Forgotten before the callback runs, so cancelling this id from inside it finds nothing
        // to delete.
        m_timers.remove(id);
        timer->deleteLater();
        callback();
    });
    m_timers.insert(id, timer);
    timer->start(delayMs);
    return id;
}

void QtMapClock::cancel(int timerId) {
    if (QTimer* timer = m_timers.take(timerId))
        delete timer;
}

} // namespace mapview
