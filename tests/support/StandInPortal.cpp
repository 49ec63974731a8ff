/*
 * Gives a test a private D-Bus session bus and a settings portal on it. SessionBus writes a
 * configuration, starts dbus-daemon with it and keeps the address the daemon prints; an empty
 * address means that no bus runs. StandInPortal registers itself on a connection to that bus, and
 * its value decides whether Read answers, fails or stays silent. PortalOnABus starts the two in
 * that order.
 */
#include "StandInPortal.h"

#include <QFile>
#include <QStandardPaths>

namespace {

// The longest wait for each piece of the daemon's output, and for its end after a polite request
// to stop.
constexpr int kStartMs = 10000;

// A session bus with no folders of services to start and every name free to own.
constexpr const char* kConfig =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

SessionBus::SessionBus() {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty() || !m_dir.isValid())
        return;
    const QString config = m_dir.filePath(QStringLiteral("session.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QString::fromUtf8(kConfig).arg(m_dir.path()).toUtf8());
    file.close();
    // The daemon stays in the foreground so that QProcess can stop it, and prints its address to
    // standard output, where the loop below reads it.
    m_daemon.start(daemon, {"--config-file", config, "--nofork", "--print-address=1"});
    QByteArray out;
    // The address may arrive in pieces, so reading goes on until a line is whole, or until a wait
    // runs out or the daemon ends.
    while (!out.contains('\n') && m_daemon.waitForReadyRead(kStartMs))
        out += m_daemon.readAllStandardOutput();
    m_address = QString::fromUtf8(out.left(out.indexOf('\n'))).trimmed();
}

SessionBus::~SessionBus() {
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(kStartMs))
            m_daemon.kill();
        m_daemon.waitForFinished();
    }
}

QDBusConnection SessionBus::connect(const QString& name) const {
    return QDBusConnection::connectToBus(m_address, name);
}

bool StandInPortal::serve(const QDBusConnection& bus) {
    m_bus = bus;
    return m_bus->isConnected() && m_bus->registerService(QStringLiteral("org.freedesktop.portal.Desktop")) &&
           m_bus->registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                                 QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
}

void StandInPortal::change(const QVariant& value, const QString& group, const QString& key) {
    emit SettingChanged(group, key, QDBusVariant(value));
}

QDBusVariant StandInPortal::Read(const QString& group, const QString& key) {
    ++m_reads;
    if (!m_value) {
        // Kept waiting: the reply is never sent.
        setDelayedReply(true);
        return {};
    }
    if (group != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme")) {
        // The error is the reply to the caller, and the empty value returned after it is not sent.
        sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                       QStringLiteral("no such setting"));
        return {};
    }
    // The portal's Read wraps the value in a second variant.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(*m_value)));
}

bool PortalOnABus::start() {
    m_bus = std::make_unique<SessionBus>();
    // A machine without a bus is no failure here: the result is true, and isRunning() tells the
    // caller to skip.
    return !m_bus->isRunning() || m_portal.serve(m_bus->connect(QStringLiteral("portal")));
}
