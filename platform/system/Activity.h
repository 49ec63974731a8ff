#pragma once

#include <QObject>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

// Counts the asynchronous work under way (SQL statements, HTTP requests), so that the scripted
// driver can wait until a chain of steps has run to its end. Lives on the event thread.
//
// A component that works on its own (the street map fetching and decoding its tiles) adds a
// probe instead: its work counts as one step while the probe says it is busy, for as long as
// the component lives.
class Activity : public QObject {
public:
    void begin() {
        ++m_outstanding;
        ++m_begun;
    }
    void end() { --m_outstanding; }
    int outstanding() const {
        const auto busy = std::count_if(m_probes.begin(), m_probes.end(),
                                        [](const auto& probe) { return probe.first && probe.second(); });
        return m_outstanding + static_cast<int>(busy);
    }
    void addProbe(QObject* owner, std::function<bool()> busy) {
        std::erase_if(m_probes, [](const auto& probe) { return !probe.first; });
        m_probes.emplace_back(owner, std::move(busy));
    }
    // How much work has begun in the whole run: a step that began and ended between two looks
    // at `outstanding` still shows here.
    quint64 begun() const { return m_begun; }

private:
    int m_outstanding = 0;
    quint64 m_begun = 0;
    std::vector<std::pair<QPointer<QObject>, std::function<bool()>>> m_probes;
};

} // namespace platform
