#pragma once

#include "MapClock.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>

class QTimer;

namespace mapview {

// The wall clock: an elapsed-time counter and one QTimer per pending one-shot.
class QtMapClock : public MapClock {
public:
    QtMapClock();
    ~QtMapClock() override;

    qint64 milliseconds() const override { return m_elapsed.elapsed(); }
    int startOneShot(int delayMs, std::function<void()> callback) override;
    void cancel(int timerId) override;

private:
    QElapsedTimer m_elapsed;
    QObject m_timerOwner;
    QHash<int, QTimer*> m_timers;
    int m_nextId = 1;
};

} // namespace mapview
