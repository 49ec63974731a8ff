#pragma once

#include <atomic>

namespace platform {

// The hand-over of statements and their answers between the event thread and a connection's
// thread. Waking a thread that sleeps costs tens of microseconds on some machines (a virtual
// one whose idle cores halt), far more than a short statement takes, so each side waits
// actively for a little while before its event loop sleeps when the other side is about to
// hand it something: the event thread while a quick statement it sent is running, the
// connection's thread just after it has answered one, when the next statement of a chain
// usually follows. The waits are short and bounded, and nothing waits when nothing is due.
// Only quick statements count: those that return their rows whole, not a load into a sink.
class Handoff {
public:
    // The event thread has sent a quick statement.
    void sent() { m_sent.fetch_add(1, std::memory_order_release); }
    // The connection's thread has taken a statement, and has answered one.
    void taken() { ++m_taken; }
    void answered() {
        m_answered.fetch_add(1, std::memory_order_release);
        m_justAnswered = true;
    }

    // Called on each side as its event loop is about to wait for events.
    void beforeEventThreadSleeps() const;
    void beforeConnectionThreadSleeps();

private:
    std::atomic<long> m_sent{0};
    std::atomic<long> m_answered{0};
    // Used on the connection's thread only.
    long m_taken = 0;
    bool m_justAnswered = false;
};

} // namespace platform
