/*
 * Plays the desktop's notification service on a test's bus connection. serve() must come first,
 * since it sets the connection that send() and withdraw() use, and it empties the record of calls.
 */
#include "StandInNotifications.h"

#include <QDBusMessage>

namespace {
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kName = QStringLiteral("org.freedesktop.Notifications");
} // namespace

bool StandInNotifications::serve(const QDBusConnection& bus) {
    calls.clear();
    m_bus = bus;
    // The object goes up before the name, so a client that sees the name appear finds the object
    // there.
    return m_bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots) && m_bus.registerService(kName);
}

void StandInNotifications::withdraw() {
    m_bus.unregisterService(kName);
    m_bus.unregisterObject(kPath);
}

bool StandInNotifications::send(const QString& signal, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createSignal(kPath, kName, signal);
    message.setArguments(arguments);
    return m_bus.send(message);
}

uint StandInNotifications::Notify(const QString& appName, uint replacesId, const QString& icon,
                                  const QString& summary, const QString& body, const QStringList& actions,
                                  const QVariantMap& hints, int timeout) {
    calls.append({appName, replacesId, icon, summary, body, actions, hints, timeout});
    // The size is taken after the append, so the first call since serve() returns 101.
    return 100 + static_cast<uint>(calls.size());
}
