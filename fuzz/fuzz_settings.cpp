// A settings file: whatever it holds, reading it gives settings or one line that says what is
// wrong.

#include "FuzzInput.h"
#include "system/Settings.h"

#include <QCoreApplication>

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
    if (settings.ok() && settings.value().networkTimeoutMs <= 0)
        qFatal("settings were read with a time limit of %d ms", settings.value().networkTimeoutMs);
    return 0;
}
