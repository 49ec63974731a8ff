#pragma once

#include "system/AppFolders.h"
#include "system/EarlyInstall.h"
#include "system/Settings.h"

#include <functional>

namespace platform {

class Activity;
class Clock;
class HttpClient;
class Layouts;
class Look;
class NetworkInfo;
class Notifier;
class PictureLibrary;
class Stage;
class Tweens;
class UriOpener;

// Everything the app is given by the composition root: the facilities of the device it runs on.
struct Services {
    Stage& stage;
    Layouts& layouts;
    PictureLibrary& pictures;
    Clock& clock;
    Tweens& positionTweens;
    Tweens& fadeTweens;
    NetworkInfo& network;
    HttpClient& http;
    UriOpener& uris;
    // The desktop's notifications (the driver's event lines under the driver).
    Notifier& notifier;
    Activity& activity;
    AppFolders folders;
    Settings settings;
    // Ends the app.
    std::function<void()> exitApp;
    // One line of diagnostics for the people who maintain the app (standard error).
    std::function<void(const QString&)> log;
    // Installs a package database into storage when storage lacks it, or checks the copy that
    // storage holds (installDatabase), waiting for a copy or check that began as the process
    // started.
    std::function<Outcome<StoredDatabase>(const DatabaseFile&)> install;
    // The colour scheme the screens are drawn in, and the palette of its colours.
    Look& look;
};

} // namespace platform
