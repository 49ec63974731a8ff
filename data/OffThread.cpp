/*
 * Passes jobs to one worker thread through `m_jobs` and their results back through `m_done`, both
 * guarded by `m_mutex`. `post` counts a job in `m_undelivered` and in the activity, and the queued
 * call takes it off both just before running the hand-back. That count and `m_thread` have no
 * lock, so `post` must be called on the event thread.
 */
#include "OffThread.h"

#include "system/Activity.h"

OffThread::OffThread(platform::Activity& activity)
    : m_activity(activity) {}

OffThread::~OffThread() {
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    // Ends the activity of each job whose hand-back never ran, so that every `begin` in `post` is
    // matched.
    for (; m_undelivered > 0; --m_undelivered)
        m_activity.end();
}

void OffThread::post(Job job) {
    m_activity.begin();
    ++m_undelivered;
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    // Most runs never need it: the thread starts with the first job.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { runJobs(); });
    m_wake.notify_one();
}

void OffThread::runJobs() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_ending || !m_jobs.empty(); });
            if (m_ending)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Runs without the lock, so `post` can queue more jobs meanwhile.
        std::function<void()> handBack = job();
        {
            const std::lock_guard lock(m_mutex);
            m_done.push_back(std::move(handBack));
        }
        QMetaObject::invokeMethod(
            &m_receiver,
            [this] {
                std::function<void()> next;
                {
                    const std::lock_guard lock(m_mutex);
                    next = std::move(m_done.front());
                    m_done.pop_front();
                }
                --m_undelivered;
                m_activity.end();
                next();
            },
            Qt::QueuedConnection);
    }
}
