#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The lines of a script as its writer gives them. Each line comes as soon as it is complete,
// so a script written as it goes (a terminal, a pipe that another program feeds) is run line
// by line instead of once its writer has finished.
class ScriptLines {
public:
    // Standard input for "-", otherwise the file of that name.
    explicit ScriptLines(const QString& name);
    ~ScriptLines();
    ScriptLines(const ScriptLines&) = delete;
    ScriptLines& operator=(const ScriptLines&) = delete;

    // Why the script cannot be read; empty when it can.
    const QString& problem() const { return m_problem; }
    // The next line, without its line break; false at the end of the script (or a read error).
    bool next(QString& line);

private:
    int m_fd = -1;
    bool m_owned = false;
    bool m_ended = false;
    QByteArray m_pending;
    QString m_problem;
};

} // namespace platform
