#pragma once

#include "ConferenceApp.h"
#include "Device.h"

#include <QTemporaryDir>
#include <memory>

// The app on a package and a fresh storage folder, run in the test's own process on the
// virtual clock (9:30 on Monday of the conference), for what the driver's JSON does not carry:
// font sizes, the window's own pixels.
class InProcessApp {
public:
    // The device's network interfaces as --network gives them; none by default. A resizable
    // device's window takes the sizes it is given, as on a phone or a desktop without --screen.
    // The storage is a fresh folder unless one is given (one that an earlier run filled).
    explicit InProcessApp(const QString& packageDir, const QString& network = QStringLiteral("none"),
                          bool resizable = false, const QString& storageDir = {});

    // Runs the start-up chain; false when the package is damaged or the main menu did not come
    // within 10 s.
    bool reachMainMenu();

    platform::Device& device() { return *m_device; }
    ConferenceApp& app() { return *m_app; }

    // An element of the screen on show, by name, of the class asked for; a missing one stops the
    // test.
    template <typename T = platform::Element> T& element(const QString& name) {
        T* found = qobject_cast<T*>(m_app->screenRoot().find(name));
        if (!found)
            qFatal("the screen on show has no %s of that kind", qPrintable(name));
        return *found;
    }
    // Opens the session at `index` of the day list of `day` from the schedule.
    void openSession(int day, std::size_t index);

private:
    QTemporaryDir m_storage;
    std::unique_ptr<platform::Device> m_device;
    std::unique_ptr<ConferenceApp> m_app;
};
