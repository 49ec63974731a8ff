/*
 * Runs a TCP server inside its own thread: the constructor posts the set-up there and waits until
 * the port is known, connections are handed over there, and the destructor deletes the server
 * there before it stops the thread.
 */
#include "LoopbackListener.h"

#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>

LoopbackListener::LoopbackListener(std::function<void(QTcpSocket*)> connected) {
    QSemaphore listening;
    m_thread.start();
    auto* starter = new QObject;
    starter->moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        starter,
        [this, starter, &listening, connected = std::move(connected)] {
            starter->deleteLater();
            m_server = new QTcpServer;
            m_server->listen(QHostAddress::LocalHost, 0);
            m_port = m_server->serverPort();
            QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this, connected] {
                while (QTcpSocket* socket = m_server->nextPendingConnection()) {
                    socket->setParent(m_server);
                    connected(socket);
                }
            });
            listening.release();
        },
        Qt::QueuedConnection);
    listening.acquire();
}

LoopbackListener::~LoopbackListener() {
    // Server and sockets must be deleted on the thread they live in, while its event loop still
    // runs to take the call.
    QMetaObject::invokeMethod(
        m_server, [server = m_server] { delete server; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}
