#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// One Notify call, as the service received it.
struct NotifyCall {
    QString appName;
    uint replacesId;
    QString icon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int timeout;
};

// A small freedesktop notification service of the test's own (org.freedesktop.Notifications),
// on a connection of the test's to a bus of its own: it records every Notify call, answers each
// with the next id from 101, and tells of an action or a close the way a desktop's service does.
// Lives on the test's event loop, which must run for it to answer.
class StandInNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QList<NotifyCall> calls;

    // Offers the service on the connection; false when it cannot be.
    bool serve(const QDBusConnection& bus);
    void withdraw();
    // Sends one of the interface's signals ("ActionInvoked", "NotificationClosed").
    bool send(const QString& signal, const QVariantList& arguments);

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout);
    QStringList GetCapabilities() { return {"actions", "body"}; }

private:
    QDBusConnection m_bus{QString()};
};
