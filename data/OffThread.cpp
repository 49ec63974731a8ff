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
        QMetaObject::invokeMethod(
            &m_receiver,
            [this, handBack = job()] {
                --m_undelivered;
                m_activity.end();
                handBack();
            },
            Qt::QueuedConnection);
    }
}
