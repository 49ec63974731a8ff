#pragma once

#include "Services.h"
#include "display/LayoutNeeds.h"
#include "display/Layouts.h"
#include "display/Look.h"
#include "display/PictureLibrary.h"
#include "display/Stage.h"
#include "input/DeviceView.h"
#include "net/HttpClient.h"
#include "system/Activity.h"
#include "system/DesktopNotifier.h"
#include "system/NetworkInfo.h"
#include "system/UriOpener.h"
#include "time/Tweens.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <memory>
#include <optional>

namespace platform {

class AppearancePortal;
class EarlyInstall;
class VirtualClock;

struct DeviceOptions {
    QSize screen{480, 800};
    AppFolders folders;
    Settings settings;
    std::optional<QString> network;       // a --network text; the system's interfaces when absent
    QDateTime now;                        // the clock's start; now when invalid
    bool virtualClock = false;            // time moves only when advanced (the scripted driver)
    EarlyInstall* earlyInstall = nullptr; // copies begun before the device; none: copies when asked
    // The window takes the sizes it is given (a phone's full screen, a desktop window resized)
    // rather than keeping `screen`.
    bool resizable = false;
};

// The facilities of the device the app runs on, built once and handed to the controller as
// Services. The composition root, the benchmarks and the tools that run the app in-process
// build it the same way.
class Device {
public:
    explicit Device(const DeviceOptions& options);
    ~Device();

    // Reads the package's palette and layouts and checks them against what the app looks up in
    // them; returns the problems found.
    QStringList loadLayouts(const std::vector<LayoutNeeds>& needs);

    Services& services() { return m_services; }
    Stage& stage() { return m_stage; }
    DeviceView& view() { return m_view; }
    Activity& activity() { return m_activity; }
    // The colour scheme the app is drawn in: the `[look] colorScheme` setting's, or the
    // desktop's while it is "system", followed as it changes.
    Look& look() { return m_look; }
    // The virtual clock, or nullptr on the wall clock.
    VirtualClock* virtualClock() const { return m_virtualClock; }

    // Where the app's exit, its URIs and its notifications go: by default the event loop ends,
    // the system opens the URI and the desktop shows the notification.
    void onExit(std::function<void()> handler) { m_exit = std::move(handler); }
    void onOpenUri(std::function<void(const QString&, const QString&)> handler);
    void onNotify(std::function<void(const Notification&)> handler);

private:
    void showGround();
    void followTheDesktop();

    class RoutedUris : public UriOpener {
    public:
        std::function<void(const QString&, const QString&)> handler;
        void open(const QString& uri, const QString& target) override;
    };
    class RoutedNotifications : public Notifier {
    public:
        RoutedNotifications();
        std::function<void(const Notification&)> handler;
        void notify(const Notification& notification) override;

    private:
        DesktopNotifier m_desktop;
    };

    // First, so that it goes last: elements on the stage that count their work (the street map's
    // requests) end it as they go, when the stage goes.
    Activity m_activity;
    // Before the stage, so that they go after it: elements end their timers (the street map's
    // glide) and tweens as they go.
    std::unique_ptr<Clock> m_clock;
    VirtualClock* m_virtualClock = nullptr;
    Tweens m_positionTweens;
    Tweens m_fadeTweens;
    Look m_look;
    PictureLibrary m_pictures;
    Layouts m_layouts;
    Stage m_stage;
    DeviceView m_view;
    std::unique_ptr<NetworkInfo> m_network;
    RoutedUris m_uris;
    RoutedNotifications m_notifications;
    HttpClient m_http;
    std::unique_ptr<QFutureWatcher<void>> m_portalBus;
    std::unique_ptr<AppearancePortal> m_portal;
    std::function<void()> m_exit;
    Services m_services;
};

} // namespace platform
