#pragma once

#include <QObject>

namespace platform {

// Counts the asynchronous work under way (SQL statements, HTTP requests), so that the scripted
// driver can wait until a chain of steps has run to its end. Lives on the event thread.
class Activity : public QObject {
public:
    void begin() { ++m_outstanding; }
    void end() { --m_outstanding; }
    int outstanding() const { return m_outstanding; }

private:
    int m_outstanding = 0;
};

} // namespace platform
