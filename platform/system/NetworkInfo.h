#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace platform {

struct NetworkInterface {
    QString name;
    bool active = false;
};

// The device's network interfaces, read afresh on every call.
class NetworkInfo {
public:
    virtual ~NetworkInfo() = default;
    virtual QList<NetworkInterface> interfaces() const = 0;
    // A device without any network, on which every request fails at once.
    virtual bool offline() const { return false; }
};

// The operating system's interfaces: a wireless or wired LAN interface is reported as "WIFI",
// a cellular, WWAN or PPP one as "mobile"; loopback and others keep their own names.
class SystemNetworkInfo : public NetworkInfo {
public:
    QList<NetworkInterface> interfaces() const override;
};

// A fixed list, from the command line: "none", or "NAME:up,NAME:down,...".
class FixedNetworkInfo : public NetworkInfo {
public:
    explicit FixedNetworkInfo(QList<NetworkInterface> interfaces)
        : m_interfaces(std::move(interfaces)) {}
    QList<NetworkInterface> interfaces() const override { return m_interfaces; }
    // With no interface at all ("none") nothing can be reached, not even this machine; a list of
    // interfaces, up or down, tells only what the network test sees.
    bool offline() const override { return m_interfaces.isEmpty(); }

    // nullopt when the text is not of that form.
    static std::optional<QList<NetworkInterface>> parse(const QString& description);

private:
    QList<NetworkInterface> m_interfaces;
};

} // namespace platform
