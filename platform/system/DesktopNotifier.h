#pragma once

#include "system/Notifier.h"

#include <QDBusConnection>
#include <QHash>
#include <optional>

class QDBusPendingCallWatcher;

namespace platform {

// Notifications through the freedesktop notification service (`org.freedesktop.Notifications`)
// on the session bus: the summary and body, the app's icon and desktop entry, and a default
// action. The bus is reached at the first notification, not before (nothing of it slows the
// start). A bus without the service, a service that refuses or does not answer within a few
// seconds, or no bus at all: the notification is undelivered.
class DesktopNotifier : public Notifier {
    Q_OBJECT

public:
    // On the given bus; the user's session bus when none is given.
    explicit DesktopNotifier(std::optional<QDBusConnection> bus = std::nullopt);

    void notify(const Notification& notification) override;

private slots:
    void actionInvoked(uint id, const QString& actionKey);
    void notificationClosed(uint id, uint reason);

private:
    QDBusConnection& bus();
    void answered(QDBusPendingCallWatcher* watcher, const Notification& notification);

    std::optional<QDBusConnection> m_bus;
    bool m_listening = false;
    // The service's ids of the notifications on show, and their sessions.
    QHash<uint, std::uint32_t> m_shown;
};

} // namespace platform
