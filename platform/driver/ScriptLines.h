#pragma once

#include "Outcome.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace platform {

// The lines of a script as its writer gives them. Each line comes as soon as it is complete,
// so a script written as it goes (a terminal, a pipe that another program feeds) is run line
// by line instead of once its writer has finished.
class ScriptLines {
public:
    // Standard input for "-", otherwise the file of that name; fails with why the file cannot be
    // read.
    static Outcome<std::unique_ptr<ScriptLines>> open(const QString& name);
    ~ScriptLines();
    ScriptLines(const ScriptLines&) = delete;
    ScriptLines& operator=(const ScriptLines&) = delete;

    // The next line, without its line break; false at the end of the script (or a read error).
    bool next(QString& line);

private:
    ScriptLines(int fd, bool owned)
        : m_fd(fd)
        , m_owned(owned) {}

    const int m_fd;
    const bool m_owned;
    bool m_ended = false;
    QByteArray m_pending;
};

} // namespace platform
