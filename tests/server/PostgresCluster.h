#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A PostgreSQL 15 server of the test's own: a fresh cluster in a temporary folder, listening on
// 127.0.0.1 only, on a port chosen at run time, with one user who signs in with a password.
// PostgreSQL refuses to run as root, so a test run as root runs it as the unprivileged user
// "nobody", who owns the folder. When it cannot start, `problem` says why, and the tests that
// need it skip with that reason.
class PostgresCluster {
public:
    static constexpr const char* kUser = "quillon";
    // With characters that a URI must escape, so that the masking of the URI is put to the test.
    static constexpr const char* kPassword = "pw:Secret@2012";

    PostgresCluster();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    bool running() const { return m_problem.isEmpty(); }
    QString problem() const { return m_problem; }
    quint16 port() const { return m_port; }

    // Creates an empty database, in UTF-8 unless another encoding is given; false, with the reason
    // in `problem`, when it could not.
    bool createDatabase(const QString& name, QString& problem, const QString& encoding = {});
    // What a query of one value answers on the database, as text; null when it failed.
    QByteArray queried(const QString& database, const QString& sql);
    // The connection URI of a database, password included.
    QString uri(const QString& database, const QString& password = kPassword) const;

private:
    // Runs a program of the PostgreSQL installation as the user that owns the cluster; its
    // exit code, or -1 when it did not finish within the time.
    int runTool(const QString& tool, const QStringList& arguments, QByteArray& output, int timeoutMs = 60000);
    bool start();

    QTemporaryDir m_dir;
    QString m_bin;
    QStringList m_asOwner; // the command that runs a program as the cluster's owner, or nothing
    QString m_problem;
    quint16 m_port = 0;
    bool m_started = false;
};
