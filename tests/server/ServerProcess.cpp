#include "ServerProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>

HttpReply exchange(quint16 port, const QByteArray& request) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(request);
    QByteArray raw;
    // Ends when the server closes or after 5 s of silence, so a request that keeps the connection
    // alive costs the whole wait.
    while (socket.waitForReadyRead(5000))
        raw += socket.readAll();
    raw += socket.readAll();
    const qsizetype headEnd = raw.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return {};
    HttpReply reply;
    const QList<QByteArray> head = raw.left(headEnd).split('\n');
    // From "HTTP/1.1 404 Not Found" this takes 404; value() yields an empty text for a missing
    // part, which becomes 0.
    reply.status = head.value(0).split(' ').value(1).toInt();
    for (const QByteArray& line : head.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        reply.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    reply.contentType = reply.headers.value("content-type");
    reply.body = raw.mid(headEnd + 4);
    return reply;
}

HttpReply fetch(quint16 port, const QByteArray& path, const QByteArray& extraHeaders) {
    return exchange(port, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                              extraHeaders + "\r\n");
}

ServerProcess::ServerProcess(const QStringList& arguments, Log log) {
    const QString portFile = m_portDir.filePath("port");
    // Makes canReadLine and readLine work on standard error, where the log is.
    m_process.setReadChannel(QProcess::StandardError);
    if (log == Log::Discarded)
        m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(QStringLiteral(QUILLON_SERVER),
                    QStringList{"--port", "0", "--port-file", portFile} + arguments);
    QElapsedTimer timer;
    timer.start();
    // The port file appears whole (it is renamed into place) once the server listens.
    while (timer.elapsed() < 10000 && m_process.state() != QProcess::NotRunning) {
        QFile file(portFile);
        if (file.open(QIODevice::ReadOnly)) {
            m_port = file.readAll().trimmed().toUShort();
            return;
        }
        // A pause of 20 ms that ends early if the server exits; the port then stays 0.
        m_process.waitForFinished(20);
    }
}

ServerProcess::~ServerProcess() {
    m_process.terminate();
    m_process.waitForFinished(5000);
}

QByteArray ServerProcess::nextLogLine() {
    QElapsedTimer timer;
    timer.start();
    while (!m_process.canReadLine() && timer.elapsed() < 5000)
        m_process.waitForReadyRead(100);
    const QByteArray line = m_process.readLine();
    m_log += line;
    return line.trimmed();
}

QByteArray ServerProcess::log() {
    m_log += m_process.readAllStandardError();
    return m_log;
}

Exported exportSurveys(const QString& location) {
    QProcess process;
    process.start(QStringLiteral(QUILLON_SERVER), {"--survey-db", location, "--export-surveys"});
    Exported exported;
    if (!process.waitForFinished(30000))
        return exported;
    exported.exitCode = process.exitCode();
    exported.lines = process.readAllStandardOutput().split('\n');
    if (exported.lines.last().isEmpty())
        exported.lines.removeLast();
    exported.errors = process.readAllStandardError();
    return exported;
}
