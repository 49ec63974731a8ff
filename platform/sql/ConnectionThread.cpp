/*
 * Tasks pass through one queue from the callers of post() to a single worker loop. A mutex guards
 * the queue and the sleeping flag, which tells post() whether a wake-up is needed. An atomic flag
 * beside them lets the loop poll for work without the lock.
 */
#include "sql/ConnectionThread.h"

#include "sql/BriefWait.h"

#include <pthread.h>

namespace platform {

namespace {

// Longer than the event thread takes to handle an answer and send the next statement.
constexpr std::chrono::microseconds kNextTaskWait{150};

} // namespace

// m_thread is declared last, so the mutex and the queue exist before runTasks() starts.
ConnectionThread::ConnectionThread()
    : m_thread([this] { runTasks(); }) {}

ConnectionThread::~ConnectionThread() {
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void ConnectionThread::post(std::function<void()> task, bool quick) {
    bool sleeping = false;
    {
        const std::lock_guard lock(m_mutex);
        m_tasks.push_back({std::move(task), quick});
        m_queued.store(true, std::memory_order_release);
        sleeping = m_sleeping;
    }
    if (sleeping)
        m_wake.notify_one();
}

void ConnectionThread::runTasks() {
    pthread_setname_np(pthread_self(), "sql");
    bool afterQuick = false;
    for (;;) {
        if (afterQuick)
            waitBriefly(kNextTaskWait, [this] { return m_queued.load(std::memory_order_acquire); });
        std::unique_lock lock(m_mutex);
        // Set under the lock that wait() releases, so post() sees it true only while this thread
        // waits or is being woken.
        m_sleeping = true;
        m_wake.wait(lock, [this] { return !m_tasks.empty() || m_ending; });
        m_sleeping = false;
        if (m_tasks.empty())
            return;
        Task task = std::move(m_tasks.front());
        m_tasks.pop_front();
        m_queued.store(!m_tasks.empty(), std::memory_order_release);
        lock.unlock();
        task.run();
        afterQuick = task.quick;
    }
}

} // namespace platform
