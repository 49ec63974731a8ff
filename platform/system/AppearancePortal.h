#pragma once

#include "display/Palette.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariant>
#include <optional>

class QDBusVariant;
class QDBusPendingCallWatcher;

namespace platform {

// The scheme the freedesktop appearance setting asks for, from its value as the desktop
// portal gives it (`org.freedesktop.appearance` `color-scheme`, an unsigned number inside one
// or more variants): 1, prefer dark, is the dark scheme; 0, no preference, and 2, prefer
// light, the light one. Anything else says nothing.
std::optional<ColorScheme> schemeFromPortal(const QVariant& value);

// The desktop's colour scheme, read from the desktop portal's settings on a session bus and
// followed while the app runs. The first read is asynchronous, so nothing waits for it: until
// its answer comes (at most `timeoutMs` later) the app keeps the scheme it has. A bus without
// a portal, a portal that does not answer in time and an answer that says nothing leave that
// scheme as it is.
class AppearancePortal : public QObject {
    Q_OBJECT

public:
    // Reads from the bus given; a bus that is not connected is no portal.
    AppearancePortal(const QDBusConnection& bus, int timeoutMs, QObject* parent = nullptr);
    ~AppearancePortal() override;

    // The first read has not been answered yet.
    bool isReading() const { return m_read != nullptr; }

signals:
    // The portal's answer to the first read, and every change of the setting after it.
    void schemeChanged(platform::ColorScheme scheme);

private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void answered(QDBusPendingCallWatcher* call);

    QDBusConnection m_bus;
    QDBusPendingCallWatcher* m_read = nullptr;
    bool m_changed = false;
};

} // namespace platform
