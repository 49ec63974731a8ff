#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {

class Activity;

// One HTTP request on its way: a fresh object per request. Exactly one of `completed`,
// `ioError` or `securityError` is emitted, on the event thread; `httpStatus` may come before
// it. The object deletes itself afterwards.
class HttpRequest : public QObject {
    Q_OBJECT

public:
    explicit HttpRequest(QObject* parent)
        : QObject(parent) {}

signals:
    // The answer, read as text (UTF-8).
    void completed(const QString& text);
    // No answer: refused, dropped, timed out, or an HTTP error status.
    void ioError(const QString& message);
    void httpStatus(int status);
    // A secure connection that could not be trusted.
    void securityError(const QString& message);
};

// GET, and POST of URL-encoded form fields, each with the same time limit.
class HttpClient : public QObject {
    Q_OBJECT

public:
    HttpClient(Activity& activity, int timeoutMs);
    ~HttpClient() override;

    HttpRequest* get(const QUrl& url);
    HttpRequest* postForm(const QUrl& url, const QList<std::pair<QString, QString>>& fields);

    // The form body as a browser writes it (application/x-www-form-urlencoded).
    static QByteArray formBody(const QList<std::pair<QString, QString>>& fields);

private:
    HttpRequest* track(QNetworkReply* reply);

    Activity& m_activity;
    int m_timeoutMs;
    QNetworkAccessManager* m_manager;
};

} // namespace platform
