#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

// A connection's own thread: runs the tasks handed to it one at a time, in the order they came.
// It has no event loop of its own, so that handing it a task costs a lock and, only when it
// sleeps, a wake-up. After a quick task (a statement whose answer the event thread awaits) it
// waits a little for the next before it sleeps: the next statement of a chain usually follows
// within microseconds. Destroying it runs every task handed to it, then ends the thread.
class ConnectionThread {
public:
    ConnectionThread();
    ~ConnectionThread();
    ConnectionThread(const ConnectionThread&) = delete;
    ConnectionThread& operator=(const ConnectionThread&) = delete;

    void post(std::function<void()> task, bool quick);

private:
    struct Task {
        std::function<void()> run;
        bool quick;
    };
    void runTasks();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_tasks;
    bool m_sleeping = false;
    bool m_ending = false;
    // Whether tasks are queued, for the wait after a quick task, which takes no lock.
    std::atomic<bool> m_queued{false};
    std::thread m_thread;
};

} // namespace platform
