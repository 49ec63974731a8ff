#include "system/AppearancePortal.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// The portal's Read wraps the value in a second variant; a value deeper than this is nonsense.
constexpr int kDeepestVariant = 4;

} // namespace

std::optional<ColorScheme> schemeFromPortal(const QVariant& value) {
    QVariant v = value;
    for (int depth = 0; v.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth) {
        if (depth == kDeepestVariant)
            return std::nullopt;
        v = v.value<QDBusVariant>().variant();
    }
    // Exactly the unsigned number the setting is: a text "1" or a signed 1 is no answer.
    if (v.metaType() != QMetaType::fromType<uint>())
        return std::nullopt;
    switch (v.toUInt()) {
    case 1:
        return ColorScheme::Dark;
    case 0:
    case 2:
        return ColorScheme::Light;
    default:
        return std::nullopt;
    }
}

AppearancePortal::AppearancePortal(const QDBusConnection& bus, int timeoutMs, QObject* parent)
    : QObject(parent)
    , m_bus(bus) {
    if (!m_bus.isConnected())
        return;
    // The slot's argument type is found by its name, which is known only once registered.
    qRegisterMetaType<QDBusVariant>();
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                  SLOT(settingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    read << kGroup << kKey;
    m_read = new QDBusPendingCallWatcher(m_bus.asyncCall(read, timeoutMs), this);
    connect(m_read, &QDBusPendingCallWatcher::finished, this, &AppearancePortal::answered);
}

AppearancePortal::~AppearancePortal() = default;

void AppearancePortal::answered(QDBusPendingCallWatcher* call) {
    call->deleteLater();
    m_read = nullptr;
    const QDBusPendingReply<QDBusVariant> reply = *call;
    // A change heard while the read was on its way is newer than its answer.
    if (reply.isError() || m_changed)
        return;
    if (const auto scheme = schemeFromPortal(QVariant::fromValue(reply.value())))
        emit schemeChanged(*scheme);
}

void AppearancePortal::settingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    if (group != kGroup || key != kKey)
        return;
    m_changed = true;
    if (const auto scheme = schemeFromPortal(QVariant::fromValue(value)))
        emit schemeChanged(*scheme);
}

} // namespace platform
