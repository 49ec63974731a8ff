#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// What came back for one request written by hand.
struct HttpReply {
    int status = 0; // 0 when no whole reply came
    QByteArray contentType;
    QByteArray body;
};

// Sends the bytes as they are (so that a path goes out exactly as written, dots and all) on a
// connection of its own and reads the reply until the server closes the connection.
HttpReply exchange(quint16 port, const QByteArray& request);
HttpReply fetch(quint16 port, const QByteArray& path);

// A running quillon-server on a port of its own choosing; port is 0 when it did not come up.
class ServerProcess {
public:
    explicit ServerProcess(const QStringList& arguments);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    quint16 port() const { return m_port; }
    QProcess& process() { return m_process; }
    // The next line of its request log; empty when none came within 5 s.
    QByteArray nextLogLine();

private:
    QTemporaryDir m_portDir;
    QProcess m_process;
    quint16 m_port = 0;
};
