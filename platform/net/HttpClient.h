#pragma once

#include "net/HttpError.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {

class Activity;

// One HTTP request on its way: a fresh object per request, made by HttpClient.
//
// Completion contract: every request ends in exactly one outcome, `completed` with the answer
// or `failed` with its kind, emitted on the event thread after the call that started the
// request has returned; `httpStatus` may come before it. The time limit counts, on real time,
// from the start to the answer's last byte, and never ends a request before it has passed: a
// server that sends slowly fails as TimedOut like one that sends nothing. An answer that
// declares more bytes than the request's size limit, or sends more, fails as TooLarge as soon as
// it does so; reading it takes about its size in memory, and one past the limit about the limit.
// A form is sent once: when its connection closes before the answer it fails rather than going
// again on a new connection (a GET, which changes nothing, may go again). On a device without a
// network every request fails at once as Offline. The object deletes itself after its outcome.
// Only the end of the client itself (the app's end) drops a request without one.
class HttpRequest : public QObject {
    Q_OBJECT

public:
    // Gives the request up: `failed` with Kind::Cancelled is emitted before this returns,
    // unless the request has had its outcome already.
    void cancel();

signals:
    // The answer's bytes, as the server sent them.
    void completed(const QByteArray& body);
    void failed(const platform::HttpError& error);
    void httpStatus(int status);

private:
    friend class HttpClient;
    HttpRequest(QNetworkReply* reply, qint64 maxBytes, int timeoutMs, Activity& activity, QObject* parent);

    void headersArrived();
    void bytesArrived();
    void replyFinished();
    // Ends the request for a reason of its own, whatever the reply would have said.
    void stop(HttpError::Kind kind, const QString& message);
    void end();

    QPointer<QNetworkReply> m_reply;
    qint64 m_maxBytes;
    QByteArray m_body;
    Activity& m_activity;
    QDeadlineTimer m_deadline;
    QTimer m_timeLimit;
    bool m_ended = false;
};

// GET, and POST of URL-encoded form fields, each with the same time limit for the whole request
// and a size limit of its own, suited to what it carries. `offline`: a device without a network.
class HttpClient : public QObject {
    Q_OBJECT

public:
    HttpClient(Activity& activity, int timeoutMs, bool offline = false);
    ~HttpClient() override;

    HttpRequest* get(const QUrl& url, qint64 maxBytes);
    HttpRequest* postForm(const QUrl& url, const QList<std::pair<QString, QString>>& fields, qint64 maxBytes);

    // The form body as a browser writes it (application/x-www-form-urlencoded).
    static QByteArray formBody(const QList<std::pair<QString, QString>>& fields);

private:
    Activity& m_activity;
    int m_timeoutMs;
    QNetworkAccessManager* m_manager;
};

} // namespace platform
