#pragma once

#include "Outcome.h"

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <variant>

namespace platform {

// The app's settings. Every key is declared once, in `Settings::keys()`, with its type, its
// default and what its value must be; the defaults point at the stand-in services on 127.0.0.1,
// so the bundled app works out of the box, and a settings file (INI) may replace any of them.
struct Settings {
    struct Key;

    QString updateBaseUrl;
    QString surveyServiceUrl;
    QString mapAccessKey;
    QString mapTileUrl;
    QString mapAttribution;
    QString creditsBlog;
    QString creditsEmail;
    QString creditsTwitter;
    int networkTimeoutMs = 0;
    // The IANA name of the zone the programme's times are in: the venue's.
    QString conferenceTimeZone;
    // "light", "dark", or "system": the scheme the desktop's appearance setting asks for.
    QString colorScheme;

    // Every setting at its declared default.
    Settings();

    // Reads an INI file over the defaults. A missing file, a line of the wrong form, an unknown
    // key or a value of the wrong form is a one-line problem.
    static Outcome<Settings> load(const QString& path);

    // The settings file of an installed app when none is named, as the desktop's folders for
    // configuration give it: quillon-guide/settings.ini under $XDG_CONFIG_HOME (~/.config when
    // unset), then under each folder of $XDG_CONFIG_DIRS in order (/etc/xdg when unset); the
    // first that exists, or an empty text when none does. Relative folders are not looked in.
    static QString locate(const QProcessEnvironment& environment);

    // The declaration of every key, in the order the README's table lists them.
    static const QList<Key>& keys();
};

// One key of the settings file: where it is ("section/name"), what it holds, its default as the
// file would write it, and the rule its value must follow, in the words a message uses for it.
struct Settings::Key {
    enum class Type { Text, Number };

    const char* name;
    Type type;
    const char* defaultValue;
    const char* form;
    bool (*valid)(const QString& value);
    std::variant<QString Settings::*, int Settings::*> field;
    // A secret (the map's access key), which no message shows whole.
    bool secret = false;

    // The setting's value in the settings, from a text that follows the rule.
    void set(Settings& settings, const QString& value) const;
};

} // namespace platform
