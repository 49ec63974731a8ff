// Desktop notifications on a real session bus: a dbus-daemon of the test's own (a session bus
// that starts none of the machine's services) and, on it, a small notification service of its own that
// records every Notify call and tells of an action the way a desktop's service does. What the app sends, the
// default action coming back as the session to open, and every way without a service.

#include "StandInNotifications.h"
#include "StandInPortal.h"
#include "system/DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTemporaryDir>
#include <QTest>

using platform::DesktopNotifier;
using platform::Notification;

namespace {

constexpr int kWaitMs = 10000;

} // namespace

class NotificationsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!m_bus.isRunning())
            QSKIP(PortalOnABus::kNoBus);
        m_address = m_bus.address();
    }

    void cleanupTestCase() {
        QDBusConnection::disconnectFromBus("service");
        QDBusConnection::disconnectFromBus("app");
    }

    void aReminderGoesToTheServiceAndItsActionComesBack() {
        QDBusConnection service = offerService();
        DesktopNotifier notifier(QDBusConnection::connectToBus(m_address, "app"));
        QList<std::uint32_t> opened;
        QList<Notification> undelivered;
        connect(&notifier, &platform::Notifier::activated, this, [&](std::uint32_t id) { opened << id; });
        connect(&notifier, &platform::Notifier::undelivered, this,
                [&](const Notification& n) { undelivered << n; });

        notifier.notify({"Sync Done Right", "Starts at 2:15 PM in Room 204", 1054});
        notifier.notify({"Paper Prototypes", "Starts at 2:30 PM in Room 206", 1055});
        QTRY_COMPARE_WITH_TIMEOUT(m_service.calls.size(), 2, kWaitMs);
        const NotifyCall& call = m_service.calls.first();
        QCOMPARE(call.appName, QString("Quillon 2012"));
        QCOMPARE(call.replacesId, 0u);
        QCOMPARE(call.icon, QString("io.quillon.Guide"));
        QCOMPARE(call.summary, QString("Sync Done Right"));
        QCOMPARE(call.body, QString("Starts at 2:15 PM in Room 204"));
        QCOMPARE(call.actions, (QStringList{"default", "Open"}));
        QCOMPARE(call.hints.value("desktop-entry").toString(), QString("io.quillon.Guide"));
        QCOMPARE(call.timeout, -1);

        // Ids 101 and 102. Another client's notification, an action other than the default and
        // one closed before are none of the app's to open.
        QVERIFY(m_service.send("ActionInvoked", {uint{7}, QString("default")}));
        QVERIFY(m_service.send("ActionInvoked", {uint{101}, QString("snooze")}));
        QVERIFY(m_service.send("NotificationClosed", {uint{102}, uint{2}}));
        QVERIFY(m_service.send("ActionInvoked", {uint{102}, QString("default")}));
        QVERIFY(m_service.send("ActionInvoked", {uint{101}, QString("default")}));
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, kWaitMs);
        QCOMPARE(opened.first(), 1054u);
        QVERIFY(undelivered.isEmpty());
        m_service.withdraw();
    }

    void withoutAServiceTheReminderComesBack() {
        DesktopNotifier notifier(QDBusConnection::connectToBus(m_address, "app"));
        QList<Notification> undelivered;
        connect(&notifier, &platform::Notifier::undelivered, this,
                [&](const Notification& n) { undelivered << n; });
        notifier.notify({"Sync Done Right", "Starts at 2:15 PM in Room 204", 1054});
        QVERIFY(undelivered.isEmpty()); // never before notify has returned
        QTRY_COMPARE_WITH_TIMEOUT(undelivered.size(), 1, kWaitMs);
        QCOMPARE(undelivered.first().body, QString("Starts at 2:15 PM in Room 204"));
        QCOMPARE(undelivered.first().sessionID, 1054u);
    }

    // A service of that name that does not offer the interface refuses the call.
    void aServiceThatRefusesIsNone() {
        QDBusConnection service = QDBusConnection::connectToBus(m_address, "service");
        QVERIFY(service.registerService("org.freedesktop.Notifications"));
        DesktopNotifier notifier(QDBusConnection::connectToBus(m_address, "app"));
        QList<Notification> undelivered;
        connect(&notifier, &platform::Notifier::undelivered, this,
                [&](const Notification& n) { undelivered << n; });
        notifier.notify({"Sync Done Right", "Starts at 2:15 PM in Room 204", 1054});
        QTRY_COMPARE_WITH_TIMEOUT(undelivered.size(), 1, kWaitMs);
        service.unregisterService("org.freedesktop.Notifications");
    }

    void withoutABusTheReminderComesBack() {
        DesktopNotifier notifier(
            QDBusConnection::connectToBus("unix:path=" + m_dir.filePath("no-bus"), "nowhere"));
        QList<Notification> undelivered;
        connect(&notifier, &platform::Notifier::undelivered, this,
                [&](const Notification& n) { undelivered << n; });
        notifier.notify({"Sync Done Right", "Starts at 2:15 PM in Room 204", 1054});
        QVERIFY(undelivered.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(undelivered.size(), 1, kWaitMs);
        QDBusConnection::disconnectFromBus("nowhere");
    }

private:
    QDBusConnection offerService() {
        QDBusConnection service = QDBusConnection::connectToBus(m_address, "service");
        if (!m_service.serve(service))
            qFatal("the test's notification service is not on the bus");
        return service;
    }

    SessionBus m_bus;
    QTemporaryDir m_dir;
    QString m_address;
    StandInNotifications m_service;
};

QTEST_GUILESS_MAIN(NotificationsTest)
#include "test_platform_notifications.moc"
