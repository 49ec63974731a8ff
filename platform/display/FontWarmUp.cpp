#include "display/FontWarmUp.h"

#include "system/Activity.h"

#include <QFont>
#include <QFontMetrics>
#include <utility>

namespace platform {

FontWarmUp::FontWarmUp()
    : m_thread(QThread::create([] { QFontMetrics(QFont(QStringLiteral("Droid Sans"))).height(); })) {
    m_thread->start();
}

FontWarmUp::~FontWarmUp() {
    m_thread->wait();
}

void FontWarmUp::whenReady(Activity& activity, std::function<void()> ready) {
    activity.begin();
    auto once = std::make_shared<std::function<void()>>([&activity, ready = std::move(ready)] {
        activity.end();
        ready();
    });
    // Connected before the check, so that a thread ending in between is still heard of; the
    // shared call runs only once either way.
    connect(m_thread.get(), &QThread::finished, this, [once] {
        if (*once)
            std::exchange(*once, nullptr)();
    });
    if (m_thread->isFinished() && *once)
        std::exchange(*once, nullptr)();
}

} // namespace platform
