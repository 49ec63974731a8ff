#include "net/HttpClient.h"

#include "net/NetworkAccess.h"
#include "net/OneTimeBody.h"
#include "system/Activity.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>

namespace platform {

namespace {

// What the network may hold for a request while the event thread is busy, before it stops
// reading: a server faster than the app waits rather than filling memory.
constexpr qint64 kReadBufferBytes = qint64{1024} * 1024;
// The room an answer of no declared length starts with; it doubles as the answer grows.
constexpr qint64 kFirstRoomBytes = qint64{64} * 1024;

HttpError errorOf(const QNetworkReply& reply) {
    // Refused on its certificate: the reply itself reports the abort that refused it.
    if (reply.property("refusedAsInsecure").toBool())
        return {HttpError::Kind::Insecure, 0, reply.errorString()};
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() >= 400)
        return {HttpError::Kind::HttpStatus, status.toInt(), reply.errorString()};
    switch (reply.error()) {
    case QNetworkReply::ConnectionRefusedError:
        return {HttpError::Kind::Refused, 0, reply.errorString()};
    case QNetworkReply::TimeoutError:
        return {HttpError::Kind::TimedOut, 0, reply.errorString()};
    // Only the end of the client aborts a request that has not ended for a reason of its own.
    case QNetworkReply::OperationCanceledError:
        return {HttpError::Kind::Cancelled, 0, reply.errorString()};
    case QNetworkReply::NetworkSessionFailedError:
        return {HttpError::Kind::Offline, 0, reply.errorString()};
    // The connection closed before the answer, and the form that had gone out is not sent again.
    case QNetworkReply::ContentReSendError:
        return {HttpError::Kind::Network, 0,
                QStringLiteral("the connection closed before an answer; the form was not sent again")};
    case QNetworkReply::SslHandshakeFailedError:
        return {HttpError::Kind::Insecure, 0, reply.errorString()};
    default:
        return {HttpError::Kind::Network, 0, reply.errorString()};
    }
}

} // namespace

HttpRequest::HttpRequest(QNetworkReply* reply, qint64 maxBytes, int timeoutMs, Activity& activity,
                         QObject* parent)
    : QObject(parent)
    , m_reply(reply)
    , m_maxBytes(maxBytes)
    , m_activity(activity)
    , m_deadline(timeoutMs) {
    m_activity.begin();
    m_timeLimit.setSingleShot(true);
    connect(&m_timeLimit, &QTimer::timeout, this, [this, timeoutMs] {
        // A timer may fire up to a twentieth of its interval early, at a round moment that saves
        // wake-ups; the deadline decides, and what is left of it is waited for again.
        if (!m_deadline.hasExpired()) {
            m_timeLimit.start(int(m_deadline.remainingTime()));
            return;
        }
        stop(HttpError::Kind::TimedOut, QStringLiteral("no complete answer within %1 ms").arg(timeoutMs));
    });
    m_timeLimit.start(timeoutMs);
    connect(reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>&) {
        m_reply->setProperty("refusedAsInsecure", true);
        m_reply->abort();
    });
    reply->setReadBufferSize(kReadBufferBytes);
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpRequest::headersArrived);
    connect(reply, &QNetworkReply::readyRead, this, &HttpRequest::bytesArrived);
    connect(reply, &QNetworkReply::finished, this, &HttpRequest::replyFinished);
}

void HttpRequest::cancel() {
    if (!m_ended)
        stop(HttpError::Kind::Cancelled, QStringLiteral("cancelled"));
}

void HttpRequest::headersArrived() {
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (!length.isValid())
        return;
    if (length.toLongLong() > m_maxBytes) {
        stop(HttpError::Kind::TooLarge,
             QStringLiteral("the answer declares %1 bytes, more than the %2 allowed")
                 .arg(length.toLongLong())
                 .arg(m_maxBytes));
        return;
    }
    // Room for the whole answer at once; pages are only taken as its bytes arrive.
    m_body.reserve(std::max(m_body.size(), qsizetype(length.toLongLong())));
}

void HttpRequest::bytesArrived() {
    // Read as it arrives, straight into the body and never more than a byte past the limit, so
    // that an answer past the limit ends the request there. The body's room doubles as it fills,
    // up to the limit: an answer costs about its size, and one past the limit about the limit.
    for (qint64 available = m_reply->bytesAvailable(); available > 0; available = m_reply->bytesAvailable()) {
        const qint64 had = m_body.size();
        const qint64 wanted = std::min(available, m_maxBytes + 1 - had);
        if (had + wanted > m_body.capacity())
            m_body.reserve(qsizetype(std::min(
                std::max({had + wanted, 2 * qint64(m_body.capacity()), kFirstRoomBytes}), m_maxBytes + 1)));
        m_body.resize(qsizetype(had + wanted));
        const qint64 read = m_reply->read(m_body.data() + had, wanted);
        m_body.resize(qsizetype(had + std::max<qint64>(read, 0)));
        if (m_body.size() > m_maxBytes) {
            stop(HttpError::Kind::TooLarge,
                 QStringLiteral("the answer is larger than %1 bytes").arg(m_maxBytes));
            return;
        }
        if (read <= 0)
            return;
    }
}

void HttpRequest::replyFinished() {
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        emit httpStatus(status.toInt());
    if (m_ended) // cancelled on hearing the status
        return;
    if (m_reply->error() == QNetworkReply::NoError) {
        bytesArrived();
        if (m_ended)
            return;
        const QByteArray body = std::move(m_body);
        end();
        emit completed(body);
    } else {
        const HttpError error = errorOf(*m_reply);
        end();
        emit failed(error);
    }
}

void HttpRequest::stop(HttpError::Kind kind, const QString& message) {
    // The reply's own end, which abort() reports at once, is not this request's outcome.
    disconnect(m_reply, nullptr, this, nullptr);
    m_reply->abort();
    end();
    emit failed({kind, 0, message});
}

void HttpRequest::end() {
    m_ended = true;
    m_timeLimit.stop();
    m_activity.end();
    m_reply->deleteLater();
    deleteLater();
}

HttpClient::HttpClient(Activity& activity, int timeoutMs, bool offline)
    : m_activity(activity)
    , m_timeoutMs(timeoutMs)
    , m_manager(new NetworkAccess(offline, this)) {}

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

HttpRequest* HttpClient::get(const QUrl& url, qint64 maxBytes) {
    return new HttpRequest(m_manager->get(QNetworkRequest(url)), maxBytes, m_timeoutMs, m_activity, this);
}

HttpRequest* HttpClient::postForm(const QUrl& url, const QList<std::pair<QString, QString>>& fields,
                                  qint64 maxBytes) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    auto* body = new OneTimeBody(formBody(fields), nullptr);
    request.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
    QNetworkReply* reply = m_manager->post(request, body);
    body->setParent(reply);
    // The head of a redirection reaches the reply before the network layer rewinds the body for
    // the new address.
    connect(reply, &QNetworkReply::metaDataChanged, body, [reply, body] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 307 || status == 308)
            body->redirected();
    });
    return new HttpRequest(reply, maxBytes, m_timeoutMs, m_activity, this);
}

} // namespace platform
