/*
 * Prints progress only for slow work: a watcher thread sleeps until the threshold passes or the
 * destructor ends it. The mutex guards the step and both flags, which the watcher shares with the
 * caller.
 */
#include "Progress.h"

#include <cstdio>

namespace {

// A value that is negative or not a number falls back to 1000.
std::chrono::milliseconds threshold() {
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("QUILLON_ADMIN_PROGRESS_MS", &ok);
    return std::chrono::milliseconds(ok && ms >= 0 ? ms : 1000);
}

} // namespace

Progress::Progress(QString command)
    : m_command(std::move(command))
    , m_started(std::chrono::steady_clock::now()) {
    m_watch = std::thread([this, wait = threshold()] {
        // Waiting releases the lock, so step() can run meanwhile.
        std::unique_lock lock(m_mutex);
        if (m_ended.wait_for(lock, wait, [this] { return m_done; }))
            return;
        m_shown = true;
        if (!m_step.isEmpty())
            show(m_step);
    });
}

Progress::~Progress() {
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_ended.notify_one();
    // After the join no other thread touches m_shown, so it is read without the lock.
    m_watch.join();
    if (m_shown) {
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - m_started;
        show(QStringLiteral("done in %1 s").arg(took.count(), 0, 'f', 1));
    }
}

void Progress::step(const QString& what) {
    std::lock_guard lock(m_mutex);
    m_step = what;
    if (m_shown)
        show(what);
}

void Progress::show(const QString& what) {
    std::fprintf(stderr, "quillon-admin %s: %s\n", m_command.toLocal8Bit().constData(),
                 what.toLocal8Bit().constData());
    std::fflush(stderr);
}
