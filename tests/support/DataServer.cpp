/*
 * Starts the server named by QUILLON_SERVER on a free port, learns that port from a file the
 * server writes, and later reads the server's log to tell which paths were requested. A failed
 * start or a failed write ends the whole test program.
 */
#include "DataServer.h"

#include <QElapsedTimer>
#include <QFile>

DataServer::DataServer(const QStringList& otherRoles) {
    const QString portFile = m_dir.filePath("port");
    m_process.start(qEnvironmentVariable("QUILLON_SERVER"),
                    QStringList{"--port", "0", "--data-dir", m_dir.path(), "--port-file", portFile} +
                        otherRoles);
    QElapsedTimer waited;
    waited.start();
    // Also stops when the process has ended, so a failed start is reported without waiting ten
    // seconds.
    while (!QFile::exists(portFile) && waited.elapsed() < 10000 && m_process.state() != QProcess::NotRunning)
        m_process.waitForReadyRead(20);
    QFile file(portFile);
    if (file.open(QIODevice::ReadOnly))
        m_port = static_cast<quint16>(file.readAll().trimmed().toUInt());
    if (m_port == 0)
        qFatal("the data server did not start: %s", m_process.readAllStandardError().constData());
}

DataServer::~DataServer() {
    m_process.terminate();
    m_process.waitForFinished(5000);
}

void DataServer::serve(const QString& file, const QByteArray& content) {
    QFile out(m_dir.filePath(file));
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(out.fileName()));
}

QStringList DataServer::requests() {
    // The server logs a line as it answers; what it has written is read now.
    while (m_process.waitForReadyRead(50))
        m_log += m_process.readAllStandardError();
    // Output is handed over only once, so m_log keeps it and each call returns the requests since
    // the start.
    m_log += m_process.readAllStandardError();
    QStringList paths;
    for (const QByteArray& line : m_log.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        // "GET /a.xml 200 12" gives "/a.xml"; other lines are skipped.
        if (words.size() >= 2 && words.first() == "GET")
            paths << QString::fromUtf8(words.at(1));
    }
    return paths;
}
