#include "system/UriOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

void SystemUriOpener::open(const QString& uri, const QString&) {
    // A desktop has no named windows; the system application decides where the page opens.
    QDesktopServices::openUrl(QUrl(uri, QUrl::TolerantMode));
}

} // namespace platform
