/*
 * Hands notifications to the desktop's notification service over D-Bus and reports which session
 * the user opened from one. Each goes out as an asynchronous call; the id in the answer is kept
 * with the session's id, and the service's later signals are looked up by it. Without a connected
 * bus, or on an error or a late answer, the notification comes back through undelivered.
 */
#include "system/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <QVariantMap>

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The installed desktop entry and icon of the app.
const QString kAppId = QStringLiteral("io.quillon.Guide");
const QString kAppName = QStringLiteral("Quillon 2012");
const QString kDefaultAction = QStringLiteral("default");
// A service that has not answered by then is taken for none: the app shows the reminder itself
// while it still matters.
constexpr int kAnswerWithinMs = 3000;

} // namespace

DesktopNotifier::DesktopNotifier(std::optional<QDBusConnection> bus)
    : m_bus(std::move(bus)) {}

QDBusConnection& DesktopNotifier::bus() {
    // The session bus is reached at first use, not at construction, and the result is kept even
    // when it is not connected.
    if (!m_bus)
        m_bus = QDBusConnection::sessionBus();
    return *m_bus;
}

void DesktopNotifier::notify(const Notification& notification) {
    QDBusConnection& connection = bus();
    if (!connection.isConnected()) {
        // Told from the event loop, after notify has returned, as a failed call is; the lambda
        // holds its own copy of the notification.
        QTimer::singleShot(0, this, [this, notification] { emit undelivered(notification); });
        return;
    }
    if (!m_listening) {
        // The service tells every client of every action; the ids tell ours.
        connection.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                           SLOT(actionInvoked(uint, QString)));
        connection.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                           SLOT(notificationClosed(uint, uint)));
        m_listening = true;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), kAppId}};
    // Zero replaces no earlier notification, the action list pairs a key with its label, and -1
    // leaves the expiry to the service.
    call << kAppName << uint{0} << kAppId << notification.summary << notification.body
         << QStringList{kDefaultAction, QStringLiteral("Open")} << hints << -1;
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(call, kAnswerWithinMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, notification](QDBusPendingCallWatcher* w) { answered(w, notification); });
}

void DesktopNotifier::answered(QDBusPendingCallWatcher* watcher, const Notification& notification) {
    // Not deleted at once, because this runs inside the watcher's own signal and the reply is
    // still read from it.
    watcher->deleteLater();
    const QDBusPendingReply<uint> reply = *watcher;
    if (reply.isError()) {
        emit undelivered(notification);
        return;
    }
    m_shown.insert(reply.value(), notification.sessionID);
}

void DesktopNotifier::actionInvoked(uint id, const QString& actionKey) {
    // Ids of other apps' notifications are not in the table and are ignored. An entry outlives its
    // activation and goes when the service reports the closing.
    const auto shown = m_shown.constFind(id);
    if (shown == m_shown.cend() || actionKey != kDefaultAction)
        return;
    emit activated(shown.value());
}

void DesktopNotifier::notificationClosed(uint id, uint) {
    m_shown.remove(id);
}

} // namespace platform
