#pragma once

#include <QString>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Progress lines on standard error for work that takes a while: once the work has lasted a
// second (QUILLON_ADMIN_PROGRESS_MS, in milliseconds, sets another threshold), the step under
// way is shown, then every step as it begins, and at the end the time it all took. Work that
// ends sooner shows nothing.
class Progress {
public:
    explicit Progress(QString command);
    // Shows the end line when anything was shown.
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void step(const QString& what);

private:
    void show(const QString& what);

    QString m_command;
    std::chrono::steady_clock::time_point m_started;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    bool m_shown = false;
    QString m_step;
    std::thread m_watch;
};
