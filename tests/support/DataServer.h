#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// The real stand-in conference data server, started on 127.0.0.1 on a free port and serving
// the files the test writes into its folder, with any other roles the arguments switch on.
class DataServer {
public:
    explicit DataServer(const QStringList& otherRoles = {});
    ~DataServer();

    void serve(const QString& file, const QByteArray& content);
    quint16 port() const { return m_port; }
    // The paths of the requests it has answered so far, from its log.
    QStringList requests();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QByteArray m_log;
};
