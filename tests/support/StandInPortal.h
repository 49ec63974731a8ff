#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

// A private session bus for one test: a dbus-daemon of the test's own, on a socket in a
// temporary folder, that starts no service of the machine's (so no desktop's own portal
// answers in place of the test's), stopped with the object. Not running when the machine has
// no dbus-daemon.
class SessionBus {
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    bool isRunning() const { return !m_address.isEmpty(); }
    // What DBUS_SESSION_BUS_ADDRESS says to reach it.
    const QString& address() const { return m_address; }
    // A connection of the test's own to the bus, under a name of the caller's.
    QDBusConnection connect(const QString& name) const;

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

// The desktop portal's settings as a desktop would serve them, for the appearance setting
// alone, on a connection of the test's: it answers Read with the value it was given (an
// unsigned number normally, or anything else), or never answers while it is silent, and sends
// SettingChanged when the test changes the value. Lives on the test's event loop, which must
// run for it to answer.
class StandInPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // Registers org.freedesktop.portal.Desktop on the bus; false when it cannot.
    bool serve(const QDBusConnection& bus);
    // The value that Read answers with; none leaves every read unanswered.
    void answerWith(std::optional<QVariant> value) { m_value = std::move(value); }
    // Sends SettingChanged for the appearance setting (or another group and key).
    void change(const QVariant& value, const QString& group = QStringLiteral("org.freedesktop.appearance"),
                const QString& key = QStringLiteral("color-scheme"));
    int reads() const { return m_reads; }

public slots:
    QDBusVariant Read(const QString& group, const QString& key);

signals:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    std::optional<QDBusConnection> m_bus;
    std::optional<QVariant> m_value;
    int m_reads = 0;
};

// A session bus of the test's own with the stand-in portal on it, for the test's whole run.
class PortalOnABus {
public:
    // Why a test of the bus is skipped on a machine without one.
    static constexpr const char* kNoBus = "needs dbus-daemon (tools/install-deps installs it)";

    // Starts the bus and serves the portal on it; false when the portal cannot be served on a
    // bus that runs.
    bool start();
    bool isRunning() const { return m_bus && m_bus->isRunning(); }
    SessionBus& bus() { return *m_bus; }
    StandInPortal& portal() { return m_portal; }

private:
    std::unique_ptr<SessionBus> m_bus;
    StandInPortal m_portal;
};
