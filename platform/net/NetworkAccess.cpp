#include "net/NetworkAccess.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTimer>

namespace platform {

namespace {

// The reply of a device without a network: it fails as soon as the caller is back in the event
// loop, as a real reply reports a failure, and an abort before then ends it as it ends one.
class NoNetworkReply : public QNetworkReply {
public:
    NoNetworkReply(QNetworkAccessManager::Operation op, const QNetworkRequest& request, QObject* parent)
        : QNetworkReply(parent) {
        setRequest(request);
        setUrl(request.url());
        setOperation(op);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        QTimer::singleShot(
            0, this, [this] { end(NetworkSessionFailedError, QStringLiteral("the device has no network")); });
    }
    void abort() override { end(OperationCanceledError, QStringLiteral("cancelled")); }

protected:
    qint64 readData(char*, qint64) override { return -1; }

private:
    void end(NetworkError code, const QString& message) {
        if (isFinished())
            return;
        setError(code, message);
        setFinished(true);
        emit errorOccurred(code);
        emit finished();
    }
};

} // namespace

NetworkAccess::NetworkAccess(bool offline, QObject* parent)
    : QNetworkAccessManager(parent)
    , m_offline(offline) {
    setProxy(QNetworkProxy::NoProxy);
}

QNetworkReply* NetworkAccess::createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) {
    if (m_offline)
        return new NoNetworkReply(op, request, this);
    return QNetworkAccessManager::createRequest(op, request, data);
}

} // namespace platform
