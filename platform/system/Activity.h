#pragma once

#include <QObject>

namespace platform {

// Counts the asynchronous work under way (SQL statements, HTTP requests), so that the scripted
// driver can wait until a chain of steps has run to its end. Lives on the event thread.
class Activity : public QObject {
public:
    void begin() {
        ++m_outstanding;
        ++m_begun;
    }
    void end() { --m_outstanding; }
    int outstanding() const { return m_outstanding; }
    // How much work has begun in the whole run: a step that began and ended between two looks
    // at `outstanding` still shows here.
    quint64 begun() const { return m_begun; }

private:
    int m_outstanding = 0;
    quint64 m_begun = 0;
};

} // namespace platform
