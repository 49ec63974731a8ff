#pragma once

#include <QString>
#include <array>

namespace platform {

// The texts that one result column gave lately, so that a text repeated down the rows (a day, a
// time slot, a room, a flag) is converted once and shared by every row that has it: the load
// of a large programme then makes one string where it would make thousands. A column whose
// texts seldom repeat (titles, descriptions) soon stops being looked up.
class RepeatedTexts {
public:
    QString text(const char* utf8, qsizetype size);

private:
    static constexpr qsizetype kLongest = 48; // longer texts are seldom repeated
    static constexpr int kKept = 16;
    static constexpr int kTrialLookups = 64;

    struct Kept {
        std::array<char, kLongest> bytes{};
        qsizetype size = -1;
        QString text;
    };

    std::array<Kept, kKept> m_kept;
    int m_nextSlot = 0;
    qint64 m_lookups = 0;
    qint64 m_found = 0;
    bool m_givenUp = false;
};

} // namespace platform
