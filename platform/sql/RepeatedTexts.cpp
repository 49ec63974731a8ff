#include "sql/RepeatedTexts.h"

#include <cstring>

namespace platform {

QString RepeatedTexts::text(const char* utf8, qsizetype size) {
    if (m_givenUp || size > kLongest)
        return QString::fromUtf8(utf8, size);
    ++m_lookups;
    for (const Kept& kept : m_kept) {
        if (kept.size == size && std::memcmp(kept.bytes.data(), utf8, static_cast<std::size_t>(size)) == 0) {
            ++m_found;
            return kept.text;
        }
    }
    // After a trial, a column that finds fewer than half its texts among the kept ones is a
    // column of distinct texts: looking further would only cost.
    if (m_lookups >= kTrialLookups && 2 * m_found < m_lookups)
        m_givenUp = true;
    Kept& slot = m_kept[static_cast<std::size_t>(m_nextSlot)];
    m_nextSlot = (m_nextSlot + 1) % kKept;
    std::memcpy(slot.bytes.data(), utf8, static_cast<std::size_t>(size));
    slot.size = size;
    slot.text = QString::fromUtf8(utf8, size);
    return slot.text;
}

} // namespace platform
