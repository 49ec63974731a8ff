#include "sql/Answers.h"

#include "sql/BriefWait.h"

#include <QMetaObject>
#include <QObject>

namespace platform {

namespace {

// Longer than most statements of the app take, and short enough to be lost in a frame when
// one takes longer (a checkpoint, a long query).
constexpr std::chrono::microseconds kAnswerWait{300};

} // namespace

void Answers::hand(std::function<void()> outcome, bool quick) {
    {
        const std::lock_guard lock(m_mutex);
        m_arrived.push_back({std::move(outcome), quick});
        m_anyArrived.store(true);
    }
    // Sequentially consistent with the event thread's end of its wait: either it sees this
    // outcome after its wait, or this sees that it no longer waits and posts the event.
    if (!m_eventThreadWaits.load())
        QMetaObject::invokeMethod(
            &m_receiver, [self = shared_from_this()] { self->runArrived(); }, Qt::QueuedConnection);
}

void Answers::beforeEventThreadSleeps() {
    if (m_quickOut > 0 && !m_anyArrived.load()) {
        m_eventThreadWaits.store(true);
        waitBriefly(kAnswerWait, [this] { return m_anyArrived.load(std::memory_order_relaxed); });
        m_eventThreadWaits.store(false);
    }
    if (m_anyArrived.load())
        runArrived();
}

void Answers::runArrived() {
    for (;;) {
        Outcome next;
        {
            const std::lock_guard lock(m_mutex);
            if (m_arrived.empty())
                return;
            next = std::move(m_arrived.front());
            m_arrived.pop_front();
            m_anyArrived.store(!m_arrived.empty());
        }
        if (next.quick)
            --m_quickOut;
        next.run();
    }
}

} // namespace platform
