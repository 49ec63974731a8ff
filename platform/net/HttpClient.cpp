#include "net/HttpClient.h"

#include "system/Activity.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace platform {

HttpClient::HttpClient(Activity& activity, int timeoutMs)
    : m_activity(activity)
    , m_timeoutMs(timeoutMs)
    , m_manager(new QNetworkAccessManager(this)) {
    // The stand-in services and the conference's own servers are reached directly.
    m_manager->setProxy(QNetworkProxy::NoProxy);
}

HttpClient::~HttpClient() = default;

QByteArray HttpClient::formBody(const QList<std::pair<QString, QString>>& fields) {
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        // Everything but the unreserved characters is escaped, "+" included, which a server
        // would otherwise read as a blank.
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

HttpRequest* HttpClient::get(const QUrl& url) {
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeoutMs);
    return track(m_manager->get(request));
}

HttpRequest* HttpClient::postForm(const QUrl& url, const QList<std::pair<QString, QString>>& fields) {
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    return track(m_manager->post(request, formBody(fields)));
}

HttpRequest* HttpClient::track(QNetworkReply* reply) {
    auto* request = new HttpRequest(this);
    m_activity.begin();
    QPointer<HttpRequest> target(request);
    connect(reply, &QNetworkReply::sslErrors, reply, [reply](const QList<QSslError>&) {
        reply->setProperty("refusedAsInsecure", true);
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, target] {
        m_activity.end();
        reply->deleteLater();
        if (!target)
            return;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid())
            emit target->httpStatus(status.toInt());
        const auto error = reply->error();
        if (error == QNetworkReply::NoError)
            emit target->completed(QString::fromUtf8(reply->readAll()));
        else if (error == QNetworkReply::SslHandshakeFailedError ||
                 reply->property("refusedAsInsecure").toBool())
            emit target->securityError(reply->errorString());
        else
            emit target->ioError(reply->errorString());
        target->deleteLater();
    });
    return request;
}

} // namespace platform
