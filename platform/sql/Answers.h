#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QObject;

namespace platform {

// The outcomes of a connection's work on their way from its thread to the event thread, handed
// over in the order the work ran and run there in that order.
//
// An outcome is handed over without the event loop when the event thread is waiting for it: a
// quick statement (one whose rows come back whole) usually answers within a few microseconds,
// so while one is out the event thread waits a little for its answer before its loop sleeps,
// and runs it the moment it arrives. At any other time an outcome comes as an event posted to
// the receiver, as every queued call does.
class Answers : public std::enable_shared_from_this<Answers> {
public:
    // `receiver` lives on the event thread for as long as the connection's thread hands over.
    explicit Answers(QObject& receiver)
        : m_receiver(receiver) {}

    // Event thread: a quick statement has been sent.
    void expectQuick() { ++m_quickOut; }
    // Connection's thread: the outcome of a task, to be run on the event thread.
    void hand(std::function<void()> outcome, bool quick);
    // Event thread, as its loop is about to wait for events.
    void beforeEventThreadSleeps();

private:
    struct Outcome {
        std::function<void()> run;
        bool quick;
    };
    // Event thread: runs the outcomes that have arrived. An outcome may start an event loop of
    // its own, which then runs those after it.
    void runArrived();

    QObject& m_receiver;
    std::mutex m_mutex;
    std::deque<Outcome> m_arrived;
    std::atomic<bool> m_anyArrived{false};
    // Whether the event thread is waiting for an outcome now: it then runs it itself, and no
    // event is posted for it.
    std::atomic<bool> m_eventThreadWaits{false};
    // Quick statements sent and not yet answered; used on the event thread only.
    long m_quickOut = 0;
};

} // namespace platform
