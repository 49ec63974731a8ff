#pragma once

#include <QThread>
#include <functional>

class QTcpServer;
class QTcpSocket;

// What the tests' own HTTP servers stand on: a listener on 127.0.0.1 at a port chosen at run
// time, on a thread of its own, so that a test's blocking client calls are answered while the
// test waits. Each new connection is handed over on that thread, its socket owned by the
// listener; all of them close when the listener goes.
class LoopbackListener {
public:
    explicit LoopbackListener(std::function<void(QTcpSocket*)> connected);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    quint16 port() const { return m_port; }

private:
    QThread m_thread;
    QTcpServer* m_server = nullptr;
    quint16 m_port = 0;
};
