// The conference data server's time check: whatever "timecheck.xml" holds, reading its time
// stamp and comparing it with the one applied never fails, a stamp that is no time calls for no
// update over one applied, and no stamp calls for an update over itself.

#include "FuzzInput.h"
#include "UpdateFile.h"
#include "XmlTree.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Left for the exit to take: the devices and fonts the run made are let go after it.
    static auto* app = new QCoreApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<XmlElement> root = parseXml(fuzz::bytesOf(data, size));
    if (!root)
        return 0;
    const std::optional<QDateTime> stamp = serverTimeStamp(*root);
    if (!stamp)
        return 0;
    const QDateTime applied(QDate(2012, 4, 14), QTime(18, 0));
    if (!stamp->isValid() && updateNeeded(applied, *stamp))
        qFatal("a time stamp that is no time calls for an update");
    updateNeeded(std::nullopt, *stamp);
    if (updateNeeded(*stamp, *stamp))
        qFatal("a time stamp calls for an update over itself");
    return 0;
}
