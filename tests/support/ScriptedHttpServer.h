#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QStringList>
#include <QThread>

class QTcpServer;

// A small HTTP server on 127.0.0.1 for tests that script what a server does wrong: answers by
// path, error pages, a server that never answers, a connection dropped mid-way, a server that
// sends one byte at a time. It runs on a thread of its own, so it answers while the test waits
// for the app.
class ScriptedHttpServer {
public:
    enum class Behaviour {
        Answer,
        NeverAnswer,
        Drop,
        Trickle, // the body one byte every `intervalMs`
    };
    struct Reply {
        int status = 200;
        QByteArray body;
        Behaviour behaviour = Behaviour::Answer;
        int intervalMs = 200;
    };

    ScriptedHttpServer();
    ~ScriptedHttpServer();

    void on(const QString& path, const Reply& reply);
    quint16 port() const { return m_port; }
    // The paths requested so far, in order.
    QStringList requests() const;
    // The body of the last request for the path (a form POST's fields).
    QByteArray body(const QString& path) const;

private:
    void serve();
    QThread m_thread;
    QTcpServer* m_server = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QHash<QString, Reply> m_replies;
    QStringList m_requests;
    QHash<QString, QByteArray> m_bodies;
};
