/*
 * Linear searches that return the first match or null; the pointers lead into the vector and last
 * only until the next add().
 */
#include "ScreenTable.h"

#include "Screen.h"

const ScreenEntry* ScreenTable::byLabel(const QString& label) const {
    for (const ScreenEntry& e : m_entries) {
        if (!e.label.isEmpty() && e.label == label)
            return &e;
    }
    return nullptr;
}

const ScreenEntry* ScreenTable::byNumber(int number) const {
    for (const ScreenEntry& e : m_entries) {
        if (e.number == number)
            return &e;
    }
    return nullptr;
}

const ScreenEntry* ScreenTable::byScreenId(const QString& screenID) const {
    for (const ScreenEntry& e : m_entries) {
        // Entries without an identifier are skipped, so an empty one cannot match the start-up
        // screen.
        if (!e.screenID.isEmpty() && e.screenID == screenID)
            return &e;
    }
    return nullptr;
}
