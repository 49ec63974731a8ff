#include "sql/Handoff.h"

#include <chrono>
#include <thread>

namespace platform {

namespace {

// Longer than most statements of the app take, and short enough to be lost in a frame when
// one takes longer (a checkpoint, a long query).
constexpr std::chrono::microseconds kAnswerWait{300};
// Longer than the event thread takes to handle an answer and send the next statement.
constexpr std::chrono::microseconds kNextStatementWait{150};

template <typename Done> void waitAWhile(std::chrono::microseconds limit, Done done) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
}

} // namespace

void Handoff::beforeEventThreadSleeps() const {
    // Sent statements are counted on this thread as they go, so no answer is ahead of them.
    const long answered = m_answered.load(std::memory_order_acquire);
    if (m_sent.load(std::memory_order_acquire) == answered)
        return;
    waitAWhile(kAnswerWait, [&] { return m_answered.load(std::memory_order_acquire) != answered; });
}

void Handoff::beforeConnectionThreadSleeps() {
    if (!m_justAnswered)
        return;
    m_justAnswered = false;
    waitAWhile(kNextStatementWait, [&] { return m_sent.load(std::memory_order_acquire) > m_taken; });
}

} // namespace platform
