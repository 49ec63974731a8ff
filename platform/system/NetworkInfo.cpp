/*
 * Supplies the interface list from one of two sources: the operating system, queried through Qt on
 * each call, or a text description parsed into a fixed list. Both give pairs of a name and an
 * active flag.
 */
#include "system/NetworkInfo.h"

#include <QNetworkInterface>

namespace platform {

QList<NetworkInterface> SystemNetworkInfo::interfaces() const {
    QList<NetworkInterface> out;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        // An interface can be switched on without having a working link, so both flags are
        // required.
        const bool active =
            flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning);
        QString name = iface.name();
        switch (iface.type()) {
        case QNetworkInterface::Wifi:
        case QNetworkInterface::Ethernet:
            name = QStringLiteral("WIFI");
            break;
        case QNetworkInterface::Phonet:
        case QNetworkInterface::Ppp:
        case QNetworkInterface::Ieee80216:
        case QNetworkInterface::Ieee802154:
            name = QStringLiteral("mobile");
            break;
        default:
            break;
        }
        out.append({name, active});
    }
    return out;
}

std::optional<QList<NetworkInterface>> FixedNetworkInfo::parse(const QString& description) {
    // An empty list is a valid result, distinct from the nullopt that reports a malformed text.
    if (description == QLatin1String("none"))
        return QList<NetworkInterface>();
    QList<NetworkInterface> out;
    for (const QString& item : description.split(',')) {
        // Splitting at the last colon lets a name hold colons itself: eth0:1:up is the active
        // interface eth0:1. An item without a colon or without a name fails the whole text.
        const qsizetype colon = item.lastIndexOf(':');
        if (colon <= 0)
            return std::nullopt;
        const QString state = item.mid(colon + 1);
        if (state != QLatin1String("up") && state != QLatin1String("down"))
            return std::nullopt;
        out.append({item.left(colon), state == QLatin1String("up")});
    }
    return out;
}

} // namespace platform
