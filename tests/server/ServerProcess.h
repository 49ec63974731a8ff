#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// What came back for one request written by hand.
struct HttpReply {
    int status = 0; // 0 when no whole reply came
    QByteArray contentType;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

// Sends the bytes as they are (so that a path goes out exactly as written, dots and all) on a
// connection of its own and reads the reply until the server closes the connection.
HttpReply exchange(quint16 port, const QByteArray& request);
// A GET of the path, with any further header lines ("Name: value\r\n") as given.
HttpReply fetch(quint16 port, const QByteArray& path, const QByteArray& extraHeaders = {});

// What `quillon-server --survey-db LOCATION --export-surveys` wrote, read once it has ended
// (exitCode -1 when it did not end in time).
struct Exported {
    int exitCode = -1;
    QList<QByteArray> lines; // the header first
    QByteArray errors;

    QList<QByteArray> rows() const { return lines.mid(1); }
};
Exported exportSurveys(const QString& location);

// A running quillon-server on a port of its own choosing; port is 0 when it did not come up.
// A server whose log is discarded can answer any number of requests without its log being read.
class ServerProcess {
public:
    enum class Log { Kept, Discarded };

    explicit ServerProcess(const QStringList& arguments, Log log = Log::Kept);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    quint16 port() const { return m_port; }
    QProcess& process() { return m_process; }
    // The next line of its request log; empty when none came within 5 s.
    QByteArray nextLogLine();
    // What it has logged so far, the lines read by nextLogLine among it.
    QByteArray log();

private:
    QTemporaryDir m_portDir;
    QProcess m_process;
    quint16 m_port = 0;
    QByteArray m_log;
};
