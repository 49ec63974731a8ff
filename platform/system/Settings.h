#pragma once

#include "base/Outcome.h"

#include <QString>

namespace platform {

// The app's settings. Defaults point at the stand-in services on 127.0.0.1, so the bundled app
// works out of the box; a settings file (INI) may replace any of them.
struct Settings {
    QString updateBaseUrl = QStringLiteral("http://127.0.0.1:8412/clients/mobile/quillon/2012/");
    QString surveyServiceUrl = QStringLiteral("http://127.0.0.1:8412");
    QString mapAccessKey = QStringLiteral("Qk9%2BdemoKey%2Fquillon2012%3D%3D1");
    QString mapTileUrl = QStringLiteral("http://127.0.0.1:8412/tiles/{z}/{x}/{y}.png?key={key}");
    QString mapAttribution = QStringLiteral("Street data: Quillon stand-in tile service");
    QString creditsBlog = QStringLiteral("http://blog.quillon-guide.invalid/");
    QString creditsEmail = QStringLiteral("author@quillon-guide.invalid");
    QString creditsTwitter = QStringLiteral("http://twitter.invalid/quillonguide");
    int networkTimeoutMs = 10000;
    // The programme's times are the conference's local time, in this zone (an IANA name).
    QString conferenceTimeZone = QStringLiteral("Europe/Berlin");

    // Reads an INI file over the defaults. A missing file, a line of the wrong form, an unknown
    // key or a value of the wrong form is a one-line problem.
    static Outcome<Settings> load(const QString& path);
};

} // namespace platform
