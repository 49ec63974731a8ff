#pragma once

#include <QNetworkAccessManager>

namespace platform {

// The app's way onto the network. Its servers are reached directly, never through a proxy. On
// a device without a network every request fails at once, as on a phone with none, and
// nothing leaves the device: not even a server on this machine is reached.
class NetworkAccess : public QNetworkAccessManager {
public:
    NetworkAccess(bool offline, QObject* parent);

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override;

private:
    bool m_offline;
};

} // namespace platform
