#pragma once

#include "system/AppFolders.h"
#include "system/Settings.h"

#include <functional>

namespace platform {

class Activity;
class Clock;
class HttpClient;
class Layouts;
class Look;
class NetworkInfo;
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
    Activity& activity;
    AppFolders folders;
    Settings settings;
    // Ends the app.
    std::function<void()> exitApp;
    // One line of diagnostics for the people who maintain the app (standard error).
    std::function<void(const QString&)> log;
    // Installs a package file into storage when storage lacks it (AppFolders::install), waiting
    // for a copy that began as the process started.
    std::function<Done(const QString&)> install;
    // The colour scheme the screens are drawn in, and the palette of its colours.
    Look& look;
};

} // namespace platform
