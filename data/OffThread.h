#pragma once

#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {
class Activity;
}

// Work that would hold the event thread for many frames (reading a large update file, building
// one of its large elements), done on a thread of its own, one job at a time in the order they
// came; what a job gives back runs on the event thread. A job counts as work under way until
// then, so that the scripted driver's `settle` waits for it.
//
// Destroying it waits for the job that is running; what jobs have not yet handed back is dropped.
class OffThread {
public:
    explicit OffThread(platform::Activity& activity);
    ~OffThread();
    OffThread(const OffThread&) = delete;
    OffThread& operator=(const OffThread&) = delete;

    // `work` runs on the thread; `done` gets its result on the event thread.
    template <typename Result> void run(std::function<Result()> work, std::function<void(Result&)> done) {
        post([work = std::move(work), done = std::move(done)]() mutable -> std::function<void()> {
            auto result = std::make_shared<Result>(work());
            return [done = std::move(done), result] { done(*result); };
        });
    }

private:
    using Job = std::function<std::function<void()>()>;
    void post(Job job);
    void runJobs();

    platform::Activity& m_activity;
    // Lives on the event thread: what a job hands back is delivered to it.
    QObject m_receiver;
    int m_undelivered = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    // What the jobs made, for the event thread: taken under the mutex, so that what a job built
    // is seen there in order (Qt's queued call only wakes the event thread).
    std::deque<std::function<void()>> m_done;
    bool m_ending = false;
    std::thread m_thread;
};
