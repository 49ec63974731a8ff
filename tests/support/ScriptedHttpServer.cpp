/*
 * Answers HTTP requests with replies scripted by path, most of them faulty on purpose. The
 * listener hands each connection to serve(), which waits for a whole request, records its path and
 * body, looks up the scripted reply and then branches on its behaviour. The tables of replies,
 * requests, bodies and sent bytes are shared between the test's calls and the serving code, so
 * each access holds m_mutex. A reply must be set with on() before its request arrives, or the
 * client gets a 404.
 */
#include "ScriptedHttpServer.h"

#include "SocketFlood.h"

#include <QMutexLocker>
#include <QTcpSocket>
#include <QTimer>
#include <sys/socket.h>

ScriptedHttpServer::ScriptedHttpServer()
    : m_listener([this](QTcpSocket* socket) { serve(socket); }) {}

// A second call for the same path replaces the reply, and the next request for it gets the new
// one.
void ScriptedHttpServer::on(const QString& path, const Reply& reply) {
    QMutexLocker lock(&m_mutex);
    m_replies.insert(path, reply);
}

QStringList ScriptedHttpServer::requests() const {
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

QByteArray ScriptedHttpServer::body(const QString& path) const {
    QMutexLocker lock(&m_mutex);
    return m_bodies.value(path);
}

// Only flood() adds to this count, so a path answered in another way gives 0.
qint64 ScriptedHttpServer::bytesSent(const QString& path) const {
    QMutexLocker lock(&m_mutex);
    return m_sent.value(path);
}

namespace {

// The head of an answer that declares the length of its body.
QByteArray head(int status, qint64 contentLength) {
    return "HTTP/1.1 " + QByteArray::number(status) +
           " Status\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: " +
           QByteArray::number(contentLength) + "\r\n\r\n";
}

// Sends the head at once and then one byte of body per tick. A body of 3 bytes at 200 ms goes out
// at about 200, 400 and 600 ms, and the connection closes at about 800 ms. The timer is a child of
// the socket, so it cannot outlive it.
void trickle(QTcpSocket* socket, const ScriptedHttpServer::Reply& reply) {
    socket->write(head(reply.status, reply.body.size()));
    auto* timer = new QTimer(socket);
    QObject::connect(timer, &QTimer::timeout, socket,
                     [socket, timer, body = reply.body, sent = qsizetype(0)]() mutable {
                         if (sent == body.size()) {
                             timer->stop();
                             socket->disconnectFromHost();
                             return;
                         }
                         socket->write(body.mid(sent++, 1));
                     });
    // A client that hangs up early stops the ticking, so nothing more is written to a closed
    // socket.
    QObject::connect(socket, &QTcpSocket::disconnected, timer, &QTimer::stop);
    timer->start(reply.intervalMs);
}

void reset(QTcpSocket* socket) {
    // No lingering: the close sends a reset instead of the end of the stream.
    ::linger hard{1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    socket->abort();
}

// The length of a request's head and body once both have arrived, else 0.
qsizetype completeRequest(const QByteArray& received) {
    // The length covers the head, the 4 bytes of the blank line and the declared body. "POST /a
    // HTTP/1.1" with "Content-Length: 5" has headEnd 35, so the request is complete at 35 + 4 + 5
    // = 44 bytes.
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return 0;
    qsizetype bodyLength = 0;
    for (const QByteArray& line : received.left(headEnd).split('\n')) {
        // Header names are compared in lower case because HTTP ignores their case. Splitting at
        // the line feed leaves a carriage return on the value, which trimmed() removes.
        if (line.toLower().startsWith("content-length:"))
            bodyLength = line.mid(15).trimmed().toLongLong();
    }
    const qsizetype length = headEnd + 4 + bodyLength;
    return received.size() >= length ? length : 0;
}

} // namespace

void ScriptedHttpServer::flood(QTcpSocket* socket, const QString& path, const Reply& reply) {
    // Connected before the first write so that the head's bytes count too. The sum runs on over
    // all flooded connections for the path.
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, path](qint64 bytes) {
        QMutexLocker lock(&m_mutex);
        m_sent[path] += bytes;
    });
    socket->write("HTTP/1.1 " + QByteArray::number(reply.status) +
                  " Status\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n");
    floodSocket(socket, reply.length, reply.body);
}

void ScriptedHttpServer::serve(QTcpSocket* socket) {
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        // Peeking leaves an unfinished request in the socket, to be looked at again from its start
        // when more arrives. A request has to fit in 1 MiB to be answered.
        const qsizetype length = completeRequest(socket->peek(qint64{1024} * 1024));
        if (length == 0)
            return;
        const QByteArray request = socket->read(length);
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        Reply reply{404, "not here", Behaviour::Answer};
        bool first = false;
        {
            // The lock covers only the tables, and the reply is copied out. Writing under it could
            // deadlock, since flood()'s bytesWritten handler takes the same mutex, which is not
            // recursive.
            QMutexLocker lock(&m_mutex);
            // Must be asked before the path is appended, or no request would ever be the first.
            first = !m_requests.contains(path);
            m_requests << path;
            m_bodies.insert(path, request.mid(request.indexOf("\r\n\r\n") + 4));
            reply = m_replies.value(path, reply);
        }
        if (reply.behaviour == Behaviour::CloseFirst || reply.behaviour == Behaviour::ResetFirst) {
            if (first && reply.behaviour == Behaviour::CloseFirst)
                socket->disconnectFromHost();
            if (first && reply.behaviour == Behaviour::ResetFirst)
                reset(socket);
            if (first)
                return;
            // From the second request on, the reply falls through to the plain answer at the end.
            reply.behaviour = Behaviour::Answer;
        }
        if (reply.behaviour == Behaviour::NeverAnswer)
            return;
        if (reply.behaviour == Behaviour::Late) {
            // With the socket as context, the call is dropped if the socket is destroyed before
            // the time is up.
            QTimer::singleShot(reply.intervalMs, Qt::PreciseTimer, socket, [socket, reply] {
                socket->write(head(reply.status, reply.body.size()) + reply.body);
                socket->disconnectFromHost();
            });
            return;
        }
        if (reply.behaviour == Behaviour::Flood) {
            flood(socket, path, reply);
            return;
        }
        if (reply.behaviour == Behaviour::Overstate) {
            // The connection stays open: with 10 bytes sent and 100 declared, the client is left
            // waiting for 90.
            socket->write(head(reply.status, reply.length) + reply.body);
            return;
        }
        if (reply.behaviour == Behaviour::Trickle) {
            trickle(socket, reply);
            return;
        }
        if (reply.behaviour == Behaviour::Redirect) {
            const QByteArray target = reply.body.isEmpty() ? path.toLatin1() : reply.body;
            socket->write("HTTP/1.1 " + QByteArray::number(reply.status) + " Moved\r\nLocation: " + target +
                          "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        if (reply.behaviour == Behaviour::Reset) {
            reset(socket);
            return;
        }
        if (reply.behaviour == Behaviour::Drop) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n<upd");
            // abort() discards what Qt still buffers, so the four bytes of body are pushed to the
            // system first.
            socket->flush();
            socket->abort();
            return;
        }
        socket->write(head(reply.status, reply.body.size()) + reply.body);
        socket->disconnectFromHost();
    });
}
