#pragma once

#include "LoopbackListener.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QStringList>

class QTcpSocket;

// A small HTTP server on 127.0.0.1 for tests that script what a server does wrong: answers by
// path, error pages, a server that never answers, a connection dropped mid-way, a server that
// sends one byte at a time, an answer larger than it should be, a redirection to itself, an answer
// at a chosen moment. It runs on a thread of its own, so it answers while the test waits for the app.
class ScriptedHttpServer {
public:
    enum class Behaviour {
        Answer,
        NeverAnswer,
        Drop,
        Trickle,    // the body one byte every `intervalMs`
        Flood,      // `length` blanks and then the body, as fast as they are taken, no length declared
        Overstate,  // declares `length` bytes, sends the body and then nothing more
        Redirect,   // a redirection of `status` to the path in the body, or to the very path asked for
        Reset,      // reads the request and resets the connection without a byte of answer
        CloseFirst, // closes the first connection for the path without a byte of answer, answers later ones
        ResetFirst, // resets the first connection for the path without a byte of answer, answers later ones
        Late,       // the answer `intervalMs` after the request arrived
    };
    struct Reply {
        int status = 200;
        QByteArray body;
        Behaviour behaviour = Behaviour::Answer;
        int intervalMs = 200;
        qint64 length = 0;
    };

    ScriptedHttpServer();

    void on(const QString& path, const Reply& reply);
    quint16 port() const { return m_listener.port(); }
    // The paths requested so far, in order.
    QStringList requests() const;
    // The body of the last request for the path (a form POST's fields).
    QByteArray body(const QString& path) const;
    // The bytes of the answers to the path that the client took (into the system's buffers).
    qint64 bytesSent(const QString& path) const;

private:
    void serve(QTcpSocket* socket);
    void flood(QTcpSocket* socket, const QString& path, const Reply& reply);
    mutable QMutex m_mutex;
    QHash<QString, Reply> m_replies;
    QStringList m_requests;
    QHash<QString, QByteArray> m_bodies;
    QHash<QString, qint64> m_sent;
    // Last, so that it goes first: no connection is served by a server half gone.
    LoopbackListener m_listener;
};
