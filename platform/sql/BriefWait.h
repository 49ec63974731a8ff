#pragma once

#include <chrono>
#include <thread>

namespace platform {

// Waits actively, at most `limit`, until `done` holds; whether it holds at the end. Waking a
// thread that sleeps costs tens of microseconds on some machines (a virtual one whose idle cores
// halt), far more than a short statement takes: a thread that expects something within a few
// microseconds waits for it this way before it sleeps.
template <typename Done> bool waitBriefly(std::chrono::microseconds limit, Done done) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace platform
