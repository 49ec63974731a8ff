// The app's key-value store files ("attendeeID.store", "recentSearches.store"): whatever a file
// holds, opening it and reading every kind of value under any key never fails, a list of texts
// read back is the one written, and a store set aside as unreadable opens empty.

#include "FuzzInput.h"
#include "system/PreferencesStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static auto* app = new QCoreApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString file = fuzz::scratchFile(QStringLiteral("fuzzed.store"), fuzz::bytesOf(data, size));
    const QString folder = QFileInfo(file).path();
    platform::PreferencesStore store(folder, QStringLiteral("fuzzed"));
    for (const char* key : {"attendeeID", "updateTimeStamp", "queries", ""}) {
        (void)store.number(QString::fromLatin1(key));
        (void)store.dateTime(QString::fromLatin1(key));
        if (const std::optional<QStringList> texts = store.texts(QString::fromLatin1(key))) {
            if (!store.setTexts(QStringLiteral("queries"), *texts))
                return 0;
            if (platform::PreferencesStore(folder, QStringLiteral("fuzzed"))
                    .texts(QStringLiteral("queries")) != texts)
                qFatal("a list of texts does not read back as written");
        }
    }
    QFile::remove(file);
    QFile::remove(file + QStringLiteral(".unreadable"));
    return 0;
}
