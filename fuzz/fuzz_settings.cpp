// A settings file: whatever it holds, reading it gives settings or one line that says what is
// wrong, and that line never shows the map's access key whole.

#include "FuzzInput.h"
#include "system/Settings.h"

#include <QCoreApplication>
#include <QSettings>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Left for the exit to take: the devices and fonts the run made are let go after it.
    static auto* app = new QCoreApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzz::scratchFile(QStringLiteral("settings.ini"), fuzz::bytesOf(data, size));
    const platform::Outcome<platform::Settings> settings = platform::Settings::load(path);
    if (!settings.ok() && (settings.problem().isEmpty() || settings.problem().contains('\n')))
        qFatal("a settings problem is not one line: %s", qPrintable(settings.problem()));
    if (!settings.ok() && settings.problem().startsWith(QStringLiteral("setting map/accessKey "))) {
        // Past the file's name and the setting's own, what is left of the line is the message's
        // words, none of them a key this long without a blank.
        QString rest = settings.problem();
        rest.remove(path).remove(QStringLiteral("map/accessKey"));
        const QString key = QSettings(path, QSettings::IniFormat).value("map/accessKey").toString();
        if (key.size() >= 8 && !key.contains(' ') && rest.contains(key))
            qFatal("a settings problem shows the whole access key: %s", qPrintable(settings.problem()));
    }
    if (settings.ok() && settings.value().networkTimeoutMs <= 0)
        qFatal("settings were read with a time limit of %d ms", settings.value().networkTimeoutMs);
    if (settings.ok() && !QStringList{"light", "dark", "system"}.contains(settings.value().colorScheme))
        qFatal("settings were read with the colour scheme %s", qPrintable(settings.value().colorScheme));
    return 0;
}
