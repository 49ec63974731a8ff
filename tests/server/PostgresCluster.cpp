#include "PostgresCluster.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QUrl>
#include <pwd.h>
#include <unistd.h>

namespace {

const QString kBin = QStringLiteral("/usr/lib/postgresql/15/bin");

// Binding to port 0 lets the system pick one. The probe closes on return, so the number is free
// but not reserved; 0 means that no port could be had.
quint16 freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

} // namespace

PostgresCluster::PostgresCluster()
    : m_bin(kBin) {
    if (!QFile::exists(m_bin + "/initdb") || !QFile::exists(m_bin + "/pg_ctl")) {
        m_problem = QStringLiteral("PostgreSQL 15 is not installed (no %1/initdb)").arg(m_bin);
        return;
    }
    if (!m_dir.isValid()) {
        m_problem = QStringLiteral("no temporary folder for the cluster");
        return;
    }
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr || !QFile::exists("/usr/bin/setpriv")) {
            m_problem = QStringLiteral("running as root, and no unprivileged user to run PostgreSQL as");
            return;
        }
        // The temporary folder belongs to root and is closed to others, so without this initdb
        // could not create `data` in it.
        if (::chown(m_dir.path().toLocal8Bit().constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
            m_problem = QStringLiteral("cannot give the cluster's folder to the user nobody");
            return;
        }
        m_asOwner = {"/usr/bin/setpriv", QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
                     QStringLiteral("--regid=%1").arg(nobody->pw_gid), "--clear-groups", "--"};
    }
    const QString passwordFile = m_dir.filePath("password");
    {
        // The file lives in a block of its own, so that the password is flushed and the file
        // closed before initdb reads it.
        QFile file(passwordFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(kPassword) + '\n') < 0) {
            m_problem = QStringLiteral("cannot write the password file");
            return;
        }
    }
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        // The folder changed hands before this file was written, so the file still belongs to root
        // and needs its own change of owner.
        if (::chown(passwordFile.toLocal8Bit().constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
            m_problem = QStringLiteral("cannot give the password file to the user nobody");
            return;
        }
    }
    QByteArray output;
    const int initialised = runTool("initdb",
                                    {"-D", m_dir.filePath("data"), "-U", kUser, "--pwfile=" + passwordFile,
                                     "--auth=scram-sha-256", "-E", "UTF8", "--locale=C.UTF-8", "--no-sync"},
                                    output);
    if (initialised != 0) {
        m_problem =
            QStringLiteral("initdb failed: %1").arg(QString::fromLocal8Bit(output).simplified().left(300));
        return;
    }
    // A port found free may be taken by another program before the server binds it: try again.
    for (int attempt = 0; attempt < 3 && !m_started; ++attempt)
        m_started = start();
}

bool PostgresCluster::start() {
    m_port = freePort();
    QByteArray output;
    // The socket goes into the cluster's own folder, because the system's usual one may not be
    // writable for this user. Giving up fsync costs nothing: the data is thrown away with the
    // folder.
    const QString options =
        QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -c unix_socket_directories='%2' -c fsync=off")
            .arg(m_port)
            .arg(m_dir.path());
    const int code = runTool("pg_ctl",
                             {"-D", m_dir.filePath("data"), "-l", m_dir.filePath("server.log"), "-w", "-t",
                              "30", "-o", options, "start"},
                             output);
    if (code == 0) {
        // An earlier attempt may have left its reason here, and running() would then deny a server
        // that is up.
        m_problem.clear();
        return true;
    }
    QFile log(m_dir.filePath("server.log"));
    const QByteArray logged = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    // The latest messages stand at the end of the log, hence the last 300 characters, where the
    // initdb failure keeps the first 300.
    m_problem = QStringLiteral("PostgreSQL did not start: %1")
                    .arg(QString::fromLocal8Bit(output + logged).simplified().right(300));
    return false;
}

PostgresCluster::~PostgresCluster() {
    if (!m_started)
        return;
    QByteArray output;
    // Runs before `m_dir` is destroyed, and waits, so the server has stopped when the folder is
    // removed. Immediate mode skips the closing checkpoint, which a discarded cluster does not
    // need.
    runTool("pg_ctl", {"-D", m_dir.filePath("data"), "-m", "immediate", "-w", "stop"}, output);
}

int PostgresCluster::runTool(const QString& tool, const QStringList& arguments, QByteArray& output,
                             int timeoutMs) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The tools may run as a user who cannot enter the test's current folder.
    process.setWorkingDirectory(m_dir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PGPASSWORD", kPassword);
    environment.insert("LC_ALL", "C.UTF-8");
    process.setProcessEnvironment(environment);
    const QString program = m_bin + '/' + tool;
    if (m_asOwner.isEmpty())
        process.start(program, arguments);
    else
        process.start(m_asOwner.first(), m_asOwner.mid(1) + QStringList{program} + arguments);
    // Also false when the program could not be started at all; both cases give -1. The second wait
    // collects the killed process.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        output = process.readAll();
        return -1;
    }
    output = process.readAll();
    // A crashed process has no valid exit code, so it is reported as -1 too.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool PostgresCluster::createDatabase(const QString& name, QString& problem, const QString& encoding) {
    QStringList arguments{"-h", "127.0.0.1", "-p", QString::number(m_port), "-U", kUser};
    // Another encoding needs the template without locale of its own.
    if (!encoding.isEmpty())
        arguments << "-E" << encoding << "--locale=C"
                  << "-T"
                  << "template0";
    QByteArray output;
    if (runTool("createdb", arguments << name, output) == 0)
        return true;
    problem = QString::fromLocal8Bit(output).simplified();
    return false;
}

QByteArray PostgresCluster::queried(const QString& database, const QString& sql) {
    QByteArray output;
    if (runTool("psql",
                {"-h", "127.0.0.1", "-p", QString::number(m_port), "-U", kUser, "-d", database, "-X", "-A",
                 "-t", "-v", "ON_ERROR_STOP=1", "-c", sql},
                output) != 0) {
        qWarning("psql: %s", output.constData());
        return {};
    }
    return output.trimmed();
}

QString PostgresCluster::uri(const QString& database, const QString& password) const {
    // One arg() for all: the escaped password holds "%3A", which a later arg() would fill in.
    return QStringLiteral("postgresql://%1:%2@127.0.0.1:%3/%4")
        .arg(QString::fromLatin1(kUser), QString::fromLatin1(QUrl::toPercentEncoding(password)),
             QString::number(m_port), database);
}
