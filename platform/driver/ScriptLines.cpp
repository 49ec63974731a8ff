/*
 * Reads a script from a file descriptor in chunks and hands it out as lines. Bytes beyond the line
 * being returned stay in m_pending for later calls, and reading stops for good at the end of input
 * or an error.
 */
#include "driver/ScriptLines.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

Outcome<std::unique_ptr<ScriptLines>> ScriptLines::open(const QString& name) {
    if (name == QLatin1String("-"))
        return std::unique_ptr<ScriptLines>(new ScriptLines(STDIN_FILENO, false));
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Outcome<std::unique_ptr<ScriptLines>>::failure(qt_error_string(errno));
    return std::unique_ptr<ScriptLines>(new ScriptLines(fd, true));
}

ScriptLines::~ScriptLines() {
    // Standard input belongs to the process and stays open.
    if (m_owned)
        ::close(m_fd);
}

bool ScriptLines::next(QString& line) {
    qsizetype end = m_pending.indexOf('\n');
    while (end < 0 && !m_ended) {
        // One read returns what the writer has given so far, and waits only when it gave nothing.
        char chunk[4096];
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        // A signal interrupted the wait, which is not the end of the script.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_ended = true;
            break;
        }
        m_pending.append(chunk, n);
        end = m_pending.indexOf('\n');
    }
    if (end < 0) {
        // The last line may lack its line break.
        if (m_pending.isEmpty())
            return false;
        end = m_pending.size();
    }
    QByteArray bytes = m_pending.left(end);
    // The minimum covers a last line with no break to remove.
    m_pending.remove(0, std::min(end + 1, m_pending.size()));
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    // Decoded as a whole line, so a character split between two reads stays intact.
    line = QString::fromUtf8(bytes);
    return true;
}

} // namespace platform
