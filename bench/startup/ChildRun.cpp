#include "ChildRun.h"

#include "CpuTime.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const kLauncherFlag = "--launch-measured";

double millisecondsBetween(const timespec& from, const timespec& to) {
    return static_cast<double>(to.tv_sec - from.tv_sec) * 1e3 +
           static_cast<double>(to.tv_nsec - from.tv_nsec) / 1e6;
}

QString systemError(const char* what, int error) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

// Copies the child's output to the launcher's own, and returns the time of the end of its first
// line (-1 when it wrote none).
double relayOutput(int from, const timespec& started) {
    double firstLineMs = -1;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return firstLineMs;
        if (firstLineMs < 0 && std::memchr(buffer, '\n', static_cast<std::size_t>(n))) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            firstLineMs = millisecondsBetween(started, now);
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = write(STDOUT_FILENO, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno != EINTR)
                return firstLineMs;
            done += w > 0 ? w : 0;
        }
    }
}

// usage: --launch-measured RESULT_FILE PROGRAM [ARGUMENT...]; the program inherits the launcher's
// standard input and error, its output passes through the launcher, and RESULT_FILE gets
// "WALL_MS FIRST_LINE_MS PEAK_KIB EXIT CPU_MS".
int runAsLauncher(int argc, char** argv) {
    if (argc < 4 || std::strcmp(argv[1], kLauncherFlag) != 0)
        return -1;
    int output[2];
    if (pipe(output) != 0)
        return 1;
    timespec started{};
    clock_gettime(CLOCK_MONOTONIC, &started);
    // A plain fork: the child's memory starts as a copy of this small process's, not as the
    // shared memory of a vfork, whose high-water mark the child would inherit at exec.
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        close(output[1]);
        execv(argv[3], argv + 3);
        _exit(127);
    }
    close(output[1]);
    if (pid < 0)
        return 1;
    const double firstLineMs = relayOutput(output[0], started);
    close(output[0]);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR)
            return 1;
    }
    timespec ended{};
    clock_gettime(CLOCK_MONOTONIC, &ended);
    std::FILE* result = std::fopen(argv[2], "w");
    if (!result)
        return 1;
    std::fprintf(result, "%.4f %.4f %ld %d %.4f\n", millisecondsBetween(started, ended), firstLineMs,
                 usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status),
                 cpuMsOf(usage));
    return std::fclose(result) == 0 ? 0 : 1;
}

ChildRun runChild(const QString& program, const QStringList& arguments, const QByteArray& input,
                  const QString& outputFile, const QString& errorFile, const QString& resultFile) {
    std::vector<QByteArray> words{"/proc/self/exe", kLauncherFlag, resultFile.toLocal8Bit(),
                                  program.toLocal8Bit()};
    for (const QString& a : arguments)
        words.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (QByteArray& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    const QByteArray out = outputFile.toLocal8Bit();
    const QByteArray err = errorFile.toLocal8Bit();

    // The input is written whole before the start, so the child finds it waiting and then the end
    // of the stream.
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {0, 0, -1, 0, -1, systemError("pipe", errno)};
    const ssize_t written = write(pipeEnds[1], input.constData(), static_cast<std::size_t>(input.size()));
    close(pipeEnds[1]);
    if (written != input.size()) {
        close(pipeEnds[0]);
        return {0, 0, -1, 0, -1, QStringLiteral("the input did not fit in the pipe")};
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[0]);
    if (spawned != 0)
        return {0, 0, -1, 0, -1, systemError("the launcher", spawned)};
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return {0, 0, -1, 0, -1, systemError("waitpid", errno)};
    }

    QFile result(resultFile);
    const QList<QByteArray> fields =
        result.open(QIODevice::ReadOnly) ? result.readAll().simplified().split(' ') : QList<QByteArray>();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || fields.size() != 5)
        return {0, 0, -1, 0, -1, QStringLiteral("the launcher could not run %1").arg(program)};
    ChildRun run;
    run.wallMs = fields[0].toDouble();
    run.firstLineMs = fields[1].toDouble();
    run.peakMiB = fields[2].toDouble() / 1024.0; // ru_maxrss counts KiB on Linux
    run.exitCode = fields[3].toInt();
    run.cpuMs = fields[4].toDouble();
    if (run.exitCode == 127)
        run.problem = QStringLiteral("%1 could not be started").arg(program);
    return run;
}
