#pragma once

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>

namespace platform {

class Activity;

// Reads the system's font configuration and loads the app's font on a thread of its own. That
// takes a good part of start-up, and until it is done the first text drawn would wait for it:
// the app goes on with its start meanwhile (screens, databases, the load) and shows its window
// once the fonts are ready, so that the first paint never stands in the way of the start-up
// chain.
class FontWarmUp : public QObject {
public:
    // Starts at once; the application object must exist.
    FontWarmUp();
    // Waits for the thread, so that it never outlives the application object.
    ~FontWarmUp() override;

    // Runs `ready` on the event thread once the fonts are ready (at once if they are), counted as
    // work under way until then.
    void whenReady(Activity& activity, std::function<void()> ready);

private:
    std::unique_ptr<QThread> m_thread;
};

} // namespace platform
